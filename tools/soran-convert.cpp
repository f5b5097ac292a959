// soran-convert: converts a Shift-JIS text file into a vertical book (.SRN) without the screen,
// with the same composer the program uses, and shows a page of a book in the terminal.
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>
#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "book/book_file.h"
#include "book/book_writer.h"
#include "book/conversion_options.h"
#include "book/page_grid.h"
#include "book/source_encoding.h"
#include "book/vertical_form_codes.h"
#include "machine/text_file.h"
#include "text/sjis.h"
#include "text/system_text.h"
#include "text/utf8.h"

namespace fs = std::filesystem;
using namespace soran;

namespace {

constexpr char USAGE[] =
    "Usage: soran-convert SOURCE [BOOK] [--full-width] [--kanji-numerals]\n"
    "                     [--skip-leading-spaces] [--rule A|B]\n"
    "       soran-convert --into DIR SOURCE... [options as above]\n"
    "       soran-convert --show-page N BOOK\n"
    "\n"
    "Converts the Shift-JIS (or UTF-8) text file SOURCE into a vertical book. BOOK defaults\n"
    "to the base name of SOURCE with .SRN, in the current folder; an existing book of that\n"
    "name is replaced, and only once the new one is complete.\n"
    "\n"
    "  --full-width           half-width characters become full-width\n"
    "  --kanji-numerals       digits become kanji numerals\n"
    "  --skip-leading-spaces  spaces at the start of a line are dropped\n"
    "  --rule A               a line ending in a closing mark ends the column (the default)\n"
    "  --rule B               a line starting with a space or an opening mark begins a column\n"
    "  --into DIR             converts every SOURCE into DIR at once, each book named as\n"
    "                         above; one line for each book that fails, and the others\n"
    "                         go on\n"
    "  --show-page N BOOK     prints page N of BOOK as it stands on the page, in UTF-8\n"
    "  --help                 prints this text\n";

// One clear line on standard error; the exit status of a failure.
int fail(const std::string& message) {
  std::fprintf(stderr, "soran-convert: %s\n", message.c_str());
  return 1;
}

int fail_usage(const std::string& message) {
  return fail(message + " (see soran-convert --help)");
}

std::string in_quotes(const std::string& path) {
  return "'" + path + "'";
}

struct Options {
  std::vector<std::string> paths;
  ConversionOptions conversion;
  std::optional<long> show_page;
  std::optional<std::string> into;  // the folder of the books of many sources
  bool help = false;
};

// Parses the command line; a message when it is wrong.
std::optional<std::string> parse(int argc, char** argv, Options& options) {
  for (int i = 1; i < argc; ++i) {
    std::string arg = argv[i];
    auto value = [&](const char* name) -> std::optional<std::string> {
      std::string prefix = std::string(name) + "=";
      if (arg.rfind(prefix, 0) == 0) return arg.substr(prefix.size());
      if (i + 1 < argc) return std::string(argv[++i]);
      return std::nullopt;
    };
    if (arg == "--help" || arg == "-h") {
      options.help = true;
    } else if (arg == "--full-width") {
      options.conversion.to_full_width = 1;
    } else if (arg == "--kanji-numerals") {
      options.conversion.to_kanji_numerals = 1;
    } else if (arg == "--skip-leading-spaces") {
      options.conversion.skip_leading_spaces = 1;
    } else if (arg == "--rule" || arg.rfind("--rule=", 0) == 0) {
      auto rule = value("--rule");
      if (rule == "A" || rule == "a") {
        options.conversion.break_rule = 1;
      } else if (rule == "B" || rule == "b") {
        options.conversion.break_rule = 0;
      } else {
        return "--rule takes A or B";
      }
    } else if (arg == "--show-page" || arg.rfind("--show-page=", 0) == 0) {
      auto number = value("--show-page");
      char* end = nullptr;
      long page = number ? std::strtol(number->c_str(), &end, 10) : 0;
      if (!number || number->empty() || *end != '\0' || page < 1) {
        return "--show-page takes a page number from 1";
      }
      options.show_page = page;
    } else if (arg == "--into" || arg.rfind("--into=", 0) == 0) {
      auto folder = value("--into");
      if (!folder || folder->empty()) return "--into takes a folder";
      options.into = *folder;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return "unknown option " + in_quotes(arg);
    } else {
      options.paths.push_back(arg);
    }
  }
  return std::nullopt;
}

// --- converting -----------------------------------------------------------------------------

// A new file beside `target` that only this run uses; empty when none can be made.
std::string create_scratch_beside(const fs::path& target) {
  std::string pattern = target.string() + ".XXXXXX";
  int fd = mkstemp(pattern.data());
  if (fd < 0) return {};
  // mkstemp makes the file private; a book gets the permissions of any new file.
  static const mode_t mask = [] {  // read once: threads converting at once must not race on it
    mode_t m = umask(0);
    umask(m);
    return m;
  }();
  fchmod(fd, 0666 & ~mask);
  close(fd);
  return pattern;
}

int convert_one(const std::string& source_path, const fs::path& book_path, const ConversionOptions& conversion);

// The book a source gets when none is named: its base name with .SRN.
fs::path default_book_name(const std::string& source_path) {
  return fs::path(fs::path(source_path).stem().string() + BOOK_EXTENSION);
}

int convert(const Options& options) {
  if (options.paths.empty()) return fail_usage("no source file given");
  if (options.paths.size() > 2) return fail_usage("too many files: " + in_quotes(options.paths[2]));
  const std::string& source_path = options.paths[0];
  fs::path book_path = options.paths.size() > 1 ? fs::path(options.paths[1]) : default_book_name(source_path);
  return convert_one(source_path, book_path, options.conversion);
}

// One source into one book: the summary line on standard output, or the failure's line on
// standard error. Safe to run in several threads at once, each on its own source and book.
int convert_one(const std::string& source_path, const fs::path& book_path, const ConversionOptions& conversion) {
  std::error_code ec;
  if (fs::is_directory(source_path, ec))
    return fail("cannot read " + in_quotes(source_path) + ": it is a folder");
  errno = 0;
  auto source = open_source_text(source_path).file;  // a UTF-8 source is read as Shift-JIS
  if (!source) {
    return fail("cannot read " + in_quotes(source_path) + ": " +
                (errno != 0 ? std::strerror(errno) : "not a regular file"));
  }
  if (fs::is_directory(book_path, ec))
    return fail("cannot write " + in_quotes(book_path.string()) + ": it is a folder");
  if (fs::exists(book_path, ec) && fs::equivalent(source_path, book_path, ec)) {
    return fail("the book " + in_quotes(book_path.string()) + " would replace its own source");
  }

  // The book is written under a scratch name and renamed at the end, so that a failure leaves
  // no half-written book and an earlier book of that name stays as it was.
  std::string scratch = create_scratch_beside(book_path);
  if (scratch.empty()) {
    return fail("cannot write " + in_quotes(book_path.string()) + ": " + std::strerror(errno));
  }
  auto book = TextFile::open(scratch, TextFile::Mode::Write);
  BookWriteResult result;
  bool written = false;
  if (book) {
    uint32_t progress = 0;
    PageGrid grid;
    result = write_book(*source, *book, conversion, progress, grid);
    written = book->close() && result.ok;
  }
  int saved_errno = errno;
  // A source that failed part way gives a book that stops short: it replaces nothing.
  if (source->error()) {
    fs::remove(scratch, ec);
    return fail("reading " + in_quotes(source_path) + " failed part way");
  }
  if (!written || std::rename(scratch.c_str(), book_path.c_str()) != 0) {
    if (written) saved_errno = errno;
    fs::remove(scratch, ec);
    return fail("cannot write " + in_quotes(book_path.string()) +
                (saved_errno != 0 ? std::string(": ") + std::strerror(saved_errno) : ""));
  }
  std::printf("%s: %d page%s\n", book_path.string().c_str(), result.pages,
              result.pages == 1 ? "" : "s");
  return 0;
}

// Every source into the folder `options.into`, on all the processor's cores: the same books as
// one run per source. A source whose book name an earlier source already takes fails, rather
// than two runs racing to the same book.
int convert_into(const Options& options) {
  if (options.paths.empty()) return fail_usage("no source file given");
  const fs::path folder = *options.into;
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return fail("cannot write into " + in_quotes(folder.string()) + ": not a folder");

  struct Job {
    std::string source;
    fs::path book;
    std::string taken_by;  // the earlier source of the same book, if any
  };
  std::vector<Job> jobs;
  std::map<std::string, std::string> first_source_of_book;
  for (const std::string& source : options.paths) {
    fs::path book = folder / default_book_name(source);
    auto [it, added] = first_source_of_book.emplace(book.string(), source);
    jobs.push_back({source, book, added ? std::string() : it->second});
  }

  std::atomic<size_t> next{0};
  std::atomic<bool> any_failed{false};
  auto work = [&] {
    for (size_t i; (i = next.fetch_add(1)) < jobs.size();) {
      const Job& job = jobs[i];
      int status = job.taken_by.empty()
                       ? convert_one(job.source, job.book, options.conversion)
                       : fail("the book " + in_quotes(job.book.string()) + " of " + in_quotes(job.source) +
                              " is already made from " + in_quotes(job.taken_by));
      if (status != 0) any_failed = true;
    }
  };
  size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, jobs.size());
  std::vector<std::thread> pool;
  for (size_t t = 1; t < threads; ++t) pool.emplace_back(work);
  work();
  for (std::thread& t : pool) t.join();
  return any_failed ? 1 : 0;
}

