// Any bytes as a book's annotation file: loading never fails and gives only parts on a column
// of a page, in order; each part's record reads back as the part; the parts written out again
// load as the same parts.
#include <stdlib.h>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <string>

#include "book/page_grid.h"
#include "records/annotation_file.h"
#include "records/book_annotations.h"
#include "work_folder.h"

namespace {

using namespace soran;

void require(bool condition, const char* what) {
  if (!condition) {
    std::fprintf(stderr, "annotation invariant broken: %s\n", what);
    abort();
  }
}

bool same(const PlacedAnnotation& a, const PlacedAnnotation& b) {
  return a.kind == b.kind && a.page == b.page && a.slot == b.slot && a.first_row == b.first_row &&
         a.last_row == b.last_row && a.text == b.text && a.style == b.style && a.code == b.code;
}

void check_part(const PlacedAnnotation& part) {
  require(part.page >= 1, "a page from 1");
  bool slot = false;
  for (int s : COLUMN_SLOTS) slot = slot || s == part.slot;
  require(slot, "a column's slot");
  require(part.first_row >= 0 && part.first_row <= part.last_row && part.last_row <= HANG_ROW,
          "rows of a column");
  auto back = parse_annotation_record(annotation_record(part));
  require(back && same(*back, part), "a part's record reads back as the part");
}

// Every part of the book, page by page up to `last_page`, and its headings.
PlacedAnnotations all_parts(const BookAnnotations& book, int last_page) {
  PlacedAnnotations parts(book.headings().begin(), book.headings().end());
  for (int page = 1; page <= last_page; ++page) {
    auto on_page = book.page(page);
    for (size_t i = 0; i < on_page.size(); ++i) {
      require(on_page[i].page == page, "a page's parts are of that page");
      require(i == 0 || on_page[i - 1].slot < on_page[i].slot ||
                  (on_page[i - 1].slot == on_page[i].slot && on_page[i - 1].first_row <= on_page[i].first_row),
              "a page's parts in order of slot and row");
    }
    parts.insert(parts.end(), on_page.begin(), on_page.end());
  }
  return parts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& folder = fuzz::work_folder();
  std::string path = folder + "/FUZZ.RBY";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) abort();
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  DosServices dos(folder, {}, folder);
  BookAnnotations book = BookAnnotations::load(dos, "A:\\FUZZ.SRN");
  int last_page = 0;
  for (const PlacedAnnotation& h : book.headings()) {
    check_part(h);
    last_page = std::max(last_page, h.page);
  }
  // Pages beyond those of the parts found are empty; look through the first few hundred.
  constexpr int PAGES_LOOKED_AT = 300;
  PlacedAnnotations parts = all_parts(book, PAGES_LOOKED_AT);
  for (const PlacedAnnotation& p : parts) check_part(p);

  if (!write_annotation_file(dos, "A:\\FUZZ.SRN", parts)) abort();
  BookAnnotations again = BookAnnotations::load(dos, "A:\\FUZZ.SRN");
  PlacedAnnotations parts_again = all_parts(again, PAGES_LOOKED_AT);
  require(parts_again.size() == parts.size(), "written parts load again");
  for (size_t i = 0; i < parts.size(); ++i) require(same(parts[i], parts_again[i]), "the same parts");
  return 0;
}
