// The two mouse buttons of the substitute machine, and where the left one last went down. There
// is no pointer on the screen: the program asks whether a button is down, and where a click
// landed, so that a click on a button or an item of a list works it.
#pragma once

#include <optional>

namespace soran {

// A place on the 640 x 400 screen, in pixels from its top-left corner.
struct MousePoint {
  int x = 0;
  int y = 0;
  friend bool operator==(const MousePoint&, const MousePoint&) = default;
};

class Mouse {
 public:
  bool present = true;  // whether the machine has a mouse driver at all

  // Host side: a button went down or up.
  void set_left(bool down);
  void set_right(bool down);
  // Host side: where the pointer is now, on the screen; none when it is off the screen or the
  // host cannot tell. A press of the left button takes the place where it went down.
  void set_position(std::optional<MousePoint> point) { position_ = point; }

  // Program side: whether the button is down. A press that went down and up again between two
  // reads still reads as down once, so a quick click is never lost.
  bool read_left();
  bool read_right();

  // Host side: whether a press has gone down that the program has not read yet.
  bool press_unseen() const { return left_.pressed_unseen || right_.pressed_unseen; }
  // Host side: whether a button the program last read as down has gone up since, unread. A
  // press that came now would read as the same one held, and the click would be lost in it.
  bool release_unseen() const { return left_.release_unseen() || right_.release_unseen(); }
  // Program side: whether the left button went down since it was last read.
  bool left_press_unseen() const { return left_.pressed_unseen; }
  // Program side: forgets a press of the left button that has not been read, one that came
  // while a screen that takes no clicks was shown.
  void forget_left_press() { left_.pressed_unseen = false; }
  // Program side: where the left button last went down; none when the host gave no place.
  std::optional<MousePoint> left_press_position() const { return left_press_; }

 private:
  struct Button {
    bool down = false;
    bool pressed_unseen = false;
    bool read_down = false;  // what the program read last
    void set(bool d) {
      if (d && !down) pressed_unseen = true;
      down = d;
    }
    bool read() {
      bool r = down || pressed_unseen;
      pressed_unseen = false;
      read_down = r;
      return r;
    }
    bool release_unseen() const { return read_down && !down; }
  };
  Button left_;
  Button right_;
  std::optional<MousePoint> position_;
  std::optional<MousePoint> left_press_;
};

inline void Mouse::set_left(bool down) {
  if (down && !left_.down) left_press_ = position_;
  left_.set(down);
}
inline void Mouse::set_right(bool down) { right_.set(down); }
inline bool Mouse::read_left() { return left_.read(); }
inline bool Mouse::read_right() { return right_.read(); }

}  // namespace soran
