// Conversion throughput: a whole book made from the largest novel of the corpus (read, composed
// page by page, written), next to iconv turning the same bytes from CP932 into UTF-8 in the
// same run. Prints both times and their ratio. BM_ConvertUtf8Book makes the same book from a
// UTF-8 copy of the novel, as the program reads such a source (recognised, then converted to
// Shift-JIS as a stream on the way). Beside them, the same book made from the text with its
// notation tidied first (filter, scratch file and conversion), and the filter alone, with the
// ratio of the tidied conversion to the plain one, and the same pair over the texts of the corpus
// sample; and the tidied conversion that also places the text's annotations and writes the
// annotation file, with its ratio to the tidied one (both with their book put on the disk, as the
// program does).
#include <benchmark/benchmark.h>
#include <iconv.h>
#ifdef __GLIBC__
#include <malloc.h>
#endif
#include <stdlib.h>
#include <sys/resource.h>
#include <unistd.h>
#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "book/annotation_placer.h"
#include "book/book_writer.h"
#include "book/notation_filter.h"
#include "book/source_encoding.h"
#include "machine/dos_services.h"
#include "records/annotation_file.h"
#include "records/new_book_files.h"
#include "text/system_text.h"

namespace {

const std::filesystem::path SOURCE =
    std::filesystem::path(SORAN_CORPUS_DIR) / "novels" / "large-2mb.txt";

std::string read_all(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The processor time of the process so far, in ms: in its own code, and in the system's for it.
struct ProcessorTimes {
  double user_ms = 0;
  double system_ms = 0;

  static ProcessorTimes now() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    auto ms = [](const timeval& t) { return t.tv_sec * 1e3 + t.tv_usec / 1e3; };
    return {ms(usage.ru_utime), ms(usage.ru_stime)};
  }
};

std::filesystem::path scratch_book() {
  static std::filesystem::path path = [] {
    std::string pattern = (std::filesystem::temp_directory_path() / "soran-bench-XXXXXX").string();
    int fd = mkstemp(pattern.data());
    if (fd >= 0) close(fd);
    return std::filesystem::path(pattern);
  }();
  return path;
}

void BM_ConvertBook(benchmark::State& state) {
  if (!std::filesystem::exists(SOURCE)) {
    state.SkipWithError("the corpus is absent");
    return;
  }
  soran::ConversionOptions settings;
  soran::PageGrid grid;
  int pages = 0;
  for (auto _ : state) {
    auto source = soran::TextFile::open(SOURCE.string(), soran::TextFile::Mode::Read);
    auto book = soran::TextFile::open(scratch_book().string(), soran::TextFile::Mode::Write);
    uint32_t progress = 0;
    soran::BookWriteResult result = soran::write_book(*source, *book, settings, progress, grid);
    if (!result.ok || !book->close()) state.SkipWithError("the book could not be written");
    pages = result.pages;
  }
  state.counters["pages"] = pages;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(SOURCE)));
}
BENCHMARK(BM_ConvertBook)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Where the novel in UTF-8 is written, beside the scratch book.
std::filesystem::path utf8_copy_path() {
  std::filesystem::path p = scratch_book();
  p += ".utf8";
  return p;
}

// The novel in UTF-8, written once per run.
std::filesystem::path utf8_copy() {
  static std::filesystem::path path = [] {
    std::ofstream(utf8_copy_path(), std::ios::binary) << soran::sjis_to_utf8(read_all(SOURCE));
    return utf8_copy_path();
  }();
  return path;
}

