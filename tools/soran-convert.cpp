// soran-convert: converts a Shift-JIS text file into a vertical book (.SRN) without the screen,
// with the same composer the program uses, and shows a page of a book in the terminal.
#include <fcntl.h>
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
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "book/annotation_placer.h"
#include "book/book_file.h"
#include "book/book_writer.h"
#include "book/conversion_options.h"
#include "book/notation_filter.h"
#include "book/page_grid.h"
#include "book/source_encoding.h"
#include "book/vertical_form_codes.h"
#include "machine/dos_names.h"
#include "machine/dos_paths.h"
#include "machine/dos_services.h"
#include "machine/file_rewrite.h"
#include "machine/paired_rename.h"
#include "machine/text_file.h"
#include "records/annotation_file.h"
#include "records/book_record.h"
#include "records/companion_files.h"
#include "records/new_book_files.h"
#include "text/printable.h"
#include "text/sjis.h"
#include "text/system_text.h"
#include "text/utf8.h"

namespace fs = std::filesystem;
using namespace soran;

namespace {

constexpr char USAGE[] =
    "Usage: soran-convert SOURCE [BOOK] [--full-width] [--kanji-numerals]\n"
    "                     [--skip-leading-spaces] [--rule A|B]\n"
    "                     [--tidy-notation | --keep-notation]\n"
    "       soran-convert --into DIR SOURCE... [options as above]\n"
    "       soran-convert --show-page N BOOK\n"
    "\n"
    "Converts the Shift-JIS (or UTF-8) text file SOURCE into a vertical book. BOOK defaults\n"
    "to the base name of SOURCE with .SRN, in the current folder; an existing book of that\n"
    "name is replaced, and only once the new one is complete. A book that is kept (it has\n"
    "phrases or clippings beside it, or a record in the reading history of the current\n"
    "folder) is never replaced by another text: under the default name the new book takes\n"
    "the first free name (NAME1.SRN, NAME2.SRN, ...) and standard error says which; a BOOK\n"
    "given, or one of --into, is refused. A book that the text gives again byte for byte is\n"
    "left as it is.\n"
    "\n"
    "  --full-width           half-width characters become full-width\n"
    "  --kanji-numerals       digits become kanji numerals\n"
    "  --skip-leading-spaces  spaces at the start of a line are dropped\n"
    "  --rule A               a line ending in a closing mark ends the column (the default)\n"
    "  --rule B               a line starting with a space or an opening mark begins a column\n"
    "  --tidy-notation        tidies the notation of the public-domain library's texts\n"
    "                         away before converting (see below)\n"
    "  --keep-notation        converts the text as it stands, notation and all\n"
    "  --into DIR             converts every SOURCE into DIR at once, each book named as\n"
    "                         above; one line for each book that fails, and the others\n"
    "                         go on\n"
    "  --show-page N BOOK     prints page N of BOOK as it stands on the page, in UTF-8\n"
    "  --help                 prints this text\n"
    "  --version              prints the version\n"
    "\n"
    "Without either notation option a text written in the public-domain library's\n"
    "convention (its legend of signs after the title, its colophon 底本： among the last\n"
    "lines, or notes of the library's own forms such as ［＃改ページ］ or ［＃「…」に傍点］)\n"
    "is tidied, and a line on standard error says so.\n"
    "Tidying drops: the legend block (a rule of dashes, a heading such as\n"
    "【テキスト中に現れる記号について】, the legend, a rule), giving each title line above it\n"
    "a column of its own; the readings in 《》 and the ｜ before their word; the other\n"
    "［＃…］ notes (emphasis marks, side lines, headings, 地付き and 字上げ, editor's notes).\n"
    "Tidying keeps: the words, the title and author, the colophon, any 《 ｜ or ［ that\n"
    "opens no notation, the word of 《《…》》; and of the notes, a page break (改ページ,\n"
    "改丁, 改段, 改見開き) as a $$$$$ line, so the text goes on at the next page; an\n"
    "indentation (N字下げ, 天からN字下げ, ここからN字下げ ... ここで字下げ終わり) as N\n"
    "full-width spaces at the start of each line it covers; an external character\n"
    "(※［＃「…」、第3水準1-85-54］, 第4水準2-…, U+XXXX) as the character itself when\n"
    "Shift-JIS (CP932) has it, else 〓, and as ※ when the note gives no code; a figure's\n"
    "caption as （図：caption）; kanbun marks (二, 一, レ) as written and okurigana\n"
    "(［＃（ノ）］) as kana; a 割り注 in （ ）.\n";

// One clear line on standard error; the exit status of a failure.
int fail(const std::string& message) {
  std::fprintf(stderr, "soran-convert: %s\n", message.c_str());
  return 1;
}

int fail_usage(const std::string& message) {
  return fail(message + " (see soran-convert --help)");
}

// A name a person gave, quoted, its control characters written out so the terminal shows them.
std::string in_quotes(const std::string& path) {
  return "'" + escape_control_characters(path) + "'";
}

enum class Notation { Recognised, Tidy, Keep };

struct Options {
  std::vector<std::string> paths;
  Notation notation = Notation::Recognised;
  ConversionOptions conversion;
  std::optional<long> show_page;
  std::optional<std::string> into;  // the folder of the books of many sources
  bool help = false;
  bool version = false;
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
    } else if (arg == "--version") {
      options.version = true;
    } else if (arg == "--full-width") {
      options.conversion.to_full_width = 1;
    } else if (arg == "--tidy-notation" || arg == "--keep-notation") {
      Notation asked = arg == "--tidy-notation" ? Notation::Tidy : Notation::Keep;
      if (options.notation != Notation::Recognised && options.notation != asked) {
        return "--tidy-notation and --keep-notation exclude each other";
      }
      options.notation = asked;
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
    } else if (arg == "--into" || arg.rfind("--into=", 0) == 0) {
      auto folder = value("--into");
      if (!folder || folder->empty()) return "--into takes a folder";
      options.into = *folder;
    } else if (arg == "--show-page" || arg.rfind("--show-page=", 0) == 0) {
      auto number = value("--show-page");
      char* end = nullptr;
      long page = number ? std::strtol(number->c_str(), &end, 10) : 0;
      if (!number || number->empty() || *end != '\0' || page < 1) {
        return "--show-page takes a page number from 1";
      }
      options.show_page = page;
    } else if (arg.size() > 1 && arg[0] == '-') {
      return "unknown option " + in_quotes(arg);
    } else {
      options.paths.push_back(arg);
    }
  }
  return std::nullopt;
}

