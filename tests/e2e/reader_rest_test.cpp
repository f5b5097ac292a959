// Rest mode from the reader's function menu: the scene as it stands on the graphics plane tick
// by tick, the key that ends it, and the reader screen it gives back.
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>
#include <vector>

#include "graphics/bitmap_frames.h"
#include "host/render/frame_renderer.h"
#include "program/page_background.h"
#include "reader/button_bar.h"
#include "reader/reader_fixture.h"

namespace soran::test {
namespace {

constexpr char ENTER_REST[] = "\r\x0A\r";  // the menu opens on "中止"; one down wraps to "休憩"
constexpr char ROLL_UP_KEY[] = "\xB3";      // would turn the page if the reader got it
constexpr int CURSOR_HIDDEN = 1;           // the cursor mode that start-up sets
constexpr std::string_view NOTICE = "只今休憩中  STOP:AnyKey";  // on row 20 from column 29

// The sets of figures: the number of the first of their four frames, and the height at which
// they walk (the top edge of their frames).
struct FigureSet {
  int first_frame;
  int y;
};
constexpr FigureSet SET_A = {1, 202}, SET_B = {5, 150}, SET_C = {9, 190}, SET_D = {13, 165};
constexpr uint8_t STAGE = 12;  // the palette number of the stage, and of the figures' borders
constexpr int STEP = 5;

// A figure found whole on the plane: the step of its frame (1 standing, 2 and 3 the strides,
// 4 speaking) and its left edge.
struct Seen {
  int step = 0;
  int x = 0;
  friend bool operator==(const Seen&, const Seen&) = default;
};

// The pixels of a frame, those of the figure first, so that a search fails fast on the stage.
struct FramePixels {
  int width = 0;
  int height = 0;
  std::vector<std::tuple<int, int, uint8_t>> pixels;
};

FramePixels frame_pixels(int number) {
  const BitmapFrame frame = *bitmap_frame(number);
  FramePixels out{frame.width, frame.height, {}};
  for (bool figure : {true, false}) {
    for (int y = 0; y < frame.height; ++y) {
      for (int x = 0; x < frame.width; ++x) {
        const uint8_t p = frame.pixel(x, y);
        if ((p != STAGE) == figure) out.pixels.emplace_back(x, y, p);
      }
    }
  }
  return out;
}

// The pixels of frames 1 to 16, made once.
const std::vector<FramePixels>& rest_frame_pixels() {
  static const std::vector<FramePixels> frames = [] {
    std::vector<FramePixels> all;
    for (int number = 1; number <= 16; ++number) all.push_back(frame_pixels(number));
    return all;
  }();
  return frames;
}

bool stands_at(const GraphicsPlane& plane, const FramePixels& frame, int left, int top) {
  return std::ranges::all_of(frame.pixels, [&](const auto& p) {
    return plane.point(left + std::get<0>(p), top + std::get<1>(p)) == std::get<2>(p);
  });
}

// Where a figure of `set` stands whole at the set's height; nothing when none does. Two whole
// figures of one set at once are a fault of the scene.
std::optional<Seen> figure_on_plane(const GraphicsPlane& plane, FigureSet set) {
  std::vector<Seen> found;
  for (int step = 1; step <= 4; ++step) {
    const FramePixels& frame = rest_frame_pixels()[static_cast<size_t>(set.first_frame + step - 2)];
    for (int x = 0; x + frame.width <= PLANE_WIDTH; ++x) {
      if (stands_at(plane, frame, x, set.y)) found.push_back({step, x});
    }
  }
  EXPECT_LE(found.size(), 1u) << "set of frame " << set.first_frame << " stands twice";
  if (found.empty()) return std::nullopt;
  return found.front();
}

// What a person sees of the scene at one moment.
struct View {
  int64_t ms = 0;
  std::optional<Seen> a, b, c, d;
  std::string line;  // row 12, where the figures speak, as Shift-JIS: a byte per column
  int stray = 0;     // pixels of the plane that are neither the stage nor a figure seen
  bool same_scene(const View& o) const { return a == o.a && b == o.b && c == o.c && d == o.d && line == o.line; }
};

// What row 12 says, without its blanks (half-width and full-width spaces), as UTF-8.
std::string spoken(const View& v) {
  std::string said;
  for (size_t i = 0; i < v.line.size(); ++i) {
    if (v.line.compare(i, 2, "\x81\x40") == 0) {
      ++i;
    } else if (v.line[i] != ' ') {
      said += v.line[i];
    }
  }
  return sjis_to_utf8(said);
}

// The column at which `utf8` stands on row 12, 0 when it does not.
int column_of(const View& v, std::string_view utf8) {
  const size_t at = v.line.find(sj(utf8));
  return at == std::string::npos ? 0 : static_cast<int>(at) + 1;
}

// What the reader screen holds, to compare before and after rest mode.
struct ReaderScreen {
  std::string text;
  std::vector<uint8_t> attrs;
  std::vector<uint8_t> pixels;
  std::vector<uint16_t> palette;
};

// Whether the notice of rest mode stands on row 20.
bool resting(HeadlessHost& host) { return host.row_text(20).find(NOTICE) != std::string::npos; }

class RestMode : public ReaderTest {
 protected:
  void SetUp() override {
    ASSERT_EQ(convert("NOVEL.SRN", numbered_lines(95)), 5);
    program.state.selected_button = BUTTON_MENU;
    host.set_start(DateTime{2024, 5, 6, 1, 14, 30, 0, 0});
    program.console.set_cursor_mode(CURSOR_HIDDEN);  // as start-up leaves it
  }