// --- showing a page -------------------------------------------------------------------------

// A row of a page in UTF-8, laid out as on the screen: vertical-form codes as Unicode's vertical
// presentation forms where they exist, and control bytes as "?" so that a book cannot steer the
// terminal.
std::string row_as_utf8(std::string_view row) {
  std::string out;
  for (size_t i = 0; i < row.size();) {
    auto b = static_cast<uint8_t>(row[i]);
    if (is_sjis_lead(b) && i + 1 < row.size() && is_sjis_trail(static_cast<uint8_t>(row[i + 1]))) {
      auto trail = static_cast<uint8_t>(row[i + 1]);
      if (const VerticalFormCode* v = find_vertical_form_code(b, trail)) {
        if (v->unicode != 0) {
          append_utf8(out, v->unicode);
        } else {
          char mark[2] = {static_cast<char>(v->horizontal >> 8),
                          static_cast<char>(v->horizontal & 0xFF)};
          out += sjis_to_utf8(std::string_view(mark, 2));
        }
      } else {
        out += sjis_to_utf8(row.substr(i, 2));
      }
      i += 2;
    } else {
      out += (b < 0x20 || b == 0x7F) ? std::string("?") : sjis_to_utf8(row.substr(i, 1));
      i += 1;
    }
  }
  return out;
}

