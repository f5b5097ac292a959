// The two mouse buttons of the substitute machine. There is no pointer: the program only asks
// whether a button is down.
#pragma once

namespace soran {

class Mouse {
 public:
  bool present = true;  // whether the machine has a mouse driver at all

  // Host side: a button went down or up.
  void set_left(bool down);
  void set_right(bool down);

  // Program side: whether the button is down. A press that went down and up again between two
  // reads still reads as down once, so a quick click is never lost.
  bool read_left();
  bool read_right();

  // Host side: whether a press has gone down that the program has not read yet.
  bool press_unseen() const { return left_.pressed_unseen || right_.pressed_unseen; }

 private:
  struct Button {
    bool down = false;
    bool pressed_unseen = false;
    void set(bool d) {
      if (d && !down) pressed_unseen = true;
      down = d;
    }
    bool read() {
      bool r = down || pressed_unseen;
      pressed_unseen = false;
      return r;
    }
  };
  Button left_;
  Button right_;
};

inline void Mouse::set_left(bool down) { left_.set(down); }
inline void Mouse::set_right(bool down) { right_.set(down); }
inline bool Mouse::read_left() { return left_.read(); }
inline bool Mouse::read_right() { return right_.read(); }

}  // namespace soran