  View look() {
    const GraphicsPlane& plane = host.machine().plane;
    View v{host.elapsed_ms(),
           figure_on_plane(plane, SET_A),
           figure_on_plane(plane, SET_B),
           figure_on_plane(plane, SET_C),
           figure_on_plane(plane, SET_D),
           program.console.read_screen_text(1, 12, 80)};
    struct Box {
      int left, top, right, bottom;  // right and bottom excluded
    };
    std::vector<Box> figures;
    for (const auto& [seen, set] : {std::pair{v.a, SET_A}, {v.b, SET_B}, {v.c, SET_C}, {v.d, SET_D}}) {
      if (!seen) continue;
      const BitmapFrame frame = *bitmap_frame(set.first_frame);
      figures.push_back({seen->x, set.y, seen->x + frame.width, set.y + frame.height});
    }
    auto on_a_figure = [&](int x, int y) {
      return std::ranges::any_of(figures, [&](const Box& b) { return x >= b.left && x < b.right && y >= b.top && y < b.bottom; });
    };
    for (int y = 0; y < PLANE_HEIGHT; ++y) {
      for (int x = 0; x < PLANE_WIDTH; ++x) {
        if (plane.point(x, y) != STAGE && !on_a_figure(x, y)) ++v.stray;
      }
    }
    return v;
  }

  ReaderScreen reader_screen() {
    ReaderScreen s{host.screen_text(), {}, host.machine().plane.pixels(), {}};
    for (int row = 1; row <= 25; ++row) {
      for (int column = 1; column <= 80; ++column) s.attrs.push_back(attr(column, row));
    }
    for (int e = 0; e < PALETTE_SIZE; ++e) s.palette.push_back(host.palette_entry(e));
    return s;
  }