void BM_ConvertUtf8Book(benchmark::State& state) {
  if (!std::filesystem::exists(SOURCE)) {
    state.SkipWithError("the corpus is absent");
    return;
  }
  soran::ConversionOptions settings;
  soran::PageGrid grid;
  int pages = 0;
  for (auto _ : state) {
    soran::SourceText source = soran::open_source_text(utf8_copy().string());
    auto book = soran::TextFile::open(scratch_book().string(), soran::TextFile::Mode::Write);
    uint32_t progress = 0;
    if (!source.file || !source.converted) state.SkipWithError("the UTF-8 copy was not read as UTF-8");
    if (!source.file) break;
    soran::BookWriteResult result = soran::write_book(*source.file, *book, settings, progress, grid);
    if (!result.ok || !book->close()) state.SkipWithError("the book could not be written");
    pages = result.pages;
  }
  state.counters["pages"] = pages;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(utf8_copy())));
}
BENCHMARK(BM_ConvertUtf8Book)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The texts of the corpus sample (public-domain library texts of every length), in the order of
// their names; none when the sample is absent.
std::vector<std::filesystem::path> sample_texts() {
  const std::filesystem::path folder = std::filesystem::path(SORAN_CORPUS_DIR) / "sample";
  std::vector<std::filesystem::path> texts;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (entry.path().extension() == ".txt") texts.push_back(entry.path());
  }
  std::sort(texts.begin(), texts.end());
  return texts;
}

uint64_t total_size(const std::vector<std::filesystem::path>& texts) {
  uint64_t bytes = 0;
  for (const auto& text : texts) bytes += std::filesystem::file_size(text);
  return bytes;
}

// One text of the sample into the scratch book, tidied first as the program tidies it when it
// recognises the convention (and the user answers yes) or as it stands; its pages, or -1.
int convert_sample_text(const std::filesystem::path& text, bool tidy_recognised) {
  soran::ConversionOptions settings;
  soran::PageGrid grid;
  auto source = soran::TextFile::open(text.string(), soran::TextFile::Mode::Read);
  if (!source) return -1;
  soran::TidiedSource tidied;
  soran::TextFile* plain = source.get();
  if (tidy_recognised && soran::is_notation_text(*source)) {
    tidied = soran::tidy_notation(*source);
    if (!tidied.file) return -1;
    plain = tidied.file.get();
  }
  auto book = soran::TextFile::open(scratch_book().string(), soran::TextFile::Mode::Write);
  uint32_t progress = 0;
  soran::BookWriteResult result = soran::write_book(*plain, *book, settings, progress, grid);
  return result.ok && book->close() ? result.pages : -1;
}

// The sample converted text after text in one process, as the plain conversion makes each book
// (--keep-notation) or as the tidied one does; beside the novel's pair, the figure over a
// collection.
void convert_sample(benchmark::State& state, bool tidy_recognised) {
  const std::vector<std::filesystem::path> texts = sample_texts();
  if (texts.empty()) {
    state.SkipWithError("the corpus sample is absent");
    return;
  }
  int pages = 0;
  for (auto _ : state) {
    pages = 0;
    for (const auto& text : texts) {
      int made = convert_sample_text(text, tidy_recognised);
      if (made < 0) state.SkipWithError("a book of the sample could not be written");
      pages += made;
    }
  }
  state.counters["texts"] = static_cast<double>(texts.size());
  state.counters["pages"] = pages;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(total_size(texts)));
}

