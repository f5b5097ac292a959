// What each key of the window sends, as SDL reports the keys (no display needed).
#include <gtest/gtest.h>
#include <string>

#include "host/sdl/sdl_keys.h"
#include "sdl_key_tables.h"
#include "text/system_text.h"

namespace soran {
namespace {

// The bytes the machine receives for one key press as SDL delivers it: the key going down,
// and for a printable key the text it types.
std::string press(Keyboard& keyboard, const SdlKey& key) {
  SDL_Keysym sym{};
  sym.sym = key.code;
  sym.mod = static_cast<uint16_t>(key.mod | KMOD_NUM);
  apply(key_action(sym), keyboard);
  if (key.text != nullptr) keyboard.type_bytes(text_input_bytes(key.text));
  std::string got;
  while (keyboard.has_key()) got += static_cast<char>(keyboard.take());
  return got;
}

TEST(SdlKeys, OutsideLineInputEveryKeySendsItsCode) {
  Keyboard keyboard;
  define_keys_as_at_start(keyboard);
  for (const KeyCase& c : OUTSIDE_LINE_INPUT) EXPECT_EQ(press(keyboard, c.key), c.bytes) << c.name;
}

TEST(SdlKeys, InsideLineInputTheEditingCodesApply) {
  Keyboard keyboard;
  define_keys_as_at_start(keyboard);
  define_keys_as_in_line_input(keyboard);
  for (const KeyCase& c : INSIDE_LINE_INPUT) EXPECT_EQ(press(keyboard, c.key), c.bytes) << c.name;
}

TEST(SdlKeys, NumberPadWithoutNumLockActsAsTheEditingKeys) {
  Keyboard keyboard;
  define_keys_as_at_start(keyboard);
  SDL_Keysym sym{};
  sym.sym = SDLK_KP_3;
  sym.mod = KMOD_NONE;
  apply(key_action(sym), keyboard);
  EXPECT_EQ(keyboard.take(), 0xB3);
  sym.mod = KMOD_NUM;  // with Num Lock the digit comes as text instead
  EXPECT_EQ(key_action(sym).kind, KeyAction::Kind::None);
}

TEST(SdlKeys, ControlWithAltTypesNoControlCode) {
  SDL_Keysym sym{};
  sym.sym = SDLK_y;
  sym.mod = KMOD_LCTRL | KMOD_RALT;  // AltGr on many layouts
  EXPECT_EQ(key_action(sym).kind, KeyAction::Kind::None);
}

TEST(SdlKeys, InputMethodTextOfMixedWidthArrivesAsShiftJis) {
  EXPECT_EQ(text_input_bytes("aあｱ漢～"), std::string("a") + sj("あｱ漢～"));
  EXPECT_EQ(text_input_bytes("あ"), "\x82\xA0");
  // A character that the machine has no code for is not typed.
  EXPECT_EQ(text_input_bytes("x\u00E9y"), "xy");
}

TEST(SdlKeys, MouseWheelTurnsAsTheRollKeys) {
  struct Case {
    int y;
    uint32_t direction;
    EditKey key;
    int presses;
  };
  const Case cases[] = {
      {-1, SDL_MOUSEWHEEL_NORMAL, EditKey::RollUp, 1},    // towards the person: onwards
      {1, SDL_MOUSEWHEEL_NORMAL, EditKey::RollDown, 1},   // away: back
      {-1, SDL_MOUSEWHEEL_FLIPPED, EditKey::RollDown, 1}, // natural scrolling reports the other sign
      {2, SDL_MOUSEWHEEL_FLIPPED, EditKey::RollUp, 2},
      {-9, SDL_MOUSEWHEEL_NORMAL, EditKey::RollUp, WHEEL_MOST_PRESSES},
      {0, SDL_MOUSEWHEEL_NORMAL, EditKey::RollUp, 0},     // sideways only
  };
  for (const Case& c : cases) {
    SDL_MouseWheelEvent wheel{};
    wheel.y = c.y;
    wheel.direction = c.direction;
    WheelTurn turn = wheel_turn(wheel);
    EXPECT_EQ(turn.presses, c.presses) << c.y;
    if (c.presses > 0) {
      EXPECT_EQ(turn.key, c.key) << c.y;
    }
  }
  // As keys they send what the roll keys are defined as.
  Keyboard keyboard;
  define_keys_as_at_start(keyboard);
  SDL_MouseWheelEvent towards{};
  towards.y = -1;
  keyboard.press_edit_key(wheel_turn(towards).key);
  EXPECT_EQ(keyboard.take(), 0xB3);
}

}  // namespace
}  // namespace soran
