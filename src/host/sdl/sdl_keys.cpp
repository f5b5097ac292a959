#include "host/sdl/sdl_keys.h"

#include <algorithm>

#include "text/system_text.h"

namespace soran {

namespace {

KeyAction bytes(const char* b) { return KeyAction{KeyAction::Kind::Bytes, b, EditKey::Up}; }
KeyAction edit(EditKey k) { return KeyAction{KeyAction::Kind::Edit, {}, k}; }

// The editing keys. Page Down is ROLL UP: the text moves up, that is, onwards.
bool editing_key(SDL_Keycode code, EditKey& key) {
  switch (code) {
    case SDLK_UP: key = EditKey::Up; return true;
    case SDLK_DOWN: key = EditKey::Down; return true;
    case SDLK_LEFT: key = EditKey::Left; return true;
    case SDLK_RIGHT: key = EditKey::Right; return true;
    case SDLK_PAGEDOWN: key = EditKey::RollUp; return true;
    case SDLK_PAGEUP: key = EditKey::RollDown; return true;
    case SDLK_INSERT: key = EditKey::Ins; return true;
    case SDLK_DELETE: key = EditKey::Del; return true;
    default: return false;
  }
}

// The number pad with Num Lock off acts as the editing keys printed on it.
bool keypad_editing_key(SDL_Keycode code, EditKey& key) {
  switch (code) {
    case SDLK_KP_8: key = EditKey::Up; return true;
    case SDLK_KP_2: key = EditKey::Down; return true;
    case SDLK_KP_4: key = EditKey::Left; return true;
    case SDLK_KP_6: key = EditKey::Right; return true;
    case SDLK_KP_3: key = EditKey::RollUp; return true;
    case SDLK_KP_9: key = EditKey::RollDown; return true;
    case SDLK_KP_0: key = EditKey::Ins; return true;
    case SDLK_KP_PERIOD: key = EditKey::Del; return true;
    default: return false;
  }
}

}  // namespace

KeyAction key_action(const SDL_Keysym& key) {
  EditKey e;
  if (editing_key(key.sym, e)) return edit(e);
  if (!(key.mod & KMOD_NUM) && keypad_editing_key(key.sym, e)) return edit(e);
  switch (key.sym) {
    case SDLK_RETURN:
    case SDLK_RETURN2:
    case SDLK_KP_ENTER: return bytes("\x0D");
    case SDLK_ESCAPE: return bytes("\x1B");
    case SDLK_BACKSPACE: return bytes("\x08");
    case SDLK_TAB: return bytes("\x09");
    default: break;
  }
  // CTRL with a letter sends its control code (CTRL+Y 19h clears a line being typed). With ALT
  // as well it is AltGr on many layouts, which types characters.
  bool ctrl = (key.mod & KMOD_CTRL) != 0;
  bool alt = (key.mod & KMOD_ALT) != 0;
  if (ctrl && !alt && key.sym >= SDLK_a && key.sym <= SDLK_z) {
    char code[2] = {static_cast<char>(key.sym - SDLK_a + 1), 0};
    return bytes(code);
  }
  return {};
}

WheelTurn wheel_turn(const SDL_MouseWheelEvent& wheel) {
  // SDL counts a notch away from the person as positive; a flipped wheel (natural scrolling)
  // reports the other sign.
  int away = wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -wheel.y : wheel.y;
  WheelTurn turn;
  turn.key = away > 0 ? EditKey::RollDown : EditKey::RollUp;
  turn.presses = std::min(away < 0 ? -away : away, WHEEL_MOST_PRESSES);
  return turn;
}

std::string text_input_bytes(const char* utf8) {
  std::string sjis;
  utf8_to_sjis(utf8, sjis, "");
  return sjis;
}

void apply(const KeyAction& action, Keyboard& keyboard) {
  switch (action.kind) {
    case KeyAction::Kind::Bytes: keyboard.type_bytes(action.bytes); break;
    case KeyAction::Kind::Edit: keyboard.press_edit_key(action.key); break;
    case KeyAction::Kind::None: break;
  }
}

}  // namespace soran