// --- converting -----------------------------------------------------------------------------

// The scratch files that a signal must not leave behind, one slot for each conversion running at
// once. A signal handler can reach nothing else, so they stand outside any object; a slot holds a
// path only while that file is this run's own.
constexpr size_t SCRATCH_SLOTS = 64;
char scratch_to_remove[SCRATCH_SLOTS][4096];
char annotation_scratch_to_remove[SCRATCH_SLOTS][4096];  // the book's annotation file's
thread_local size_t scratch_slot = 0;  // the slot of the conversion this thread runs

extern "C" void remove_scratch_and_end(int signal_number) {
  for (const char* path : scratch_to_remove) {
    if (path[0] != '\0') unlink(path);
  }
  for (const char* path : annotation_scratch_to_remove) {
    if (path[0] != '\0') unlink(path);
  }
  // Ended by the signal as it would have been without the handler.
  std::signal(signal_number, SIG_DFL);
  std::raise(signal_number);
}

void remove_scratch_on_signals() {
  struct sigaction action {};
  action.sa_handler = remove_scratch_and_end;
  sigemptyset(&action.sa_mask);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, s);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &action, nullptr);
}

// Makes the book's scratch file beside it, under a name that no file has (as the program names
// its scratch files), exclusively and never through a link; it is then this run's own until it
// is renamed. Nothing of anyone else's is ever in its way, and a scratch file that a run killed
// outright left behind stays where it is. An error message when it cannot be made.
std::optional<std::string> create_scratch(const fs::path& book, std::unique_ptr<TextFile>& file,
                                          std::string& scratch) {
  const fs::path folder = book.parent_path().empty() ? fs::path(".") : book.parent_path();
  std::string name;
  errno = 0;
  file = soran::create_unique_scratch(folder.string(), name);
  if (!file) return std::string(errno != 0 ? std::strerror(errno) : "no scratch file could be made");
  scratch = (folder / name).string();
  std::snprintf(scratch_to_remove[scratch_slot], sizeof scratch_to_remove[scratch_slot], "%s", scratch.c_str());
  return std::nullopt;
}

void forget_scratch() {
  scratch_to_remove[scratch_slot][0] = '\0';
  annotation_scratch_to_remove[scratch_slot][0] = '\0';
}