void BM_ConvertSample(benchmark::State& state) { convert_sample(state, false); }
BENCHMARK(BM_ConvertSample)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_ConvertTidiedSample(benchmark::State& state) { convert_sample(state, true); }
BENCHMARK(BM_ConvertTidiedSample)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The conversion of a source of the convention as the program makes it when the user answers
// yes: recognised, tidied (in memory, or in its scratch file when large), then converted.
void BM_ConvertTidiedBook(benchmark::State& state) {
  if (!std::filesystem::exists(SOURCE)) {
    state.SkipWithError("the corpus is absent");
    return;
  }
  soran::ConversionOptions settings;
  soran::PageGrid grid;
  int pages = 0;
  for (auto _ : state) {
    auto source = soran::TextFile::open(SOURCE.string(), soran::TextFile::Mode::Read);
    benchmark::DoNotOptimize(soran::is_notation_text(*source));
    soran::TidiedSource tidied = soran::tidy_notation(*source);
    auto book = soran::TextFile::open(scratch_book().string(), soran::TextFile::Mode::Write);
    uint32_t progress = 0;
    if (!tidied.file) state.SkipWithError("the text could not be tidied");
    soran::BookWriteResult result = soran::write_book(*tidied.file, *book, settings, progress, grid);
    if (!result.ok || !book->close()) state.SkipWithError("the book could not be written");
    pages = result.pages;
  }
  state.counters["pages"] = pages;
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(SOURCE)));
}
BENCHMARK(BM_ConvertTidiedBook)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The tidied conversion as the program makes it: the book written to its scratch file beside
// its name; with `annotations`, also the annotations placed page by page and their file written
// to a scratch file of its own; then both put on the disk together and renamed into place
// (place_new_book), as the program does, with or without annotations.
void convert_tidied_to_disk(benchmark::State& state, bool annotations) {
  if (!std::filesystem::exists(SOURCE)) {
    state.SkipWithError("the corpus is absent");
    return;
  }
  const std::filesystem::path folder = scratch_book().string() + ".d";
  std::filesystem::create_directories(folder);
  soran::DosServices dos(folder.string(), {}, folder.string());
  soran::ConversionOptions settings;
  soran::PageGrid grid;
  int pages = 0;
  std::string last_records;  // counted once, after the runs
  const ProcessorTimes before = ProcessorTimes::now();
  for (auto _ : state) {
    auto source = soran::TextFile::open(SOURCE.string(), soran::TextFile::Mode::Read);
    benchmark::DoNotOptimize(soran::is_notation_text(*source));
    soran::TidiedSource tidied = soran::tidy_notation(*source);
    soran::DosServices::NewScratch scratch = dos.create_scratch_beside("A:\\BOOK.SRN");
    std::unique_ptr<soran::TextFile> book = std::move(scratch.file);
    book->write_back_as_written();
    uint32_t progress = 0;
    if (!tidied.file) state.SkipWithError("the text could not be tidied");
    std::optional<soran::AnnotationRecordPlacer> placer;
    std::string records;
    if (annotations && !tidied.annotations.empty()) {
      records.reserve(tidied.annotations.size() * 24);  // about the length of a record
      placer.emplace(std::move(tidied.annotations), records);
    }
    soran::BookWriteResult result = soran::write_book(*tidied.file, *book, settings, progress, grid,
                                                      {}, placer ? &*placer : nullptr);
    if (placer) placer->finish();
    if (!result.ok || !book->flush() || !book->close()) {
      state.SkipWithError("the book could not be written");
    }
    book.reset();
    if (soran::place_new_book(dos, scratch.path, "A:\\BOOK.SRN", records) != soran::NewBookPlaced::Whole) {
      state.SkipWithError("the book or its annotation file could not be put in place");
    }
    pages = result.pages;
    last_records = std::move(records);
  }
  // The processor time split between the program's code and the system's (the writes of the
  // files and their flush to the disk), a run on average.
  const ProcessorTimes after = ProcessorTimes::now();
  state.counters["user_ms"] =
      benchmark::Counter(after.user_ms - before.user_ms, benchmark::Counter::kAvgIterations);
  state.counters["system_ms"] =
      benchmark::Counter(after.system_ms - before.system_ms, benchmark::Counter::kAvgIterations);
  state.counters["pages"] = pages;
  if (annotations) {
    state.counters["annotations"] =
        static_cast<double>(std::count(last_records.begin(), last_records.end(), '\n'));
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(std::filesystem::file_size(SOURCE)));
  std::filesystem::remove_all(folder);
}

void BM_ConvertTidiedBookToDisk(benchmark::State& state) {
  convert_tidied_to_disk(state, false);
}
BENCHMARK(BM_ConvertTidiedBookToDisk)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_ConvertTidiedBookWithAnnotations(benchmark::State& state) {
  convert_tidied_to_disk(state, true);
}
BENCHMARK(BM_ConvertTidiedBookWithAnnotations)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The filter alone, over the text in memory.
void BM_TidyNotation(benchmark::State& state) {
  std::string bytes = read_all(SOURCE);
  if (bytes.empty()) {
    state.SkipWithError("the corpus is absent");
    return;
  }
  for (auto _ : state) benchmark::DoNotOptimize(soran::tidy_notation_text(bytes));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_TidyNotation)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// The filter alone recording its annotations (readings, marks, headings …), as the conversion
// does, against the figure above.
void BM_TidyNotationAnnotated(benchmark::State& state) {
  std::string bytes = read_all(SOURCE);
  if (bytes.empty()) {
    state.SkipWithError("the corpus is absent");
    return;
  }
  size_t count = 0;
  for (auto _ : state) {
    soran::TextAnnotations annotations;
    benchmark::DoNotOptimize(soran::tidy_notation_text(bytes, &annotations));
    count = annotations.size();
  }
  state.counters["annotations"] = static_cast<double>(count);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_TidyNotationAnnotated)->Unit(benchmark::kMillisecond)->MinTime(1.0);