  // Reads NOVEL.SRN from page 2 and, once the page is shown, enters rest mode. While it runs,
  // `watch` looks at every checkpoint (every `every_ms` of virtual time) until it gives true;
  // then ROLL_UP is pressed, which would turn the page were it not taken by rest mode. The
  // reader's screen is kept before rest mode and once it has ended; then the reader is left.
  void rest(int64_t every_ms, const std::function<bool(HeadlessHost&)>& watch) {
    program.state.book_path = "NOVEL.SRN";
    enum class Phase { Reading, Resting, Back, Leaving } phase = Phase::Reading;
    int64_t early_checkpoints = 0;
    host.set_checkpoint([&](HeadlessHost& h, CheckpointReason) {
      switch (phase) {
        case Phase::Reading:
          before = reader_screen();
          h.idle_checkpoint_ms = every_ms;
          h.type(ENTER_REST);
          phase = Phase::Resting;
          return;
        case Phase::Resting:
          // The reader may poll the mouse once more before it takes the keys; a scene that has
          // not begun within a second is a fault that the checks of the test then show.
          if (!resting(h) && ++early_checkpoints * every_ms < 1000) return;
          if (watch(h)) {
            h.type(ROLL_UP_KEY);
            phase = Phase::Back;
          }
          return;
        case Phase::Back:
          after = reader_screen();
          h.idle_checkpoint_ms = 1000;  // time for the reader to take the keys and leave
          h.type("\x08\r\r");  // to the quit button, and yes
          phase = Phase::Leaving;
          return;
        case Phase::Leaving:
          h.end_run();  // the reader did not end as it should have
          return;
      }
    });
    int result = WINDOW_CLOSED;
    try {
      result = run_reader(program, 2);
    } catch (const HostClosed&) {
    }
    host.set_checkpoint({});
    EXPECT_EQ(result, READER_QUIT);
    EXPECT_FALSE(host.hit_time_limit());
  }

