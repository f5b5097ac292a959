// Two copies of the program at work in one folder at once (two books opened from a file manager,
// one book opened twice): every record, phrase and clipping that either of them writes lands,
// whole, and the settings are always one copy's settings.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "records/clipping_file.h"
#include "records/history_file.h"
#include "records/phrase_file.h"
#include "records/settings_file.h"
#include "support/test_support.h"

namespace soran {
namespace {

using test::read_file;
using test::scratch_files_in;
using test::TempDir;

constexpr int EACH = 150;  // writes of each copy

// The lines of a file without their CR LF.
std::vector<std::string> lines_of(const std::string& bytes) {
  std::vector<std::string> lines;
  size_t start = 0;
  for (size_t end; (end = bytes.find("\r\n", start)) != std::string::npos; start = end + 2) {
    lines.push_back(bytes.substr(start, end - start));
  }
  return lines;
}

// Runs `work` (copy 1 or 2) in two processes at once; true when both ended well.
bool run_two_copies(const std::function<bool(int copy)>& work) {
  pid_t children[2];
  for (int copy = 1; copy <= 2; ++copy) {
    children[copy - 1] = fork();
    if (children[copy - 1] < 0) return false;
    if (children[copy - 1] == 0) _exit(work(copy) ? 0 : 1);
  }
  bool ok = true;
  for (pid_t child : children) {
    int status = 0;
    ok = waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0 && ok;
  }
  return ok;
}

std::string book_path(int copy, int n) { return "A:\\C" + std::to_string(copy) + "\\B" + std::to_string(n) + ".SRN"; }

Settings settings_of(int copy) {
  Settings settings;
  settings.auto_page_seconds = copy + 10;
  return settings;
}

TEST(TwoCopies, EveryReadingEitherRecordsLandsAndTheSettingsStayWhole) {
  TempDir dir;
  DosServices dos(dir.path().string(), {}, dir.path().string());
  ASSERT_TRUE(create_history_file(dos));
  const std::string header = read_file(dir / "SORAN.DAT");
  ASSERT_TRUE(run_two_copies([&](int copy) {
    bool ok = true;
    for (int n = 1; n <= EACH; ++n) {
      BookIdentity book{book_path(copy, n), "T", n + 1};
      ok = record_reading(dos, book, n) && ok;
      if (n % 10 == 0) ok = save_settings(dos, settings_of(copy)) && ok;
    }
    return ok;
  }));

  const std::string history = read_file(dir / "SORAN.DAT");
  ASSERT_EQ(history.substr(0, header.size()), header);
  std::map<std::string, HistoryEntry> records;
  for (const std::string& line : lines_of(history.substr(header.size()))) {
    HistoryEntry entry = parse_history_record(line + "\n");
    EXPECT_TRUE(records.emplace(entry.book_path, entry).second) << "twice: " << line;
  }
  ASSERT_EQ(records.size(), 2u * EACH);
  for (int copy = 1; copy <= 2; ++copy) {
    for (int n = 1; n <= EACH; ++n) EXPECT_EQ(records[book_path(copy, n)].last_page, n);
  }

  Settings loaded;
  load_settings(dos, loaded);
  EXPECT_TRUE(loaded.auto_page_seconds == 11 || loaded.auto_page_seconds == 12) << loaded.auto_page_seconds;
  EXPECT_TRUE(scratch_files_in(dir.path()).empty());
}

TEST(TwoCopies, EveryPhraseAndClippingOfOneBookOpenedTwiceLandsWhole) {
  TempDir dir;
  DosServices dos(dir.path().string(), {}, dir.path().string());
  auto clipping = [](int copy, int n) {
    return clipping_text(n, {std::string(42, copy == 1 ? 'a' : 'b'), std::to_string(copy) + "/" + std::to_string(n)});
  };
  ASSERT_TRUE(run_two_copies([&](int copy) {
    bool ok = true;
    for (int n = 1; n <= EACH; ++n) {
      PhraseIndex index = load_phrase_index(dos, "A:\\NOVEL.SRN");
      ok = append_phrase(dos, index, PagePhrase{n, 9, 3, 3, "P", std::to_string(copy), ""}) && ok;
      ok = append_clipping(dos, "A:\\NOVEL.CUT", clipping(copy, n)) == ClippingAppend::Appended && ok;
    }
    return ok;
  }));

  // Each copy's phrases, all of them, in the order that copy added them.
  std::map<std::string, std::vector<int>> pages;
  for (const std::string& line : lines_of(read_file(dir / "NOVEL.WRD"))) {
    PagePhrase p = parse_phrase_record(line + "\n");
    pages[p.explanation1].push_back(p.page);
  }
  std::vector<int> all(EACH);
  for (int n = 1; n <= EACH; ++n) all[static_cast<size_t>(n - 1)] = n;
  EXPECT_EQ(pages["1"], all);
  EXPECT_EQ(pages["2"], all);
  EXPECT_EQ(pages.size(), 2u);

  // The clippings one after another, none cut into another.
  std::string cut = read_file(dir / "NOVEL.CUT");
  std::set<std::string> found;
  for (size_t at = 0; at < cut.size();) {
    bool matched = false;
    for (int copy = 1; copy <= 2 && !matched; ++copy) {
      for (int n = 1; n <= EACH && !matched; ++n) {
        std::string text = clipping(copy, n);
        std::string on_disk;
        for (char c : text) on_disk += c == '\n' ? std::string("\r\n") : std::string(1, c);
        if (cut.compare(at, on_disk.size(), on_disk) == 0) {
          matched = found.insert(std::to_string(copy) + "/" + std::to_string(n)).second;
          at += on_disk.size();
        }
      }
    }
    ASSERT_TRUE(matched) << "no whole clipping at byte " << at;
  }
  EXPECT_EQ(found.size(), 2u * EACH);
  EXPECT_TRUE(scratch_files_in(dir.path()).empty());
}

}  // namespace
}  // namespace soran