// Puts the plain text of the source in its place when the notation is to be tidied. A message
// when the source cannot be read or its plain text cannot be written.
std::optional<std::string> tidy_if_asked(const Options& options, const std::string& source_path,
                                         std::unique_ptr<TextFile>& source,
                                         TextAnnotations& annotations) {
  if (options.notation == Notation::Keep) return std::nullopt;
  if (options.notation == Notation::Recognised) {
    if (!is_notation_text(*source)) return std::nullopt;
    std::fprintf(stderr,
                 "soran-convert: %s is written in the public-domain library's notation: it is "
                 "tidied (--keep-notation converts it as it stands)\n",
                 in_quotes(source_path).c_str());
  }
  TidiedSource tidied = tidy_notation(*source);
  if (tidied.failure == TidiedSource::Failure::SourceUnreadable) {
    return "reading " + in_quotes(source_path) + " failed part way";
  }
  if (tidied.failure == TidiedSource::Failure::ScratchUnwritable) {
    return "cannot write the tidied text of " + in_quotes(source_path) + " to a temporary file";
  }
  source = std::move(tidied.file);
  annotations = std::move(tidied.annotations);
  return std::nullopt;
}

// The program's view of the book's folder, as its drive A:, where the annotation file is named
// as the program names it: after the book's name as the program sees it, so that a book of a
// long name finds its annotations under the same short name.
struct BookFolder {
  fs::path folder;
  DosServices dos;
};

// The whole host path of a book (which need not exist yet), its folder with no "." or ".." in
// it; a link at the book's own name is not followed, as the book replaces the link.
std::optional<fs::path> whole_path_of(const fs::path& book_path) {
  std::error_code ec;
  fs::path book = fs::absolute(book_path, ec);
  if (ec) return std::nullopt;
  fs::path folder = fs::weakly_canonical(book.parent_path(), ec);
  if (ec) return std::nullopt;
  return folder / book.filename();
}

std::optional<BookFolder> book_folder_of(const fs::path& book_path) {
  std::optional<fs::path> whole = whole_path_of(book_path);
  if (!whole) return std::nullopt;
  const fs::path& book = *whole;
  std::string folder = book.parent_path().string();
  return BookFolder{book.parent_path(), DosServices(folder, {}, folder)};
}

// The DOS path of the annotation file of the book at `book_path` (which need not exist yet).
std::optional<std::string> annotation_path_of(const BookFolder& place, const fs::path& book_path) {
  std::optional<fs::path> whole = whole_path_of(book_path);
  std::optional<std::string> dos_book = whole ? place.dos.dos_path_of(whole->string()) : std::nullopt;
  if (!dos_book) return std::nullopt;
  return annotation_file_path(*dos_book);
}

std::string annotation_host_name(const BookFolder& place, const std::string& annotation_path) {
  return (place.folder / annotation_path.substr(3)).string();
}

// Writes the annotation file beside a book that stays (or removes an old one when there are
// none). A message when that fails.
std::optional<std::string> write_annotations(const fs::path& book_path, std::string_view records) {
  std::optional<BookFolder> place = book_folder_of(book_path);
  std::optional<fs::path> whole = whole_path_of(book_path);
  std::optional<std::string> dos_book = place && whole ? place->dos.dos_path_of(whole->string()) : std::nullopt;
  if (!dos_book) return "its folder cannot be reached";
  if (!write_annotation_records(place->dos, *dos_book, records)) {
    return "cannot write " + in_quotes(annotation_host_name(*place, annotation_file_path(*dos_book)));
  }
  return std::nullopt;
}

// --- books that are kept ---------------------------------------------------------------------

// What a conversion does when the book it would replace is kept: one that has a record in the
// history of the current folder (where the program started there keeps it), phrases or clippings.
enum class WhenKept {
  OtherName,  // the new book takes the first free numbered name, said on standard error
  Refuse,     // nothing is replaced, and the run fails with a line that says why
};

// The DOS path under which the program, started in the current folder, knows the book at `book`
// (which need not exist yet).
std::optional<std::string> program_path_of(const DosServices& dos, const fs::path& book) {
  std::error_code ec;
  fs::path absolute = fs::absolute(book, ec);
  if (ec) return std::nullopt;
  if (fs::exists(absolute, ec)) return dos.dos_path_of(absolute.string());
  std::optional<std::string> folder = dos.dos_path_of(absolute.parent_path().string());
  std::optional<std::string> name = dos_name_for_new_file(absolute.filename().string());
  if (!folder || !name) return std::nullopt;
  return with_final_backslash(*folder) + *name;
}

bool is_kept(DosServices& dos, const fs::path& book) {
  std::optional<std::string> path = program_path_of(dos, book);
  return path && book_has_record_or_notes(dos, *path);
}