void BM_IconvCp932ToUtf8(benchmark::State& state) {
  std::string bytes = read_all(SOURCE);
  if (bytes.empty()) {
    state.SkipWithError("the corpus is absent");
    return;
  }
  iconv_t cd = iconv_open("UTF-8", "CP932");
  std::string out(bytes.size() * 2, '\0');
  for (auto _ : state) {
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char* in = bytes.data();
    size_t in_left = bytes.size();
    char* dst = out.data();
    size_t out_left = out.size();
    iconv(cd, &in, &in_left, &dst, &out_left);
    benchmark::DoNotOptimize(dst);
  }
  iconv_close(cd);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                          static_cast<int64_t>(bytes.size()));
}
BENCHMARK(BM_IconvCp932ToUtf8)->Unit(benchmark::kMillisecond)->MinTime(1.0);

// Keeps the mean real time of each benchmark so that the ratio can be printed at the end.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      // With repetitions the median stands for the benchmark, as a busy machine makes single
      // runs vary.
      bool median = run.run_type == Run::RT_Aggregate && run.aggregate_name == "median";
      bool single = run.run_type == Run::RT_Iteration && !medians_.contains(run.run_name.function_name);
      if (run.error_occurred || !(median || single)) continue;
      if (median) medians_.insert(run.run_name.function_name);
      times_[run.run_name.function_name] = run.GetAdjustedRealTime();
      cpu_times_[run.run_name.function_name] = run.GetAdjustedCPUTime();
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    print_ratio("conversion of the book with its notation tidied first", "BM_ConvertTidiedBook",
                "the plain conversion", "BM_ConvertBook");
    print_ratio("the corpus sample converted with the notation of the library's texts tidied first",
                "BM_ConvertTidiedSample", "their plain conversion", "BM_ConvertSample");
    print_ratio("the tidied conversion with its annotations placed and their file written",
                "BM_ConvertTidiedBookWithAnnotations",
                "the tidied conversion without (both books put on the disk)", "BM_ConvertTidiedBookToDisk");
    auto convert = times_.find("BM_ConvertBook");
    auto iconv = times_.find("BM_IconvCp932ToUtf8");
    if (convert == times_.end() || iconv == times_.end()) return;
    std::printf(
        "\nconversion of a book: %.2f ms; iconv CP932 to UTF-8 of the same bytes: %.2f ms; "
        "ratio %.2f (target at most 1.5)\n",
        convert->second, iconv->second, convert->second / iconv->second);
  }

 private:
  // `what` (the benchmark `with`) against `anchor` (the benchmark `without`): its time and the
  // ratios of real and processor time, when both ran.
  void print_ratio(const char* what, const std::string& with, const char* anchor, const std::string& without) {
    if (!times_.contains(with) || !times_.contains(without)) return;
    std::printf("\n%s: %.2f ms; ratio to %s %.2f (target at most 1.2), processor time %.2f\n", what,
                times_[with], anchor, times_[with] / times_[without], cpu_times_[with] / cpu_times_[without]);
  }

  std::map<std::string, double> times_;
  std::map<std::string, double> cpu_times_;
  std::set<std::string> medians_;
};

}  // namespace

int main(int argc, char** argv) {
#ifdef __GLIBC__
  // A conversion takes a few megabytes and gives them back; the next run takes them again. The
  // allocator's own thresholds move with the sizes it has seen, so that one build keeps that
  // memory and another gives it to the system and faults it in again on every run, whichever
  // way a buffer of some other size tipped them: the same work then measured a fifth apart.
  // Fixed thresholds keep the memory for every benchmark alike, and the runs measure the work.
  mallopt(M_MMAP_THRESHOLD, 64 << 20);
  mallopt(M_TRIM_THRESHOLD, 256 << 20);
#endif
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  std::error_code ec;
  std::filesystem::remove(scratch_book(), ec);
  std::filesystem::remove(utf8_copy_path(), ec);
  return 0;
}
