#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

#include "machine/dos_folder.h"
#include "machine/dos_names.h"
#include "support/test_support.h"
#include "text/system_text.h"

namespace soran {
namespace {

using test::TempDir;
using test::write_file;

// The name in small letters, as a person may type it.
std::string lower_ascii(std::string s) {
  for (char& c : s) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return s;
}

// A lookup as the whole listing answers it, the reference the one-pass lookup must equal.
std::optional<FolderEntry> listed(const std::vector<FolderEntry>& entries, std::string_view name, bool exact) {
  const FolderEntry* e = exact ? find_exact_folder_entry(entries, name) : find_folder_entry(entries, name);
  return e != nullptr ? std::optional<FolderEntry>(*e) : std::nullopt;
}

// Folders whose names meet every rule of the 8.3 names: case variants that ask for one name,
// long names that share their first characters or their first alias, Japanese names, names with
// '~' or with a character that has no Shift-JIS form, bytes that are no UTF-8, dots and spaces.
const std::vector<std::vector<std::string>> FOLDERS = {
    {"readme.txt", "README.TXT", "Readme.txt", "notes", "NOVEL.SRN", "novel.txt"},
    {"kaidan_no_hanashi_1.txt", "kaidan_no_hanashi_2.txt", "kaidan_n.txt", "KAIDAN~1.TXT", "kaidan"},
    {"坊っちゃん.txt", "こころ.TXT", "こころ.txt", "ｶﾀｶﾅ.txt", "吾輩は猫である.txt", "漢字名前.srn"},
    {"\xff\xfe.txt", "😀.txt", "a.b.c", ".hidden", "my book.txt", "abc~1.txt", "ABC~1.TXT", "x"},
    // Two long names whose first aliases meet (KAL5HPPT.TXT): the later takes a counter; and
    // again with a name that asks for that alias as its own, which leaves it to neither.
    {"kaidan_16844.txt", "kaidan_37873.txt", "kaidan_1.txt"},
    {"kaidan_16844.txt", "kaidan_37873.txt", "kal5hppt.txt"},
    {},
};

TEST(DosFolderTest, OnePassLookupsAnswerAsTheWholeListingDoes) {
  for (const std::vector<std::string>& names : FOLDERS) {
    TempDir tmp;
    for (const std::string& n : names) write_file(tmp / n, "x");
    auto entries = list_host_folder(tmp.path().string());
    ASSERT_TRUE(entries.has_value());

    // Every entry by its 8.3 name (in both cases), by its host name, by its alias and the
    // aliases of names it does not have, and names that are nobody's or only a cut away.
    std::vector<std::string> queries = {"NOPE.TXT", "nope", "KAIDAN_NO_HANASHI.TXT", "kaidan_n.txt.bak",
                                        "README.TXT.OLD", sj("こころ.TXT"), "", "A.B"};
    for (const FolderEntry& e : *entries) {
      queries.push_back(e.dos_name);
      queries.push_back(lower_ascii(e.dos_name));
      std::string host_in_sjis;
      host_name_to_sjis(e.host_name, host_in_sjis);
      queries.push_back(host_in_sjis);
      queries.push_back(dos_alias(e.host_name, 1));
      queries.push_back(dos_alias(e.host_name, 2));
      queries.push_back(dos_alias(e.host_name + "-other", 1));
    }
    for (const std::string& q : queries) {
      for (bool exact : {true, false}) {
        SCOPED_TRACE("query \"" + q + "\"" + (exact ? " exact" : " loose"));
        FolderLookup quick = look_up_in_host_folder(tmp.path().string(), q, exact);
        EXPECT_TRUE(quick.folder_read);
        std::optional<FolderEntry> expected = listed(*entries, q, exact);
        ASSERT_EQ(quick.entry.has_value(), expected.has_value());
        if (expected) {
          EXPECT_EQ(quick.entry->host_name, expected->host_name);
          EXPECT_EQ(quick.entry->dos_name, expected->dos_name);
        }
      }
    }
    for (const FolderEntry& e : *entries) {
      EXPECT_EQ(dos_name_in_host_folder(tmp.path().string(), e.host_name), e.dos_name) << e.host_name;
    }
    EXPECT_EQ(dos_name_in_host_folder(tmp.path().string(), "absent.txt"), std::nullopt);
  }
}

TEST(DosFolderTest, AFolderThatCannotBeReadIsSaidSo) {
  TempDir tmp;
  FolderLookup missing = look_up_in_host_folder((tmp / "gone").string(), "A.TXT", false);
  EXPECT_FALSE(missing.folder_read);
  EXPECT_FALSE(missing.entry.has_value());
  EXPECT_EQ(dos_name_in_host_folder((tmp / "gone").string(), "a.txt"), std::nullopt);
}

TEST(DosFolderTest, AnAliasIsNeverPassedOverButOtherNamesAre) {
  for (const std::string host : {"kaidan_no_hanashi_1.txt", "large-2mb.txt", "吾輩は猫である.txt", "~~~~~~~~~.txt"}) {
    for (int n = 1; n <= 3; ++n) EXPECT_TRUE(may_be_alias_of(host, dos_alias(host, n))) << host << " " << n;
  }
  // A name whose hash part is another's is passed over; one with a '~' never is, as a counter
  // may stand there.
  for (const std::string host : {"kaidan_no_hanashi_1.txt", "large-2mb.txt", "吾輩は猫である.txt"}) {
    EXPECT_FALSE(may_be_alias_of(host, dos_alias(host + "x", 1))) << host;
    EXPECT_FALSE(may_be_alias_of(host, "NOVEL.SRN")) << host;
    EXPECT_TRUE(may_be_alias_of(host, "NOVEL~1.SRN")) << host;
  }
}

}  // namespace
}  // namespace soran
