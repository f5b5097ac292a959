#include <gtest/gtest.h>
#include <string>

#include "chooser/chooser_path.h"
#include "text/system_text.h"

namespace soran {
namespace {

TEST(ChooserPath, ParentCutsTheLastFolder) {
  struct Case {
    std::string path;
    std::string parent;
  };
  const Case cases[] = {
      {"A:\\TEXT\\SUB\\", "A:\\TEXT"},
      {"A:\\TEXT\\", "A:"},
      {"A:\\TEXT", "A:"},
      {"A:\\" + sj("表") + "\\" + sj("表") + "\\", "A:\\" + sj("表")},
      {"A:\\" + sj("表") + "\\", "A:"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(parent_chooser_path(c.path), c.parent) << sjis_to_utf8(c.path);
    // The next listing puts the backslash back.
    EXPECT_TRUE(ends_with_backslash(with_final_backslash(parent_chooser_path(c.path))));
  }
}

TEST(ChooserPath, LongPathsShowTheirEnd) {
  EXPECT_EQ(fit_path_to_width("A:\\TEXT\\", 65), "A:\\TEXT\\");
  std::string deep = "A:\\";
  for (int i = 0; i < 12; ++i) deep += "FOLDER" + std::to_string(i) + "\\";  // 99 bytes
  std::string shown = fit_path_to_width(deep, 65);
  EXPECT_LE(shown.size(), 65u);
  EXPECT_TRUE(shown.starts_with("A:...\\")) << shown;
  EXPECT_TRUE(shown.ends_with("\\FOLDER11\\")) << shown;
  EXPECT_TRUE(deep.ends_with(shown.substr(5)));
}

TEST(ChooserPath, LongPathsAreNeverCutInsideACharacter) {
  // Folders of double-byte names, so that a cut at any byte count could fall between two bytes.
  std::string deep = "A:\\";
  for (int i = 0; i < 10; ++i) deep += sj("日本語の本") + "\\";
  for (size_t width = 8; width <= 70; ++width) {
    std::string shown = fit_path_to_width(deep, width);
    EXPECT_LE(shown.size(), width);
    EXPECT_EQ(sjis_to_utf8(shown).find("\xEF\xBF\xBD"), std::string::npos) << "width " << width;
  }
  // A single name too long for the room loses its start, not its characters.
  std::string one = "A:\\" + sj("あいうえおかきくけこさしすせそ");
  std::string shown = fit_path_to_width(one, 20);
  EXPECT_EQ(sjis_to_utf8(shown), "A:...けこさしすせそ");
}

}  // namespace
}  // namespace soran
