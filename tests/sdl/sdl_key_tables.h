// The keys of the window and the bytes the program must get for them, outside line input and
// inside it, shared by the tests of the key mapping and of the real window.
#pragma once

#include <SDL.h>
#include <array>
#include <string>

#include "machine/keyboard.h"

namespace soran {

struct SdlKey {
  SDL_Keycode code;
  uint16_t mod;
  const char* text;  // the text SDL sends with the key, for printable keys
};

struct KeyCase {
  const char* name;
  const char* xdotool;  // the key as xdotool names it
  SdlKey key;
  std::string bytes;
};

// Start-up gives ROLL UP and ROLL DOWN their codes; the arrows keep the console's own.
inline void define_keys_as_at_start(Keyboard& keyboard) {
  keyboard.set_definition(0x15, "\xB3");
  keyboard.set_definition(0x16, "\xBC");
}

// Line input puts the editing-code table in force for the eight editing keys.
inline void define_keys_as_in_line_input(Keyboard& keyboard) {
  const char codes[] = {0x12, 0x03, 0x16, 0x07, 0x05, 0x13, 0x04, 0x18};
  for (int i = 0; i < 8; ++i) keyboard.set_definition(0x15 + i, std::string(1, codes[i]));
}

inline const std::array<KeyCase, 19> OUTSIDE_LINE_INPUT{{
    {"LEFT", "Left", {SDLK_LEFT, 0, nullptr}, "\x08"},
    {"BS", "BackSpace", {SDLK_BACKSPACE, 0, nullptr}, "\x08"},
    {"DOWN", "Down", {SDLK_DOWN, 0, nullptr}, "\x0A"},
    {"UP", "Up", {SDLK_UP, 0, nullptr}, "\x0B"},
    {"RIGHT", "Right", {SDLK_RIGHT, 0, nullptr}, "\x0C"},
    {"CR", "Return", {SDLK_RETURN, 0, nullptr}, "\x0D"},
    {"ESC", "Escape", {SDLK_ESCAPE, 0, nullptr}, "\x1B"},
    {"SPACE", "space", {SDLK_SPACE, 0, " "}, " "},
    {"TAB", "Tab", {SDLK_TAB, 0, nullptr}, "\x09"},
    {"ROLL_UP", "Next", {SDLK_PAGEDOWN, 0, nullptr}, "\xB3"},
    {"ROLL_DOWN", "Prior", {SDLK_PAGEUP, 0, nullptr}, "\xBC"},
    {"INS", "Insert", {SDLK_INSERT, 0, nullptr}, "\x1BP"},
    {"DEL", "Delete", {SDLK_DELETE, 0, nullptr}, "\x7F"},
    {"D", "shift+d", {SDLK_d, KMOD_LSHIFT, "D"}, "D"},
    {"d", "d", {SDLK_d, 0, "d"}, "d"},
    {"Q", "shift+q", {SDLK_q, KMOD_LSHIFT, "Q"}, "Q"},
    {"q", "q", {SDLK_q, 0, "q"}, "q"},
    {"R", "shift+r", {SDLK_r, KMOD_LSHIFT, "R"}, "R"},
    {"r", "r", {SDLK_r, 0, "r"}, "r"},
}};

inline const std::array<KeyCase, 10> INSIDE_LINE_INPUT{{
    {"ED_LEFT", "Left", {SDLK_LEFT, 0, nullptr}, "\x13"},
    {"ED_RIGHT", "Right", {SDLK_RIGHT, 0, nullptr}, "\x04"},
    {"ED_UP", "Up", {SDLK_UP, 0, nullptr}, "\x05"},
    {"ED_DOWN", "Down", {SDLK_DOWN, 0, nullptr}, "\x18"},
    {"ED_INS", "Insert", {SDLK_INSERT, 0, nullptr}, "\x16"},
    {"ED_DEL", "Delete", {SDLK_DELETE, 0, nullptr}, "\x07"},
    {"ED_ROLL_UP", "Next", {SDLK_PAGEDOWN, 0, nullptr}, "\x12"},
    {"ED_ROLL_DOWN", "Prior", {SDLK_PAGEUP, 0, nullptr}, "\x03"},
    {"ED_CLEAR", "ctrl+y", {SDLK_y, KMOD_LCTRL, nullptr}, "\x19"},
    {"BS", "BackSpace", {SDLK_BACKSPACE, 0, nullptr}, "\x08"},
}};

}  // namespace soran
