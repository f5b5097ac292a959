// Opening converted books of every shape: the page count on the page line and the page shown.
#include <gtest/gtest.h>

#include "reader/reader_fixture.h"

namespace soran::test {
namespace {

class ReaderOpen : public ReaderTest {};

TEST_F(ReaderOpen, ThePageLineShowsThePagesOfTheBook) {
  ASSERT_EQ(convert("ONE.SRN", numbered_lines(3)), 1);
  ASSERT_EQ(convert("THREE.SRN", numbered_lines(50)), 3);
  const std::string three = read_file(dir / "THREE.SRN");
  const size_t separator = 75;  // 73 bytes and CR LF
  write_file(dir / "NOSEP.SRN", three.substr(0, three.size() - separator));
  write_file(dir / "TORN.SRN", three + read_file(dir / "ONE.SRN").substr(0, 10 * 75));

  struct Case {
    const char* book;
    int pages;
    const char* page_line;  // opened at its last page
  };
  const Case cases[] = {
      {"ONE.SRN", 1, "100% Page    1 /   1"},
      {"THREE.SRN", 3, "100% Page    3 /   3"},
      {"NOSEP.SRN", 3, "100% Page    3 /   3"},  // the last page without its separator
      {"TORN.SRN", 3, "100% Page    3 /   3"},   // ten lines of a fourth page are not a page
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.book);
    std::string line;
    bool last_shown = false;
    EXPECT_EQ(read(c.book, c.pages,
                   {{{},
                     [&] {
                       line = host.row_text(25).substr(0, 20);
                       last_shown = page_on_screen(c.book, c.pages);
                     }}}),
              READER_QUIT);
    EXPECT_EQ(line, c.page_line);
    EXPECT_EQ(program.state.total_pages, c.pages);
    EXPECT_TRUE(last_shown);
  }
}

}  // namespace
}  // namespace soran::test
