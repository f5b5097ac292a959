// The glyph generator of the build, run on the fonts the build reads and on copies of them with a
// fault: a full-width code whose only glyph is 8 pixels wide stops it, and it writes nothing.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <cstdlib>
#include <fstream>
#include <string>

#include "support/test_support.h"

namespace soran::test {
namespace {

struct Generated {
  int status = -1;
  std::string errors;
  bool written = false;
};

class FontGenerator : public ::testing::Test {
 protected:
  // Runs the generator on these fonts; the JIS X 0213 font is the real one unless told.
  Generated generate(const std::string& unifont, const std::string& jisx0213 = SORAN_JISX0213_16) {
    const std::filesystem::path output = dir / "font_data.cpp", errors = dir / "errors.txt";
    std::filesystem::remove(output);
    std::string command = std::string("'") + SORAN_GENERATE_FONT + "' '" + unifont + "' '" + SORAN_SHINONOME_GOTHIC +
                          "' '" + SORAN_SHINONOME_MINCHO + "' '" + jisx0213 + "' '" + output.string() + "' 2>'" +
                          errors.string() + "'";
    int status = std::system(command.c_str());
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, read_file(errors), std::filesystem::exists(output)};
  }

  // A copy of Unifont's Japanese glyphs with the glyph of `code` made 8 pixels wide.
  std::string unifont_with_narrow(const std::string& code) {
    std::string hex = read_file(SORAN_UNIFONT_JP);
    size_t at = hex.find("\n" + code + ":");
    EXPECT_NE(at, std::string::npos);
    size_t end = hex.find('\n', at + 1);
    hex.replace(at + 1, end - at - 1, code + ":" + std::string(32, 'F'));
    const std::filesystem::path path = dir / "unifont_jp.hex";
    write_file(path, hex);
    return path.string();
  }

  TempDir dir;
};

TEST_F(FontGenerator, WritesTheTablesFromTheFontsOfTheBuild) {
  Generated g = generate(SORAN_UNIFONT_JP);
  EXPECT_EQ(g.status, 0) << g.errors;
  EXPECT_EQ(g.errors, "");
  EXPECT_TRUE(g.written);
}

TEST_F(FontGenerator, RefusesAFullWidthCodeWhoseGlyphIsEightPixelsWide) {
  // ① of the extension row 13 comes from Unifont when the JIS X 0213 font does not have it
  // (the gothic face stands in for one without that row).
  Generated g = generate(unifont_with_narrow("2460"), SORAN_SHINONOME_GOTHIC);
  EXPECT_EQ(g.status, 1);
  EXPECT_NE(g.errors.find("gothic: the glyph of 87 40 (U+2460) is 8 pixels wide, not 16"), std::string::npos)
      << g.errors;
  EXPECT_NE(g.errors.find("mincho: the glyph of 87 40 (U+2460) is 8 pixels wide, not 16"), std::string::npos);
  EXPECT_NE(g.errors.find("nothing written"), std::string::npos);
  EXPECT_FALSE(g.written);
}

TEST_F(FontGenerator, RefusesAFontItCannotRead) {
  write_file(dir / "not_a_font.pcf", "not a font");
  Generated g = generate(SORAN_UNIFONT_JP, (dir / "not_a_font.pcf").string());
  EXPECT_EQ(g.status, 1);
  EXPECT_NE(g.errors.find("cannot read the glyphs of"), std::string::npos) << g.errors;
  EXPECT_FALSE(g.written);
}

}  // namespace
}  // namespace soran::test
