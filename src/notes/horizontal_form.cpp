#include "notes/horizontal_form.h"

namespace soran {

namespace {

// The second byte (after 81h) of the mark that each vertical-form code EB D2..EB E6 stands for.
constexpr std::array<uint8_t, 21> HORIZONTAL_TRAILS = {
    0x75, 0x76, 0x69, 0x6A, 0x83, 0x84, 0x77, 0x78, 0x79, 0x7A, 0x6F,
    0x70, 0x6D, 0x6E, 0x73, 0x74, 0x41, 0x42, 0x43, 0x44, 0x63,
};
constexpr uint8_t FIRST_VERTICAL_TRAIL = 0xD2;

}  // namespace

CellBytes to_horizontal_form(CellBytes cell) {
  auto [lead, trail] = cell;
  if (lead == 0x7C) return {0x2D, 0x20};
  if (lead == 0x81) {
    switch (trail) {
      case 0x46: return {0x81, 0x64};
      case 0x64: return {0x81, 0x46};
      case 0x62: return {0x81, 0x5C};
      default: return cell;
    }
  }
  if (lead == 0xEB) {
    std::size_t i = static_cast<size_t>(trail - FIRST_VERTICAL_TRAIL);
    if (trail >= FIRST_VERTICAL_TRAIL && i < HORIZONTAL_TRAILS.size()) return {0x81, HORIZONTAL_TRAILS[i]};
    return {0x81, trail};
  }
  return cell;
}

}  // namespace soran