  ReaderScreen before, after;
};

// Where a text starts on a row read by row_text: one byte per half-width column before it.
constexpr size_t at_column(int column) { return static_cast<size_t>(column - 1); }

// The notice on row 20, blinking yellow, and nothing else of the text screen.
::testing::AssertionResult only_the_notice(HeadlessHost& host) {
  for (int row = 1; row <= 25; ++row) {
    std::string text = host.row_text(row);
    if (row == 20) {
      if (text.find(NOTICE) != at_column(29)) {
        return ::testing::AssertionFailure() << "row 20 reads \"" << text << "\"";
      }
      if (host.attr(29, 20) != cell_attr(color::YELLOW | color::BLINK)) {
        return ::testing::AssertionFailure() << "the notice is not blinking yellow";
      }
      text.replace(at_column(29), NOTICE.size(), "");
    }
    if (text.find_first_not_of(' ') != std::string::npos) {
      return ::testing::AssertionFailure() << "row " << row << " reads \"" << text << "\"";
    }
  }
  return ::testing::AssertionSuccess();
}

class RestModeEnding : public RestMode, public ::testing::WithParamInterface<int> {};

TEST_P(RestModeEnding, AKeyInTheFirstTickEndsItAfterTheFirstTwoFramesAndThePageComesBack) {
  program.settings.bg_style = GetParam();
  program.settings.bg_red = 9;  // a paper colour that no frame's palette holds
  View first;
  bool notice_alone = false;
  size_t stage_pixels = 0;
  uint16_t stage_colour = 0;
  rest(10, [&](HeadlessHost& h) {
    first = look();
    notice_alone = only_the_notice(h);
    const std::vector<uint8_t>& pixels = h.machine().plane.pixels();
    stage_pixels = static_cast<size_t>(std::ranges::count(pixels, STAGE));
    stage_colour = h.palette_entry(STAGE);
    return true;
  });

  EXPECT_EQ(first.a, (Seen{2, 125}));
  EXPECT_EQ(first.b, (Seen{2, 185}));
  EXPECT_FALSE(first.c);
  EXPECT_FALSE(first.d);
  EXPECT_TRUE(notice_alone);
  // The stage covers the plane but for the two figures.
  EXPECT_GT(stage_pixels, static_cast<size_t>(PLANE_WIDTH * PLANE_HEIGHT - 41 * 21 - 66 * 76));
  EXPECT_EQ(stage_colour, 0xA00);

  // The key was taken by rest mode: the same page, the same background in the same style, the
  // page palette without a colour of the frames.
  EXPECT_EQ(program.settings.bg_style, GetParam());
  EXPECT_EQ(after.text, before.text);
  EXPECT_EQ(after.attrs, before.attrs);
  EXPECT_TRUE(after.pixels == before.pixels);
  std::vector<uint16_t> page_palette(STANDARD_PALETTE.begin(), STANDARD_PALETTE.end());
  page_palette[PAPER_ENTRY] = paper_colour(program.settings);
  EXPECT_EQ(before.palette, page_palette);
  EXPECT_EQ(after.palette, page_palette);
}

INSTANTIATE_TEST_SUITE_P(InBothStyles, RestModeEnding, ::testing::Values(BOOK_STYLE, MANUSCRIPT_STYLE),
                         [](const auto& info) { return info.param == BOOK_STYLE ? "Book" : "Manuscript"; });

// A key ends rest mode in the second act as in the first, and the page comes back.
TEST_F(RestMode, AKeyInTheSecondActEndsItToo) {
  bool second_act = false;
  rest(100, [&](HeadlessHost&) {
    const View v = look();
    second_act = v.c.has_value() && !v.a.has_value();
    return second_act;
  });
  EXPECT_TRUE(second_act);
  // The page as it was; the clock of the bottom line has gone on by a minute meanwhile.
  auto page_rows = [](const std::string& text) { return text.substr(0, text.rfind('\n', text.size() - 2)); };
  EXPECT_EQ(page_rows(after.text), page_rows(before.text));
  EXPECT_EQ(after.attrs, before.attrs);
  EXPECT_TRUE(after.pixels == before.pixels);
}

// The x of the views from `first` to `last` (inclusive) of one set, checked to move only in
// steps of 5 the set's way, and its strides to alternate.
::testing::AssertionResult walks(const std::vector<View>& views, size_t first, size_t last,
                                 std::optional<Seen> View::*set, int direction) {
  std::optional<Seen> previous;
  int last_stride = 0;
  for (size_t i = first; i <= last; ++i) {
    const std::optional<Seen>& seen = views[i].*set;
    if (!seen) return ::testing::AssertionFailure() << "not on the plane in view " << i;
    if (previous) {
      const int moved = seen->x - previous->x;
      if (moved != 0 && moved != direction * STEP) {
        return ::testing::AssertionFailure() << "moved by " << moved << " in view " << i;
      }
      if (moved != 0 && seen->step != 1) {
        if (seen->step == last_stride) return ::testing::AssertionFailure() << "the same stride twice in view " << i;
        last_stride = seen->step;
      }
    }
    previous = seen;
  }
  return ::testing::AssertionSuccess();
}

TEST_F(RestMode, TheFiguresWalkBothActsOneStepATickAndTheSceneBeginsAgain) {
  std::vector<View> views;
  bool notice_stays = true;
  // The frame as the window composes it, at a fixed moment so that the blinking stays still:
  // the lines composed again after each tick.
  FrameRenderer window_frame;
  std::vector<std::pair<int, int>> composed;
  const std::vector<size_t> screenshots = {0, 11, 28, 29, 45, 87, 100, 118, 147};
  rest(100, [&](HeadlessHost& h) {
    View v = look();
    if (!views.empty() && v.same_scene(views.back())) return false;
    views.push_back(v);
    window_frame.render(h.machine(), 0);
    composed.emplace_back(window_frame.changed_first_line(), window_frame.changed_last_line());
    notice_stays = notice_stays && h.row_text(20).find(NOTICE) == at_column(29);
    const auto shot = std::ranges::find(screenshots, views.size() - 1);
    if (shot != screenshots.end()) {
      const auto n = static_cast<int>(shot - screenshots.begin()) + 1;
      EXPECT_TRUE(h.save_png(build_dir() / ("rest-mode-0" + std::to_string(n) + ".png")));
    }
    // Stop once the puppy has taken its second stride of the next round.
    return views.size() > 90 && v.a == Seen{3, 130};
  });

  ASSERT_EQ(views.size(), 150u) << "88 ticks of the first act, 60 of the second, 2 of the next round";
  // One change of the scene per tick (the first tick began within a second).
  EXPECT_LE(views[1].ms - views[0].ms, 1000);
  for (size_t i = 2; i < views.size(); ++i) EXPECT_EQ(views[i].ms - views[i - 1].ms, 1000) << i;
  EXPECT_TRUE(notice_stays);
  // A figure that walks on leaves no trace behind it.
  for (size_t i = 0; i < views.size(); ++i) EXPECT_EQ(views[i].stray, 0) << "view " << i;

  // The first act: A and B walk right, speak at column 32 and then at column 48.
  constexpr size_t FIRST_ACT_END = 87, SECOND_ACT = 88, SECOND_ACT_END = 147, AGAIN = 148;
  EXPECT_EQ(views[0].a, (Seen{2, 125}));
  EXPECT_EQ(views[0].b, (Seen{2, 185}));
  EXPECT_TRUE(walks(views, 0, FIRST_ACT_END, &View::a, +1));
  EXPECT_TRUE(walks(views, 0, FIRST_ACT_END, &View::b, +1));
  EXPECT_EQ(views[FIRST_ACT_END].a, (Seen{4, 410}));
  EXPECT_EQ(views[FIRST_ACT_END].b, (Seen{4, 470}));
  for (size_t i = 0; i <= FIRST_ACT_END; ++i) EXPECT_FALSE(views[i].c || views[i].d) << i;

  // The second act: C and D walk left on a fresh stage, speak at column 50 and then at 32.
  for (size_t i = SECOND_ACT; i <= SECOND_ACT_END; ++i) EXPECT_FALSE(views[i].a || views[i].b) << i;
  EXPECT_EQ(views[SECOND_ACT].c, (Seen{2, 415}));
  EXPECT_EQ(views[SECOND_ACT].d, (Seen{2, 470}));
  EXPECT_TRUE(walks(views, SECOND_ACT, SECOND_ACT_END, &View::c, -1));
  EXPECT_TRUE(walks(views, SECOND_ACT, SECOND_ACT_END, &View::d, -1));
  EXPECT_EQ(views[SECOND_ACT_END].c, (Seen{4, 130}));
  EXPECT_EQ(views[SECOND_ACT_END].d, (Seen{4, 185}));

  // Every line, where it stands, with the figures that say it; it is gone two ticks later, the
  // last line of the first act when the second act begins.
  struct Line {
    size_t view;
    std::string text;
    int column;
    std::optional<Seen> View::*first_set;
    Seen first, second;
  };
  const std::vector<Line> lines = {
      {28, "見たいな", 32, &View::a, {1, 265}, {1, 325}},
      {87, "見たいな", 48, &View::a, {4, 410}, {4, 470}},
      {116, "見せて", 50, &View::c, {1, 275}, {1, 330}},
      {146, "見せて", 32, &View::c, {1, 130}, {1, 185}},
  };
  size_t spoken_views = 0;
  for (const View& v : views) spoken_views += !spoken(v).empty();
  EXPECT_EQ(spoken_views, 7u);  // each line stays for two ticks, but the last of the first act
  for (const Line& line : lines) {
    SCOPED_TRACE(line.text + " at column " + std::to_string(line.column));
    const View& v = views[line.view];
    EXPECT_EQ(column_of(v, line.text), line.column);
    EXPECT_EQ(spoken(v), line.text);
    EXPECT_EQ(spoken(views[line.view + 1]), line.view == FIRST_ACT_END ? "" : line.text);
    const bool first_pair = line.first_set == &View::a;
    EXPECT_EQ(first_pair ? v.a : v.c, line.first);
    EXPECT_EQ(first_pair ? v.b : v.d, line.second);
    EXPECT_EQ(spoken(views[line.view + 2]), "");
  }

  // After the first picture of the scene, a tick recomposes only the bands of text rows 10 to 15,
  // where the figures walk and speak: the stage painted anew over the stage changes nothing else.
  for (size_t i = 1; i < views.size(); ++i) {
    EXPECT_GE(composed[i].first, 9 * 16) << i;
    EXPECT_LE(composed[i].second, 15 * 16) << i;
  }

  // Then the first act again, from the start.
  EXPECT_EQ(views[AGAIN].a, (Seen{2, 125}));
  EXPECT_EQ(views[AGAIN].b, (Seen{2, 185}));
  EXPECT_FALSE(views[AGAIN].c || views[AGAIN].d);
}

}  // namespace
}  // namespace soran::test
