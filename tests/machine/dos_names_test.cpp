#include <gtest/gtest.h>
#include <algorithm>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "machine/dos_names.h"
#include "text/system_text.h"

namespace soran {
namespace {

// The Shift-JIS bytes of a UTF-8 text (for readable expectations).
std::string s(std::string_view utf8) {
  return sj(utf8);
}

std::vector<std::string> names_of(std::vector<std::string> host_names) {
  std::sort(host_names.begin(), host_names.end());
  return dos_names_for_folder(host_names);
}

std::string name_of(const std::vector<std::string>& host_names, const std::string& host) {
  std::vector<std::string> sorted = host_names;
  std::sort(sorted.begin(), sorted.end());
  std::vector<std::string> names = dos_names_for_folder(sorted);
  return names[static_cast<size_t>(std::find(sorted.begin(), sorted.end(), host) - sorted.begin())];
}

TEST(DosNamesTest, ValidNames) {
  struct Case {
    std::string name;
    bool valid;
  };
  const Case cases[] = {
      {"A", true},
      {"NOVEL.TXT", true},
      {"ABCDEFGH.IJK", true},
      {"ABCDEFGHI.TXT", false},
      {"NOVEL.TEXT", false},
      {"NOVEL.", false},
      {".TXT", false},
      {"A.B.C", false},
      {"novel.txt", false},
      {"MY BOOK.TXT", false},
      {"A+B.TXT", false},
      {"SORAN.$$$", true},
      {"~1!#%&'().@^_", false},
      {"~1!#%&.@^_", true},
      {s("本.TXT"), true},
      {s("吾輩は猫.TXT"), true},
      {s("吾輩は猫で.TXT"), false},
      {s("ﾃｽﾄ.ﾃｷｽ"), true},
      {"\x95", false},
      {"", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(is_dos_name(c.name), c.valid) << sjis_to_utf8(c.name);
  }
}

TEST(DosNamesTest, NamesThatFitKeepThemInCapitals) {
  EXPECT_EQ(names_of({"novel.txt", "README", "本.txt", "ﾃｽﾄ.txt"}),
            (std::vector<std::string>{"README", "NOVEL.TXT", s("本.TXT"), s("ﾃｽﾄ.TXT")}));
}

TEST(DosNamesTest, UpperCasingLeavesDoubleByteCharactersAlone) {
  // 82 61 is a full-width letter whose trail byte is 'a'; 表 is 95 5C.
  EXPECT_EQ(dos_upper("ab\x82"
                      "a"
                      "c"),
            "AB\x82"
            "aC");
  EXPECT_EQ(dos_upper(s("表a")), s("表A"));
}

TEST(DosNamesTest, NamesThatDoNotFitGetAliases) {
  struct Case {
    std::string host;
    std::string prefix;  // what the alias begins with
    std::string ext;     // its extension
  };
  const Case cases[] = {
      {"a long file name.txt", "AL", ".TXT"},
      {"chapter.one.txt", "CH", ".TXT"},
      {"archive.tar.gz", "AR", ".GZ"},
      {".profile", "PR", ""},
      {"a+b.text", "A_", ".TEX"},
      {"吾輩は猫である.txt", s("吾"), ".TXT"},
      {"📚books.txt", "_B", ".TXT"},     // outside CP932
      {"x\xff\xfe.txt", "X_", ".TXT"},  // not UTF-8 at all
      {"ｱｲｳｴｵｶｷｸｹｺ.ﾃｷｽﾄ", s("ｱｲ"), s(".ﾃｷｽ")},
      {"name.吾輩は", "NA", s(".吾")},
  };
  for (const Case& c : cases) {
    std::string alias = name_of({c.host}, c.host);
    SCOPED_TRACE(c.host + " -> " + sjis_to_utf8(alias));
    EXPECT_TRUE(is_dos_name(alias));
    EXPECT_TRUE(alias.starts_with(c.prefix));
    size_t dot = alias.find('.');
    EXPECT_EQ(dot == std::string::npos ? "" : alias.substr(dot), c.ext);
    EXPECT_EQ(alias.substr(0, dot).size(), DOS_BASE_MAX);  // the rest of the base is the hash
    EXPECT_EQ(alias.find('~'), std::string::npos);
  }
}

TEST(DosNamesTest, NamesThatDifferOnlyInCaseStayApart) {
  std::vector<std::string> hosts = {"readme.txt", "README.TXT", "ReadMe.txt"};
  EXPECT_EQ(name_of(hosts, "README.TXT"), "README.TXT");
  std::string a = name_of(hosts, "ReadMe.txt");
  std::string b = name_of(hosts, "readme.txt");
  EXPECT_NE(a, b);
  EXPECT_TRUE(a.starts_with("RE") && a.ends_with(".TXT")) << a;
  EXPECT_TRUE(b.starts_with("RE") && b.ends_with(".TXT")) << b;
  // Without the capital form, the first in byte order keeps the plain name.
  EXPECT_EQ(name_of({"readme.txt", "ReadMe.txt"}, "ReadMe.txt"), "README.TXT");
}

TEST(DosNamesTest, AliasesAreUniqueAndStayWhenFilesAreAdded) {
  std::vector<std::string> hosts;
  for (int i = 0; i < 300; ++i)
    hosts.push_back("chapter " + std::to_string(i) + " of the book.txt");
  hosts.push_back("CH0000~1.TXT");  // a plain name in the alias style
  hosts.push_back("第一章　吾輩は猫である.txt");

  std::vector<std::string> sorted = hosts;
  std::sort(sorted.begin(), sorted.end());
  std::vector<std::string> first = dos_names_for_folder(sorted);
  std::set<std::string> unique(first.begin(), first.end());
  EXPECT_EQ(unique.size(), first.size());
  for (const std::string& n : first) EXPECT_TRUE(is_dos_name(n)) << sjis_to_utf8(n);
  EXPECT_EQ(dos_names_for_folder(sorted), first);

  std::vector<std::string> grown = sorted;
  grown.push_back("another long name.txt");
  grown.push_back("0 comes first.txt");
  std::sort(grown.begin(), grown.end());
  std::vector<std::string> second = dos_names_for_folder(grown);
  for (size_t i = 0; i < sorted.size(); ++i) {
    size_t j =
        static_cast<size_t>(std::find(grown.begin(), grown.end(), sorted[i]) - grown.begin());
    EXPECT_EQ(second[j], first[i]) << sorted[i];
  }
}

// An alias is what a history record finds a book by, so it must stay while the file keeps its
// name, whatever else comes into the folder: in folders of 300 long names that begin alike,
// two names are almost never given aliases in the same place, which is what would make a later
// name take an earlier one's alias (or the other way round).
TEST(DosNamesTest, AliasesOfManyNamesThatBeginAlikeHardlyEverMeet) {
  // The two folders of the same series that swapped their aliases with a 16-bit hash.
  EXPECT_EQ(dos_names_for_folder({"novels 310"})[0], dos_names_for_folder({"novels 310", "novels 505"})[0]);
  EXPECT_EQ(dos_names_for_folder({"novels 505"})[0], dos_names_for_folder({"novels 310", "novels 505"})[1]);

  const char* const patterns[] = {"novels %d", "chapter %03d of the story.txt", "large-%dmb.txt", "IMG %04d.jpeg"};
  int folders_with_a_meeting = 0;
  int folders = 0;
  for (const char* pattern : patterns) {
    for (int folder = 0; folder < 250; ++folder) {
      std::vector<std::string> hosts;
      for (int i = 0; i < 300; ++i) {
        char name[64];
        std::snprintf(name, sizeof name, pattern, folder * 300 + i);
        hosts.push_back(name);
      }
      std::sort(hosts.begin(), hosts.end());
      std::vector<std::string> names = dos_names_for_folder(hosts);
      bool met = false;
      for (size_t i = 0; i < hosts.size(); ++i) met = met || names[i] != dos_alias(hosts[i], 1);
      folders_with_a_meeting += met ? 1 : 0;
      ++folders;
    }
  }
  EXPECT_LE(folders_with_a_meeting, 1) << "of " << folders << " folders";

  // The start of the name stays to be read, the extension whole.
  std::string alias = dos_alias("large-2mb.txt", 1);
  EXPECT_TRUE(alias.starts_with("LA") && alias.ends_with(".TXT") && alias.size() == 12) << alias;
  EXPECT_EQ(dos_alias("large-2mb.txt", 1), alias);
}

TEST(DosNamesTest, NamesTheProgramGivesAreCutAsDosCutsThem) {
  struct Case {
    std::string given;
    std::optional<std::string> made;
  };
  const Case cases[] = {
      {"novel.srn", "NOVEL.SRN"},
      {"SORAN.$$$", "SORAN.$$$"},
      {"LONGFILENAME.TEXT", "LONGFILE.TEX"},
      {"README", "README"},
      {"NAME.", "NAME"},
      {s("吾輩は猫である.TXT"), s("吾輩は猫.TXT")},
      {"ABCDEFG" + s("本") + ".TXT", "ABCDEFG.TXT"},  // the character would be split
      {"*.TXT", std::nullopt},
      {"A?.TXT", std::nullopt},
      {"MY BOOK", std::nullopt},
      {"A.B.C", std::nullopt},
      {".TXT", std::nullopt},
      {"..", std::nullopt},
      {"", std::nullopt},
      {"\x95", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dos_name_for_new_file(c.given), c.made) << sjis_to_utf8(c.given);
  }
}

TEST(DosNamesTest, WildcardsMatchAsOnDos) {
  struct Case {
    const char* pattern;
    const char* name;
    bool match;
  };
  const Case cases[] = {
      {"*.*", "NOVEL.TXT", true},
      {"*.*", "README", true},
      {"*.*", ".", true},
      {"*.*", "..", true},
      {"*.TXT", "NOVEL.TXT", true},
      {"*.TXT", "NOVEL.DOC", false},
      {"*.TXT", "TXT", false},
      {"*.txt", "NOVEL.TXT", true},
      {"*.", "README", true},
      {"*.", "NOVEL.TXT", false},
      {"N*.T*", "NOVEL.TXT", true},
      {"?OVEL.TXT", "NOVEL.TXT", true},
      {"NOVEL?.TXT", "NOVEL.TXT", true},
      {"NOVEL.TXT", "NOVEL.TXT", true},
      {"NOVEL.TXT", "NOVEL1.TXT", false},
      {"*.T", "NOVEL.TXT", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(dos_name_matches(c.pattern, c.name), c.match) << c.pattern << " " << c.name;
  }
}

}  // namespace
}  // namespace soran
