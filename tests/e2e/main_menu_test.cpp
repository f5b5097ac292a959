// The whole program on the headless host, from start-up to the end: the opening screen, the
// main menu's selection with its moving and dozing picture, the credits, the settings file,
// and shutdown, looked at the way a person would.
#include <gtest/gtest.h>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/opening_screen.h"
#include "app/run_program.h"
#include "console/keys.h"
#include "graphics/bitmap_frames.h"
#include "host/headless/headless_host.h"
#include "host/render/frame_renderer.h"
#include "support/scripted_run.h"
#include "support/test_support.h"
#include "text/system_text.h"

namespace soran::test {
namespace {

constexpr DateTime WEDNESDAY_MORNING = {2024, 5, 1, 3, 10, 0, 0, 0};
const std::string MENU_DATE = "05月01日(水)";

uint8_t attr_of(ColorValue colour) { return static_cast<uint8_t>(color_to_attr(colour) & 0xFF); }

// One run of the program in a fresh start-up folder. Steps run at the checkpoints of the host
// (a step that gives false runs again at the next checkpoint); when none is left the test
// closes the window.
class MenuRun : public ScriptedRun {
 public:
  using MenuStep = std::function<bool(HeadlessHost&, CheckpointReason)>;

  explicit MenuRun(DateTime start = WEDNESDAY_MORNING, GraphicsHardware hardware = {})
      : ScriptedRun(StartFolder::Top, hardware, start) {}

  MenuRun& then(MenuStep step) {
    steps.push_back([this, step = std::move(step)] { return step(host, reason); });
    return *this;
  }
  // A step that types at the next checkpoint.
  MenuRun& then_type(std::string bytes) {
    return then([bytes](HeadlessHost& h, CheckpointReason) {
      h.type(bytes);
      return true;
    });
  }

  int run() { return run_waiting_steps([this] { return run_program(program); }, steps, &all_steps_ran); }
  std::filesystem::path settings_file() const { return dir / "SORAN.DEF"; }

