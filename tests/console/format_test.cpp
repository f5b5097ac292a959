// The printf-style formatter of the program's texts, against the C library's own.
#include <gtest/gtest.h>
#include <cstdio>
#include <string>

#include "console/format.h"

namespace soran {
namespace {

template <typename... Args>
std::string c_library(const char* format, Args... args) {
  char buffer[256];
  std::snprintf(buffer, sizeof buffer, format, args...);
  return buffer;
}

TEST(Format, AgreesWithTheCLibraryOnTheFormatsOfTheScreens) {
#define SAME(fmt, ...) EXPECT_EQ(format_text(fmt, __VA_ARGS__), c_library(fmt, __VA_ARGS__)) << fmt
  SAME(" Page  %3d /", 5);
  SAME(" Page  %3d /", 1234);
  SAME("%02d:%02d", 9, 30);
  SAME("%10lu", 123456789UL);
  SAME("%10d", -42);
  SAME("%-13s%9s byte", "SORAN.TXT", "12345");
  SAME("%c:", 'A');
  SAME("%d,%d,%d,%d\t%s\t%s\t%s\n", 3, 12, 5, 2, "x", "", "y");
  SAME("%3d,%3d,", 1, 120);
  SAME("%-5d|%+d|% d|%05d|%.3d|%x|%#X|%o", 7, 7, 7, -7, 7, 255, 255, 8);
  SAME("%5.2s|%-4c|%*d|%.*s", "abc", 'z', 6, 42, 2, "xyz");
  SAME("100%% %s", "done");
  SAME("%u %lu %llu", 0u, 4294967295UL, 18446744073709551615ULL);
  SAME("%d", -2147483647 - 1);
#undef SAME
}

TEST(Format, MismatchedOrMissingArgumentsPrintNothing) {
  EXPECT_EQ(format_text("[%d]", "text"), "[]");
  EXPECT_EQ(format_text("[%s]", 12), "[]");
  EXPECT_EQ(format_text("[%d][%s]", 1), "[1][]");
  EXPECT_EQ(format_text("[%s]", static_cast<const char*>(nullptr)), "[(null)]");
  EXPECT_EQ(format_text("50%"), "50%");
  EXPECT_EQ(format_text("%q %y"), "%q %y");
  EXPECT_EQ(format_text("%s|", std::string("ab\0cd", 5)), "ab|");  // a C string ends at NUL
}

TEST(Format, CutsToTheRoomAndNeverSplitsACharacter) {
  char out[6];
  EXPECT_EQ(format_into(out, "%s", std::span<const FormatArg>()), 0u);  // no argument
  const FormatArg text[] = {FormatArg::string_value("ab\x82\xA0\x82\xA2")};
  EXPECT_EQ(format_into(out, "%s", text), 4u);
  EXPECT_EQ(std::string(out), "ab\x82\xA0");
  const FormatArg shifted[] = {FormatArg::string_value("abcd\x82\xA0")};
  EXPECT_EQ(format_into(out, "%s", shifted), 4u);  // あ would be cut after its lead byte
  EXPECT_EQ(std::string(out), "abcd");
  // A string that itself ends in a lead byte is printed as it is: only a cut is mended.
  const FormatArg ends_in_lead[] = {FormatArg::string_value("ab\x82")};
  EXPECT_EQ(format_into(out, "%s", ends_in_lead), 3u);
  // Huge widths cannot run past the room.
  std::string wide = format_string("%100000d", std::span<const FormatArg>(text, 0), 40);
  EXPECT_EQ(wide.size(), 0u);
  const FormatArg number[] = {FormatArg::signed_value(1)};
  EXPECT_EQ(format_string("%100000d", number, 40).size(), 40u);
}

}  // namespace
}  // namespace soran
