// The DOS services on a folder of a thousand books: a directory listing with 8.3 names and
// aliases (as the file chooser asks for it) next to a plain listing of the host names, the
// opening of a file by its alias and by its own name, a load of the settings and a recorded reading in a history
// of a hundred books (written through the scratch file and flushed to the disk).
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <stdlib.h>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "machine/dos_services.h"
#include "records/book_identity.h"
#include "records/history_file.h"
#include "records/settings.h"
#include "records/settings_file.h"

namespace {

namespace fs = std::filesystem;

constexpr int FILES = 1000;

// A start-up folder with books/ holding FILES files, half of them under long Japanese names.
struct Library {
  Library() {
    std::string pattern = (fs::temp_directory_path() / "soran-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) abort();
    root = pattern;
    fs::create_directories(root / "books");
    for (int i = 0; i < FILES; ++i) {
      std::string name = i % 2 == 0 ? "BOOK" + std::to_string(i) + ".TXT"
                                    : "吾輩は猫である 第" + std::to_string(i) + "章.txt";
      std::ofstream(root / "books" / name) << "text\r\n";
    }
  }
  ~Library() { fs::remove_all(root); }
  soran::DosServices dos() const { return soran::DosServices(root.string(), {}, root.string()); }
  fs::path root;
};

const Library& library() {
  static const Library lib;
  return lib;
}

void BM_ListFolderWithDosNames(benchmark::State& state) {
  soran::DosServices dos = library().dos();
  for (auto _ : state) {
    soran::DosFind find = dos.find_first("BOOKS\\*.*", soran::DOS_ATTR_DIRECTORY);
    int n = 0;
    for (soran::DosDirEntry e; find.next(e);) ++n;
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(state.iterations() * FILES);
}
BENCHMARK(BM_ListFolderWithDosNames)->Unit(benchmark::kMicrosecond);

void BM_ListFolderPlain(benchmark::State& state) {
  std::string folder = (library().root / "books").string();
  for (auto _ : state) {
    DIR* dir = opendir(folder.c_str());
    int n = 0;
    while (readdir(dir) != nullptr) ++n;
    closedir(dir);
    benchmark::DoNotOptimize(n);
  }
  state.SetItemsProcessed(state.iterations() * FILES);
}
BENCHMARK(BM_ListFolderPlain)->Unit(benchmark::kMicrosecond);

void BM_OpenByAlias(benchmark::State& state) {
  soran::DosServices dos = library().dos();
  soran::DosFind find = dos.find_first("BOOKS\\*.*", 0);
  soran::DosDirEntry entry;
  find.next(entry);
  find.next(entry);  // the second holds an alias
  std::string path = "BOOKS\\" + entry.name;
  for (auto _ : state) {
    auto file = dos.open_text(path, soran::TextFile::Mode::Read);
    if (!file) state.SkipWithError("alias not found");
    benchmark::DoNotOptimize(file);
  }
}
BENCHMARK(BM_OpenByAlias)->Unit(benchmark::kMicrosecond);

// The lookups a conversion makes most: a file under a name that is its own 8.3 name, and a
// companion file that is not there.
void BM_OpenByOwnNameAndMissName(benchmark::State& state) {
  soran::DosServices dos = library().dos();
  for (auto _ : state) {
    auto file = dos.open_text("BOOKS\\BOOK500.TXT", soran::TextFile::Mode::Read);
    if (!file) state.SkipWithError("book not found");
    benchmark::DoNotOptimize(file);
    benchmark::DoNotOptimize(dos.file_size("BOOKS\\BOOK500.PHR"));
  }
}
BENCHMARK(BM_OpenByOwnNameAndMissName)->Unit(benchmark::kMicrosecond);

void BM_LoadSettings(benchmark::State& state) {
  soran::DosServices dos = library().dos();
  soran::Settings settings;
  soran::save_settings(dos, settings);
  for (auto _ : state) {
    soran::load_settings(dos, settings);
    benchmark::DoNotOptimize(settings.bg_red);
  }
}
BENCHMARK(BM_LoadSettings)->Unit(benchmark::kMicrosecond);

void BM_RecordReading(benchmark::State& state) {
  soran::DosServices dos = library().dos();
  soran::create_history_file(dos);
  soran::BookIdentity book;
  book.book_title = "T";
  book.total_pages = 300;
  for (int i = 0; i < 100; ++i) {
    book.book_path = "A:\\BOOKS\\B" + std::to_string(i) + ".SRN";
    soran::record_reading(dos, book, 1);
  }
  book.book_path = "A:\\BOOKS\\B50.SRN";
  int page = 0;
  for (auto _ : state) soran::record_reading(dos, book, ++page % 300 + 1);
}
BENCHMARK(BM_RecordReading)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
