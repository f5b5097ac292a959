// The costs of reading a new file: a source opened for conversion (the scan that tells UTF-8
// from Shift-JIS, and the conversion of a UTF-8 source), against reading the same bytes plainly;
// a whole book converted from a UTF-8 source against its Shift-JIS original; and folders of 300
// and of 5,000 files listed for the chooser (every entry is listed: a large folder must still
// list in well under 100 ms).
#include <benchmark/benchmark.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <unistd.h>

#include "book/book_writer.h"
#include "book/source_encoding.h"
#include "chooser/chooser_table.h"
#include "text/system_text.h"

namespace soran {
namespace {

namespace fs = std::filesystem;

// A folder of its own under the system's temporary folder, removed at the end.
struct ScratchFolder {
  fs::path path;
  ScratchFolder() {
    static int made = 0;
    path = fs::temp_directory_path() /
           ("soran-bench-" + std::to_string(::getpid()) + "-" + std::to_string(++made));
    fs::create_directories(path);
  }
  ~ScratchFolder() {
    std::error_code ec;
    fs::remove_all(path, ec);
  }
};

std::string read_all(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void write_all(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The largest novel of the corpus in Shift-JIS and as UTF-8, or a made-up text when the corpus
// is absent.
struct Sources {
  ScratchFolder folder;
  fs::path sjis = folder.path / "SJIS.TXT";
  fs::path utf8 = folder.path / "UTF8.TXT";
  Sources() {
    std::string text = read_all(fs::path(SORAN_CORPUS_DIR) / "novels" / "large-2mb.txt");
    if (text.empty()) {
      while (text.size() < 2'000'000) text += sj("親譲りの無鉄砲で小供の時から損ばかりしている。") + "\r\n";
    }
    write_all(sjis, text);
    write_all(utf8, sjis_to_utf8(text));
  }
};

Sources& sources() {
  static Sources s;
  return s;
}

void BM_ReadBytesPlainly(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(read_all(sources().sjis).size());
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(sources().sjis)));
}
BENCHMARK(BM_ReadBytesPlainly)->Unit(benchmark::kMillisecond);

void BM_OpenShiftJisSource(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(open_source_text(sources().sjis.string()).size);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(sources().sjis)));
}
BENCHMARK(BM_OpenShiftJisSource)->Unit(benchmark::kMillisecond);

void BM_OpenUtf8Source(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(open_source_text(sources().utf8.string()).size);
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(sources().utf8)));
}
BENCHMARK(BM_OpenUtf8Source)->Unit(benchmark::kMillisecond);

// The whole conversion into a book, from the source as it lies on disk.
void convert_book_from(benchmark::State& state, const fs::path& source) {
  ScratchFolder out;
  for (auto _ : state) {
    SourceText text = open_source_text(source.string());
    auto book = TextFile::open((out.path / "BOOK.SRN").string(), TextFile::Mode::Write);
    uint32_t progress = 0;
    PageGrid grid;
    benchmark::DoNotOptimize(write_book(*text.file, *book, ConversionOptions{}, progress, grid).pages);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(fs::file_size(sources().sjis)));
}

void BM_ConvertShiftJisBook(benchmark::State& state) { convert_book_from(state, sources().sjis); }
BENCHMARK(BM_ConvertShiftJisBook)->Unit(benchmark::kMillisecond);

void BM_ConvertUtf8Book(benchmark::State& state) { convert_book_from(state, sources().utf8); }
BENCHMARK(BM_ConvertUtf8Book)->Unit(benchmark::kMillisecond);

void list_folder_of(benchmark::State& state, int files) {
  ScratchFolder folder;
  for (int i = 0; i < files; ++i) write_all(folder.path / ("FILE" + std::to_string(10000 + i) + ".TXT"), "x");
  DosServices dos(folder.path.string(), {}, folder.path.string());
  for (auto _ : state) benchmark::DoNotOptimize(read_chooser_entries(dos, "A:\\", "TXT").last);
  state.counters["entries"] = files;
}

void BM_ListFolderOf300Files(benchmark::State& state) { list_folder_of(state, 300); }
BENCHMARK(BM_ListFolderOf300Files)->Unit(benchmark::kMillisecond);

void BM_ListFolderOf5000Files(benchmark::State& state) { list_folder_of(state, 5000); }
BENCHMARK(BM_ListFolderOf5000Files)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace soran

BENCHMARK_MAIN();