// The first free numbered name beside `book`, as the program would choose it.
std::optional<fs::path> free_name_beside(DosServices& dos, const fs::path& book) {
  std::optional<std::string> path = program_path_of(dos, book);
  std::optional<std::string> free = path ? free_book_path(dos, *path) : std::nullopt;
  if (!free) return std::nullopt;
  return book.parent_path() / free->substr(dos_last_name_start(*free));
}

int convert_one(const Options& options, const std::string& source_path, const fs::path& book_path,
                WhenKept when_kept);

// The book a source gets when none is named: its base name with .SRN.
fs::path default_book_name(const std::string& source_path) {
  return fs::path(fs::path(source_path).stem().string() + BOOK_EXTENSION);
}

int convert(const Options& options) {
  if (options.paths.empty()) return fail_usage("no source file given");
  if (options.paths.size() > 2) return fail_usage("too many files: " + in_quotes(options.paths[2]));
  const std::string& source_path = options.paths[0];
  // A book named on the command line is that book or none; the default name gives way.
  bool named = options.paths.size() > 1;
  fs::path book_path = named ? fs::path(options.paths[1]) : default_book_name(source_path);
  return convert_one(options, source_path, book_path, named ? WhenKept::Refuse : WhenKept::OtherName);
}

// One source into one book: the summary line on standard output, or the failure's line on
// standard error. Safe to run in several threads at once, each on its own source and book.
int convert_one(const Options& options, const std::string& source_path, const fs::path& book_path,
                WhenKept when_kept) {
  std::error_code ec;
  if (fs::is_directory(source_path, ec))
    return fail("cannot read " + in_quotes(source_path) + ": it is a folder");
  errno = 0;
  auto source = open_source_text(source_path).file;  // a UTF-8 source is read as Shift-JIS
  if (!source) {
    return fail("cannot read " + in_quotes(source_path) + ": " +
                (errno != 0 ? std::strerror(errno) : "not a regular file"));
  }
  TextAnnotations annotations;
  if (auto error = tidy_if_asked(options, source_path, source, annotations)) return fail(*error);
  if (fs::is_directory(book_path, ec))
    return fail("cannot write " + in_quotes(book_path.string()) + ": it is a folder");
  if (fs::exists(book_path, ec) && fs::equivalent(source_path, book_path, ec)) {
    return fail("the book " + in_quotes(book_path.string()) + " would replace its own source");
  }

  // The program's view of the files, to find what it keeps of a book: started here, it keeps
  // its history in the current folder.
  DosServices dos = DosServices::from_host();

  // The book is written under a scratch name and renamed at the end, so that a failure leaves
  // no half-written book and an earlier book of that name stays as it was.
  std::string scratch;
  std::unique_ptr<TextFile> book;
  if (auto problem = create_scratch(book_path, book, scratch)) {
    return fail("cannot write " + in_quotes(book_path.string()) + ": " + *problem);
  }
  BookWriteResult result;
  std::string records;
  bool written = false;
  // Where no book of the name stands, the new one surely takes it, and goes to the disk as it is
  // written.
  if (book && !fs::exists(fs::symlink_status(book_path, ec))) book->write_back_as_written();
  if (book) {
    uint32_t progress = 0;
    PageGrid grid;
    // Only a text with annotations is composed with a trace of its cells; their records are
    // made as the pages are.
    std::optional<AnnotationRecordPlacer> placer;
    if (!annotations.empty()) {
      records.reserve(annotations.size() * 24);  // about the length of a record
      placer.emplace(std::move(annotations), records);
    }
    result = write_book(*source, *book, options.conversion, progress, grid, {},
                        placer ? &*placer : nullptr);
    if (placer) placer->finish();
    // Put on the disk whole only once it is known to take the book's name (below): a book that
    // the text gives again byte for byte is not written to the disk for nothing.
    written = result.ok && book->flush();
  }
  int saved_errno = errno;
  // A source that failed part way gives a book that stops short: it replaces nothing.
  if (source->error()) {
    fs::remove(scratch, ec);
    forget_scratch();
    return fail("reading " + in_quotes(source_path) + " failed part way");
  }
  auto summary = [&](const fs::path& book) {
    std::printf("%s: %d page%s\n", book.string().c_str(), result.pages, result.pages == 1 ? "" : "s");
    return 0;
  };
  // The book there is this text's as it converts today: it stays as it is, and so does its
  // place in the history.
  if (written && fs::is_regular_file(book_path, ec) && same_file_bytes(scratch, book_path.string())) {
    book.reset();
    fs::remove(scratch, ec);
    forget_scratch();
    summary(book_path);
    // Its annotation file is made again all the same: it is the text's, whatever stood there.
    if (auto problem = write_annotations(book_path, records)) {
      return fail("the book " + in_quotes(book_path.string()) + " is kept, but its readings and marks are not: " + *problem);
    }
    return 0;
  }
  fs::path target = book_path;
  if (written && is_kept(dos, book_path)) {
    std::string kept = in_quotes(book_path.string()) + " has a reading record, phrases or clippings";
    std::optional<fs::path> other = when_kept == WhenKept::OtherName ? free_name_beside(dos, book_path) : std::nullopt;
    if (!other) {
      fs::remove(scratch, ec);
      forget_scratch();
      return fail(kept + (when_kept == WhenKept::Refuse ? ": it is not replaced" : " and no other name is free"));
    }
    std::fprintf(stderr, "soran-convert: %s: the new book is %s\n", kept.c_str(), in_quotes(other->string()).c_str());
    target = *other;
  }
  if (written && !book->close()) {
    written = false;
    saved_errno = errno;
  }
  book.reset();
  auto cannot_write = [&](int error) {
    fs::remove(scratch, ec);
    forget_scratch();
    return fail("cannot write " + in_quotes(target.string()) + (error != 0 ? std::string(": ") + std::strerror(error) : ""));
  };
  if (!written) return cannot_write(saved_errno);
  // The annotation file is written whole before the book takes its name, and both go on the disk
  // together; an old one goes first, so that the new book never stands beside it
  // (machine/paired_rename.h).
  std::optional<BookFolder> place = book_folder_of(target);
  std::optional<std::string> annotation_path = place ? annotation_path_of(*place, target) : std::nullopt;
  if (!annotation_path) return cannot_write(0);
  PairedRename pair{scratch, target.string(), {}, annotation_host_name(*place, *annotation_path)};
  bool annotations_lost = false;
  if (!records.empty()) {
    std::optional<std::string> made = write_annotation_scratch(place->dos, *annotation_path, records);
    annotations_lost = !made;
    if (made) {
      pair.companion_scratch = annotation_host_name(*place, *made);
      std::snprintf(annotation_scratch_to_remove[scratch_slot], sizeof annotation_scratch_to_remove[scratch_slot],
                    "%s", pair.companion_scratch.c_str());
    }
  }
  errno = 0;
  PairPlaced placed = rename_pair_into_place(pair);
  saved_errno = errno;
  forget_scratch();
  if (placed == PairPlaced::Neither) {
    return fail("cannot write " + in_quotes(target.string()) +
                (saved_errno != 0 ? std::string(": ") + std::strerror(saved_errno) : ""));
  }
  summary(target);
  if (annotations_lost || placed == PairPlaced::FileOnly) {
    return fail("the book " + in_quotes(target.string()) + " is made, but its readings and marks are not: cannot write " +
                in_quotes(pair.companion_target));
  }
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
  auto work = [&](size_t slot) {
    scratch_slot = slot;
    for (size_t i; (i = next.fetch_add(1)) < jobs.size();) {
      const Job& job = jobs[i];
      int status = job.taken_by.empty()
                       ? convert_one(options, job.source, job.book, WhenKept::Refuse)
                       : fail("the book " + in_quotes(job.book.string()) + " of " + in_quotes(job.source) +
                              " is already made from " + in_quotes(job.taken_by));
      if (status != 0) any_failed = true;
    }
  };
  size_t threads = std::clamp<size_t>(std::thread::hardware_concurrency(), 1, std::min(jobs.size(), SCRATCH_SLOTS));
  std::vector<std::thread> pool;
  for (size_t t = 1; t < threads; ++t) pool.emplace_back(work, t);
  work(0);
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
  errno = 0;
  // Never a pipe or a device: a plain open of one waits for a writer, a read of one never ends.
  if (!is_readable_regular_file(path)) {
    return fail("cannot read " + in_quotes(path) + ": " +
                (errno != 0 ? std::strerror(errno) : "not a regular file"));
  }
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
  remove_scratch_on_signals();
  Options options;
  if (auto error = parse(argc, argv, options)) return fail_usage(*error);
  if (options.help) {
    std::fputs(USAGE, stdout);
    return 0;
  }
  if (options.version) {
    std::printf("soran-convert %s\n", SORAN_VERSION);
    return 0;
  }
  if (options.show_page) return show_page(options);
  return options.into ? convert_into(options) : convert(options);
}