int show_page(const Options& options) {
  if (options.paths.size() != 1) return fail_usage("--show-page takes one book");
  const std::string& path = options.paths[0];
  std::error_code ec;
  if (fs::is_directory(path, ec))
    return fail("cannot read " + in_quotes(path) + ": it is a folder");
  std::ifstream in(path, std::ios::binary);
  if (!in) return fail("cannot read " + in_quotes(path) + ": " + std::strerror(errno));
  std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());

  std::vector<std::string_view> lines;
  for (size_t at = 0; at < bytes.size();) {
    size_t lf = bytes.find('\n', at);
    size_t end = lf == std::string::npos ? bytes.size() : lf;
    std::string_view line(bytes.data() + at, end - at);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    at = end + 1;
  }
  long pages = static_cast<long>(lines.size()) / BOOK_LINES_PER_PAGE;
  if (*options.show_page > pages) {
    return fail(in_quotes(path) + " has " + std::to_string(pages) + " page" +
                (pages == 1 ? "" : "s") + ", no page " + std::to_string(*options.show_page));
  }
  size_t first = static_cast<size_t>(*options.show_page - 1) * BOOK_LINES_PER_PAGE;
  for (size_t r = 0; r < static_cast<size_t>(GRID_ROWS); ++r) {
    std::printf("%s\n", row_as_utf8(lines[first + r]).c_str());
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Past a file size limit a write then fails like one on a full disk, instead of ending the
  // program with a half-written scratch file.
  std::signal(SIGXFSZ, SIG_IGN);
  Options options;
  if (auto error = parse(argc, argv, options)) return fail_usage(*error);
  if (options.help) {
    std::fputs(USAGE, stdout);
    return 0;
  }
  if (options.show_page) return show_page(options);
  return options.into ? convert_into(options) : convert(options);
}