  std::vector<WaitingStep> steps;
  bool all_steps_ran = false;
};

bool row_has_attr(const HeadlessHost& host, int row, int from, int to, uint8_t attr) {
  for (int column = from; column <= to; ++column) {
    if (host.attr(column, row) != attr) return false;
  }
  return true;
}

// The item whose row carries the highlight, or 0 when no row or several do.
int highlighted_item(const HeadlessHost& host) {
  int found = 0;
  for (int item = 1; item <= 4; ++item) {
    if (!row_has_attr(host, 16 + item, 51, 68, attr_of(0x26))) continue;
    if (found != 0) return 0;
    found = item;
  }
  return found;
}

bool menu_is_shown(const MenuRun& run) {
  return run.text(51, 17, 16) == "新規ファイル読書" && run.text(51, 20, 16) == "終　　　　　　了";
}

bool plane_shows(const HeadlessHost& host, int frame_number, int x0, int y0) {
  const BitmapFrame frame = *bitmap_frame(frame_number);
  for (int y = 0; y < frame.height; ++y) {
    for (int x = 0; x < frame.width; ++x) {
      if (host.machine().plane.point(x0 + x, y0 + y) != frame.pixel(x, y)) return false;
    }
  }
  return true;
}

bool palette_is(const HeadlessHost& host, int frame_number) {
  const BitmapFrame frame = *bitmap_frame(frame_number);
  for (int entry = 0; entry < PALETTE_SIZE; ++entry) {
    if (host.palette_entry(entry) != frame.palette[static_cast<size_t>(entry)]) return false;
  }
  return true;
}

std::filesystem::path screenshots() {
  const std::filesystem::path shots = build_dir() / "screenshots";
  std::filesystem::create_directories(shots);
  return shots;
}

// After shutdown: both screens blank, cursor and function-key line shown, graphics ended.
void expect_shut_down(MenuRun& run) {
  const Machine& machine = run.host.machine();
  EXPECT_TRUE(machine.function_key_line_shown);
  EXPECT_TRUE(machine.cursor.shown);
  EXPECT_FALSE(run.program.graphics.started());
  std::string blank;
  for (int row = 0; row < 25; ++row) blank += std::string(80, ' ') + "\n";
  EXPECT_EQ(run.host.screen_text(), blank);
  bool plane_clear = true;
  for (uint8_t pixel : machine.plane.pixels()) plane_clear = plane_clear && pixel == 0;
  EXPECT_TRUE(plane_clear);
}

TEST(MainMenu, OpeningScreenShowsTitlesDateAndMenu) {
  MenuRun run;
  run.then([&](HeadlessHost& h, CheckpointReason) {
    // Titles on the left-hand page, in their colours.
    EXPECT_EQ(run.text(15, 9, 20), "縦書き変換読書ソフト");
    EXPECT_TRUE(row_has_attr(h, 9, 15, 34, attr_of(color::WHITE)));
    EXPECT_EQ(run.text(21, 11, 8), "そらん！");
    EXPECT_TRUE(row_has_attr(h, 11, 21, 28, attr_of(color::YELLOW)));
    EXPECT_EQ(run.text(21, 12, 7), "Ver 2.2");
    EXPECT_TRUE(row_has_attr(h, 12, 21, 27, attr_of(color::WHITE)));
    EXPECT_EQ(run.text(15, 14, 19), "Presented by KOROMO");
    EXPECT_TRUE(row_has_attr(h, 14, 15, 33, attr_of(color::WHITE)));
    // The date on the right-hand page.
    EXPECT_EQ(run.text(54, 14, 12), MENU_DATE);
    EXPECT_TRUE(row_has_attr(h, 14, 54, 65, attr_of(color::WHITE)));
    // The menu window: a red band around the white body, the items at column 51.
    EXPECT_TRUE(row_has_attr(h, 16, 50, 69, attr_of(0x22)));
    EXPECT_TRUE(row_has_attr(h, 21, 50, 69, attr_of(0x22)));
    for (int row = 17; row <= 20; ++row) {
      EXPECT_EQ(h.attr(50, row), attr_of(0x22));
      EXPECT_EQ(h.attr(69, row), attr_of(0x22));
    }
    EXPECT_EQ(run.text(51, 18, 16), "既読ファイル読書");
    EXPECT_EQ(run.text(51, 19, 16), "環境＆変換等設定");
    EXPECT_TRUE(menu_is_shown(run)) << h.screen_text();
    EXPECT_EQ(highlighted_item(h), 1);
    EXPECT_TRUE(row_has_attr(h, 18, 51, 68, attr_of(0x27)));
    // The book's pages in fill entry 10, and the moving picture with its own palette.
    EXPECT_EQ(h.machine().plane.point(100, 300), 10);
    EXPECT_EQ(h.machine().plane.point(560, 330), 10);
    EXPECT_TRUE(plane_shows(h, MENU_PICTURE_A, MENU_PICTURE_X, MENU_PICTURE_A_Y) ||
                plane_shows(h, MENU_PICTURE_B, MENU_PICTURE_X, MENU_PICTURE_B_Y));
    EXPECT_TRUE(palette_is(h, MENU_PICTURE_A) || palette_is(h, MENU_PICTURE_B));
    EXPECT_EQ(run.program.state.mouse_present != 0, h.machine().mouse.present);

    EXPECT_TRUE(h.save_png(screenshots() / "main_menu.png"));
    return true;
  });
  run.then_type("\x0B\r");  // UP wraps from item 1 to item 4, which ends the program

  EXPECT_EQ(run.run(), EXIT_NORMAL);
  EXPECT_FALSE(run.closed_by_harness) << "item 4 ends the program by itself";
  expect_shut_down(run);
  // The roll keys keep the codes the program gave them.
  EXPECT_EQ(run.host.machine().keyboard.definition(KEY_ROLL_UP), "\xB3");
  EXPECT_EQ(run.host.machine().keyboard.definition(KEY_ROLL_DOWN), "\xBC");
}

TEST(MainMenu, ItemFourAtOnceEndsWithTheConsoleRestored) {
  MenuRun run;
  run.host.press(EditKey::Down).press(EditKey::Down).press(EditKey::Down).type("\r");
  EXPECT_EQ(run.run(), EXIT_NORMAL);
  EXPECT_FALSE(run.closed_by_harness);
  expect_shut_down(run);
}

TEST(MainMenu, ArrowsMoveTheHighlightAndWrapWhileOtherKeysAreIgnored) {
  struct Move {
    EditKey key;
    int item_after;
  };
  const std::vector<Move> moves = {
      {EditKey::Up, 4},   {EditKey::Up, 3},    {EditKey::Down, 4}, {EditKey::Down, 1},
      {EditKey::Right, 4}, {EditKey::Left, 1}, {EditKey::Left, 2},
  };
  MenuRun run;
  int expected = 1;
  for (const Move& move : moves) {
    run.then([&, move](HeadlessHost& h, CheckpointReason) {
      EXPECT_EQ(highlighted_item(h), expected);
      h.press(move.key);
      expected = move.item_after;
      return true;
    });
  }
  // ESC, a letter and a roll key leave the highlight where it is.
  for (std::string key : {std::string("\x1B"), std::string("a"), std::string("\xB3")}) {
    run.then([&, key](HeadlessHost& h, CheckpointReason) {
      EXPECT_EQ(highlighted_item(h), expected);
      EXPECT_TRUE(menu_is_shown(run));
      h.type(key);
      return true;
    });
  }
  run.then([&](HeadlessHost& h, CheckpointReason) {
    EXPECT_EQ(highlighted_item(h), 2);
    h.press(EditKey::Down).press(EditKey::Down).type("\r");
    return true;
  });
  EXPECT_EQ(run.run(), EXIT_NORMAL);
  EXPECT_FALSE(run.closed_by_harness);
  EXPECT_TRUE(run.all_steps_ran);
}

TEST(MainMenu, DozesAfterTwentyQuietSecondsAndWakesOnlyOnCrOrAnArrow) {
  const std::string presenter = "Presented by KOROMO";
  MenuRun run;
  run.host.idle_checkpoint_ms = 500;
  int64_t last_key_ms = 0;
  auto sleeping = [&](const HeadlessHost& h) {
    const uint8_t blinking_white = attr_of(color::WHITE | color::BLINK);
    return run.text(58, 10, 1) == "z" && run.text(60, 9, 1) == "z" && run.text(62, 8, 1) == "Z" &&
           h.attr(58, 10) == blinking_white && h.attr(60, 9) == blinking_white && h.attr(62, 8) == blinking_white;
  };
  run.then([&](HeadlessHost& h, CheckpointReason) {
    h.press(EditKey::Up);  // to item 4
    last_key_ms = h.elapsed_ms();
    return true;
  });
  run.then([&](HeadlessHost& h, CheckpointReason reason) {
    if (reason != CheckpointReason::WaitForKey) {
      EXPECT_FALSE(sleeping(h)) << "at " << h.elapsed_ms() << " ms";
      return false;
    }
    // About 20 seconds after the last key (ten passes of two seconds, the first of them cut
    // short by the second already running): the sleeping picture with its palette, and the
    // blinking letters.
    EXPECT_GE(h.elapsed_ms() - last_key_ms, 19000);
    EXPECT_LE(h.elapsed_ms() - last_key_ms, 22000);
    EXPECT_TRUE(sleeping(h)) << h.screen_text();
    EXPECT_TRUE(plane_shows(h, DOZE_PICTURE, DOZE_PICTURE_X, DOZE_PICTURE_Y));
    EXPECT_TRUE(palette_is(h, DOZE_PICTURE));
    EXPECT_EQ(highlighted_item(h), 4);
    EXPECT_TRUE(h.save_png(screenshots() / "main_menu_doze.png"));
    h.type("Q");
    return true;
  });
  run.then([&](HeadlessHost& h, CheckpointReason reason) {
    // "Q" did not wake it, and the credits wait for the menu.
    EXPECT_EQ(reason, CheckpointReason::WaitForKey);
    EXPECT_TRUE(sleeping(h));
    EXPECT_EQ(run.text(15, 14, 19), presenter);
    h.press(EditKey::Down);
    return true;
  });
  run.then([&](HeadlessHost& h, CheckpointReason reason) {
    // The arrow that woke it moved the highlight; the letters and the picture are gone.
    EXPECT_EQ(reason, CheckpointReason::IdlePoll);
    EXPECT_EQ(highlighted_item(h), 1);
    for (int row : {8, 9, 10}) EXPECT_EQ(run.text(58, row, 5), "     ") << h.screen_text();
    EXPECT_EQ(h.machine().plane.point(DOZE_PICTURE_X, DOZE_AREA_BOTTOM), MENU_PAGE_FILL);
    EXPECT_EQ(h.machine().plane.point(DOZE_AREA_RIGHT, DOZE_PICTURE_Y), MENU_PAGE_FILL);
    EXPECT_FALSE(plane_shows(h, DOZE_PICTURE, DOZE_PICTURE_X, DOZE_PICTURE_Y));
    h.press(EditKey::Up);  // back to item 4
    return true;
  });
  run.then([&](HeadlessHost& h, CheckpointReason reason) {
    if (reason != CheckpointReason::WaitForKey) return false;
    EXPECT_TRUE(sleeping(h));
    h.type("\r");  // wakes it and chooses item 4 at once
    return true;
  });
  EXPECT_EQ(run.run(), EXIT_NORMAL);
  EXPECT_FALSE(run.closed_by_harness);
  EXPECT_TRUE(run.all_steps_ran);
}

TEST(MainMenu, WhileTheMenuWaitsOnlyTheMovingPictureIsDrawnAgain) {
  // Each picture loads its palette, the same colours every time: that must not make the whole
  // frame be composed again once a second. What changes lies between the top of the picture
  // and the end of the highlighted item's row (row 17), which every pass colours again.
  const int first_line = MENU_PICTURE_A_Y / 16 * 16;
  const int last_line = 17 * 16;
  MenuRun run;
  run.host.idle_checkpoint_ms = 100;
  FrameRenderer renderer;
  int redraws = 0;
  run.then([&](HeadlessHost& h, CheckpointReason) {
    renderer.render(h.machine(), h.elapsed_ms());
    return true;
  });
  run.then([&](HeadlessHost& h, CheckpointReason) {
    if (renderer.render(h.machine(), h.elapsed_ms())) {
      ++redraws;
      EXPECT_GE(renderer.changed_first_line(), first_line) << "at " << h.elapsed_ms() << " ms";
      EXPECT_LE(renderer.changed_last_line(), last_line) << "at " << h.elapsed_ms() << " ms";
    }
    if (h.elapsed_ms() < 6000) return false;
    h.type("\x0B\r");
    return true;
  });
  EXPECT_EQ(run.run(), EXIT_NORMAL);
  EXPECT_GE(redraws, 4) << "the picture moves once a second";
}

TEST(MainMenu, QShowsTheCreditsOverThePresenterLineUntilTheScreenIsRebuilt) {
  MenuRun run;
  run.then_type("q");
  run.then([&](HeadlessHost& h, CheckpointReason) {
    EXPECT_EQ(h.row_text(14).find("Presented by"), std::string::npos);
    for (int row = 14; row <= 17; ++row) {
      const std::string line = run.text(15, row, row == 14 ? 19 : 21);
      // Two spaces, a label of two full-width characters, three spaces, the value, two spaces.
      EXPECT_EQ(line.substr(0, 2), "  ") << line;
      EXPECT_EQ(line.substr(line.size() - 2), "  ") << line;
      EXPECT_NE(line.substr(2, 6).find_first_not_of(' '), std::string::npos) << line;
      EXPECT_TRUE(row_has_attr(h, row, 15, 14 + (row == 14 ? 19 : 21), attr_of(color::WHITE)));
    }
    EXPECT_TRUE(menu_is_shown(run));
    EXPECT_TRUE(h.save_png(screenshots() / "main_menu_credits.png"));
    h.type("Q");  // a second time changes nothing
    return true;
  });
  run.then([&](HeadlessHost& h, CheckpointReason) {
    EXPECT_EQ(h.row_text(14).find("Presented by"), std::string::npos);
    h.type("\x0B\r");
    return true;
  });
  EXPECT_EQ(run.run(), EXIT_NORMAL);
  EXPECT_FALSE(run.closed_by_harness);
}

TEST(MainMenu, NewFileOpensTheChooserOnADarkPanelAndComesBackToARebuiltMenu) {
  MenuRun run;
  run.then_type("\r");
  run.then([&](HeadlessHost& h, CheckpointReason) {
    // The right-hand page is a dark panel with a yellow edge, the date and the menu are gone.
    const GraphicsPlane& plane = h.machine().plane;
    EXPECT_EQ(plane.point(355, 200), 6);
    EXPECT_EQ(plane.point(580, 300), 6);
    EXPECT_EQ(plane.point(470, 345), 0);
    EXPECT_EQ(plane.point(100, 300), 10) << "the left-hand page stays";
    EXPECT_FALSE(menu_is_shown(run));
    EXPECT_EQ(run.text(54, 14, 12), std::string(12, ' ')) << h.screen_text();
    h.type("\x1B");  // leaves the chooser
    return true;
  });
  run.then([&](HeadlessHost& h, CheckpointReason) {
    EXPECT_TRUE(menu_is_shown(run));
    EXPECT_EQ(highlighted_item(h), 1);
    EXPECT_EQ(run.text(54, 14, 12), MENU_DATE);
    EXPECT_EQ(h.machine().plane.point(470, 345), 10);
    h.type("\x0B\r");
    return true;
  });
  EXPECT_EQ(run.run(), EXIT_NORMAL);
  EXPECT_FALSE(run.closed_by_harness);
}

TEST(MainMenu, DateStaysThatOfTheMomentTheScreenWasBuilt) {
  MenuRun run({2024, 4, 30, 2, 23, 59, 57, 0});
  run.then([&](HeadlessHost& h, CheckpointReason) {
    if (h.elapsed_ms() < 5000) return false;  // past midnight now
    EXPECT_EQ(h.now().day, 1);
    EXPECT_EQ(run.text(54, 14, 12), "04月30日(火)");
    h.type("\x0B\r");
    return true;
  });
  EXPECT_EQ(run.run(), EXIT_NORMAL);
  EXPECT_FALSE(run.closed_by_harness);
}

TEST(MainMenu, SettingsFileIsCreatedOnTheFirstPassAndReadOnEveryPass) {
  MenuRun run;
  ASSERT_FALSE(std::filesystem::exists(run.settings_file()));
  run.then([&](HeadlessHost& h, CheckpointReason) {
    const std::string written = read_file(run.settings_file());
    EXPECT_EQ(written.substr(0, 28), std::string(26, '#') + "\r\n");
    EXPECT_NE(written.find(sj("背景色( Red   0-15 ) =15\r\n")), std::string::npos);
    EXPECT_EQ(run.program.settings.bg_red, 15);
    // A change made on disk while the menu is shown...
    std::string changed = written;
    changed.replace(changed.find(sj("背景色( Red   0-15 ) =15")), sj("背景色( Red   0-15 ) =15").size(),
                    sj("背景色( Red   0-15 ) =3"));
    changed += sj("縦ﾌｧｲﾙを置くﾃﾞｨﾚｸﾄﾘ  =C:\\BOOKS") + "\r\n";
    write_file(run.settings_file(), changed);
    EXPECT_EQ(run.program.settings.bg_red, 15);
    h.type("\r");  // item 1, and back to the menu
    return true;
  });
  run.then([&](HeadlessHost& h, CheckpointReason reason) {
    if (reason == CheckpointReason::WaitForKey || !menu_is_shown(run)) {
      h.type("\x1B");  // leave whatever the item shows
      return false;
    }
    // ...is picked up by the next pass.
    EXPECT_EQ(run.program.settings.bg_red, 3);
    EXPECT_EQ(run.program.settings.book_dir, "C:\\BOOKS\\");
    h.type("\x0B\r");
    return true;
  });
  EXPECT_EQ(run.run(), EXIT_NORMAL);
  EXPECT_FALSE(run.closed_by_harness);
}

TEST(MainMenu, WithoutMemoryForGraphicsSaysSoAndEndsWith255) {
  GraphicsHardware small;
  small.free_memory = GRAPHICS_WORK_AREA_BASE;  // less than the work area with its scratch
  MenuRun run(WEDNESDAY_MORNING, small);
  EXPECT_EQ(run.run(), EXIT_NO_MEMORY);
  EXPECT_EQ(run.host.standard_output_bytes(), sj("ﾒﾓﾘ不足で実行出来ません！\n"));
  EXPECT_TRUE(run.host.machine().function_key_line_shown);
  EXPECT_TRUE(run.host.machine().cursor.shown);
  EXPECT_FALSE(std::filesystem::exists(run.settings_file())) << "the menu never ran";
}

TEST(MainMenu, ClosingTheWindowEndsAsAtANormalEnd) {
  MenuRun run;
  run.host.machine().mouse.present = false;  // no mouse is no error either
  run.then([&](HeadlessHost&, CheckpointReason) {
    EXPECT_EQ(run.program.state.mouse_present, 0);
    EXPECT_TRUE(menu_is_shown(run));
    return true;
  });
  // The next checkpoint closes the window.
  EXPECT_EQ(run.run(), EXIT_NORMAL);
  EXPECT_TRUE(run.closed_by_harness);
  expect_shut_down(run);
}

}  // namespace
}  // namespace soran::test
