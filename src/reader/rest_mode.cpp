#include "reader/rest_mode.h"

#include <string_view>

#include "console/console.h"
#include "console/keys.h"
#include "graphics/bitmap_frames.h"
#include "graphics/graphics.h"
#include "text/system_text.h"

namespace soran {

namespace {

// Where the sets of figures stand: the first frame of the set (standing; then two strides and
// the pose in which it speaks) and the height of its top edge.
struct RestFigureSet {
  int first_frame;
  int y;
};
constexpr RestFigureSet SET_A = {1, 202};   // walks to the right
constexpr RestFigureSet SET_B = {5, 150};   // walks to the right
constexpr RestFigureSet SET_C = {9, 190};   // walks to the left
constexpr RestFigureSet SET_D = {13, 165};  // walks to the left

constexpr int STAGE_COLOUR = 12;  // the stage, and the border of every figure
constexpr int STEP_PIXELS = 5;

constexpr ColorValue NOTICE_COLOUR = color::YELLOW | color::BLINK;
constexpr int NOTICE_COLUMN = 29;
constexpr int NOTICE_ROW = 20;
constexpr std::string_view NOTICE = "只今休憩中  STOP:AnyKey";

constexpr int BOTTOM_ROW = 25;
constexpr int BOTTOM_ROW_BLANKS = 36;  // the page line and the clock
constexpr int LINE_ROW = 12;  // the row of what the figures say
constexpr std::string_view WANT_TO_SEE = "見たいな";
constexpr std::string_view WANT_TO_SEE_ERASED = "　　　　";
constexpr std::string_view SHOW_ME = "見せて";
constexpr std::string_view SHOW_ME_ERASED = "　　　";

constexpr int STRIDES = 14;  // pairs of strides in every walk

// A box of the plane, border and inside, in one colour.
void fill_box(Graphics& graphics, int x1, int y1, int x2, int y2, int colour) {
  graphics.gr_line(x1, y1, x2, y2, colour, GR_FILLED_BOX, GR_FILL_GIVEN, colour);
}
void fill_plane(Graphics& graphics, int colour) {
  fill_box(graphics, 0, 0, PLANE_WIDTH - 1, PLANE_HEIGHT - 1, colour);
}

// The steps of a set, in the order of its frames.
enum class Pose { Standing = 0, Stride = 1, OtherStride = 2, Speaking = 3 };

struct Figure {
  RestFigureSet set;
  int x;
  int direction;  // +1 to the right, -1 to the left
};

// The two acts of the scene. Every operation that waits gives true when a key ended the wait:
// the scene then ends at once, wherever it stood.
class RestScene {
 public:
  explicit RestScene(Program& program) : program_(program), console_(program.console) {}

  // The puppy and the girl walk to the right and say "見たいな" twice.
  bool first_act() {
    fill_box(program_.graphics, 100, 100, 540, 300, STAGE_COLOUR);  // the last round's figures go
    Figure a{SET_A, 120, +1};
    Figure b{SET_B, 180, +1};
    if (walk_together(a, b)) return true;
    step(a, Pose::Standing);
    step(b, Pose::Standing);
    say(32, WANT_TO_SEE);
    if (tick()) return true;
    show(a, Pose::Speaking);
    show(b, Pose::Speaking);
    if (tick()) return true;
    say(32, WANT_TO_SEE_ERASED);
    if (walk_alone(b)) return true;
    step(b, Pose::Standing);
    if (walk_alone(a)) return true;
    step(a, Pose::Standing);
    if (tick()) return true;
    show(a, Pose::Speaking);
    show(b, Pose::Speaking);
    say(48, WANT_TO_SEE);
    if (tick()) return true;
    say(48, WANT_TO_SEE_ERASED);
    return false;
  }

  // The chick and the cat walk to the left and say "見せて" twice.
  bool second_act() {
    fill_plane(program_.graphics, STAGE_COLOUR);
    Figure c{SET_C, 420, -1};
    Figure d{SET_D, 475, -1};
    for (int column : {50, 32}) {
      if (walk_together(c, d)) return true;
      step(c, Pose::Standing);
      step(d, Pose::Standing);
      say(column, SHOW_ME);
      if (tick()) return true;
      show(c, Pose::Speaking);
      show(d, Pose::Speaking);
      if (tick()) return true;
      say(column, SHOW_ME_ERASED);
    }
    return false;
  }

 private:
  void show(const Figure& figure, Pose pose) {
    show_frame(program_.graphics, figure.set.first_frame + static_cast<int>(pose), figure.x, figure.set.y);
  }

  void step(Figure& figure, Pose pose) {
    figure.x += figure.direction * STEP_PIXELS;
    show(figure, pose);
  }

  void say(int column, std::string_view utf8) {
    console_.set_color(color::WHITE);
    console_.locate(column, LINE_ROW);
    console_.put_string(sj(utf8));
  }

  // Both figures stride together, one pair of strides per two ticks.
  bool walk_together(Figure& first, Figure& second) {
    for (int i = 0; i < STRIDES; ++i) {
      step(first, Pose::Stride);
      step(second, Pose::Stride);
      if (tick()) return true;
      step(first, Pose::OtherStride);
      step(second, Pose::OtherStride);
      if (tick()) return true;
    }
    return false;
  }

  // One figure strides on its own, one stride per tick.
  bool walk_alone(Figure& figure) {
    for (int i = 0; i < STRIDES; ++i) {
      step(figure, Pose::Stride);
      if (tick()) return true;
      step(figure, Pose::OtherStride);
      if (tick()) return true;
    }
    return false;
  }

  // The keyboard is polled until the second of the clock changes. A poll that finds nothing
  // lets the host sleep a little, so the wait costs almost no processor time.
  bool tick() {
    Machine& machine = console_.machine();
    const int second = machine.now().second;
    while (machine.now().second == second) {
      if (poll_key(console_) != 0) return true;
    }
    return false;
  }

  Program& program_;
  Console& console_;
};

}  // namespace

void rest_mode(Program& program) {
  fill_plane(program.graphics, STAGE_COLOUR);
  Console& console = program.console;
  console.set_color(NOTICE_COLOUR);
  console.locate(NOTICE_COLUMN, NOTICE_ROW);
  console.put_string(sj(NOTICE));

  RestScene scene(program);
  for (;;) {
    if (scene.first_act()) return;
    if (scene.second_act()) return;
  }
}

void rest_from_reading(Program& program) {
  Console& console = program.console;
  console.set_color(color::WHITE);
  console.clear_area();
  rest_mode(program);
  console.set_color(color::WHITE);
  console.clear_area();
  fill_plane(program.graphics, 0);
  console.locate(1, BOTTOM_ROW);
  console.put_spaces(BOTTOM_ROW_BLANKS);
}

}  // namespace soran
