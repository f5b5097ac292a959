// The composer's trace over the real books of the corpus: a text composed with annotations that
// set no tail toward the foot gives the very pages it gives without, and every part placed lies
// on a column of a page the book has.
#include <gtest/gtest.h>

#include "book/annotation_placer.h"
#include "convert_test_helpers.h"

namespace soran::test {
namespace {

TEST(AnnotationCorpus, TracedBooksAreTheSameAsPlainOnes) {
  auto files = corpus_files();
  if (files.empty()) GTEST_SKIP() << "the corpus is absent";
  for (const auto& path : files) {
    SCOPED_TRACE(path.filename().string());
    std::string text = read_file(path);
    // A reading over every 40th pair of bytes (some of them cut characters: nothing may break).
    TextAnnotations annotations;
    for (uint64_t at = 0; at + 4 < text.size(); at += 40) {
      TextAnnotation a;
      a.begin = at;
      a.end = at + 4;
      annotations.add(a, sj("よみ"));
    }
    auto plain = TextFile::open(path.string(), TextFile::Mode::Read);
    auto traced = TextFile::open(path.string(), TextFile::Mode::Read);
    ASSERT_TRUE(plain && traced);
    AnnotationPlacer placer(std::move(annotations));
    PageGrid a, b;
    uint32_t progress_a = 0, progress_b = 0;
    int page = 0;
    do {
      ++page;
      compose_page(*plain, {}, progress_a, a);
      compose_page(*traced, {}, progress_b, b, &placer.trace());
      placer.place_page(page, static_cast<uint64_t>(traced->tell()));
      ASSERT_EQ(a.text(), b.text()) << "page " << page;
    } while (!plain->eof() && page < 100000);
    EXPECT_TRUE(traced->eof());
    PlacedAnnotations placed = placer.finish();
    EXPECT_FALSE(placed.empty());
    for (const PlacedAnnotation& part : placed) {
      ASSERT_TRUE(part.page >= 1 && part.page <= page);
      ASSERT_TRUE(part.first_row >= 0 && part.first_row <= part.last_row && part.last_row <= HANG_ROW);
      ASSERT_NE(std::find(COLUMN_SLOTS.begin(), COLUMN_SLOTS.end(), part.slot), COLUMN_SLOTS.end());
    }
  }
}

}  // namespace
}  // namespace soran
