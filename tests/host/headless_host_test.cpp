#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "host/headless/headless_host.h"
#include "text/sjis.h"
#include "text/system_text.h"

namespace soran {
namespace {

// Reads every byte the program would get by polling until the script has run dry.
std::string poll_all(HeadlessHost& host) {
  std::string got;
  host.set_checkpoint([](HeadlessHost& h, CheckpointReason) { h.end_run(); });
  try {
    for (;;) {
      uint8_t b = host.machine().dos_poll_char();
      if (b != 0) got += static_cast<char>(b);
    }
  } catch (const HostClosed&) {
  }
  return got;
}

// Puts a full-width character into text memory as the console writes it.
void put_full_width(TextMemory& text, int column, int row, uint8_t lead, uint8_t trail) {
  JisCode jis = sjis_to_jis(lead, trail);
  uint16_t left = static_cast<uint16_t>((jis.j1 - 0x20) + 0x100 * jis.j2);
  text.set_code(column, row, left);
  text.set_code(column + 1, row, static_cast<uint16_t>(left + 0x8000));
}

TEST(HeadlessHost, DeliversScriptedInputInOrderOnePieceAPoll) {
  HeadlessHost host;
  host.type("ab").type_text("日本ｱ").press(EditKey::Up);
  EXPECT_EQ(poll_all(host), std::string("ab") + sj("日本ｱ") + "\x0B");
}

TEST(HeadlessHost, InputMethodTextThatTheMachineCannotShowIsNotTyped) {
  HeadlessHost host;
  host.type_text("a\U0001F600b");
  EXPECT_EQ(poll_all(host), "ab");
}

TEST(HeadlessHost, EditKeysFollowTheDefinitionsInForceWhenDelivered) {
  HeadlessHost host;
  Keyboard& kb = host.machine().keyboard;
  kb.set_definition(0x15, "\xB3");
  host.press(EditKey::RollUp);
  EXPECT_EQ(static_cast<uint8_t>(host.machine().dos_wait_char()), 0xB3);
  kb.set_definition(0x15, "\x12");
  host.press(EditKey::RollUp);
  EXPECT_EQ(host.machine().dos_wait_char(), 0x12);
}

TEST(HeadlessHost, PollWithNothingDueReturnsZeroAndMovesTheClockByOneStep) {
  HeadlessHost host;
  host.pause(50).type("x");
  Machine& m = host.machine();
  int zeros = 0;
  while (m.dos_poll_char() == 0) ++zeros;
  EXPECT_EQ(zeros, 5);  // 50 ms in steps of 10 ms
  EXPECT_EQ(host.elapsed_ms(), 50);
}

TEST(HeadlessHost, WaitingJumpsTheClockToTheNextEvent) {
  HeadlessHost host;
  host.set_start(DateTime{2023, 12, 31, 0, 23, 59, 50, 0});
  host.pause(20'000).type("x").at(100'000).type("y");
  EXPECT_EQ(host.machine().dos_wait_char(), 'x');
  DateTime t = host.now();
  EXPECT_EQ(host.elapsed_ms(), 20'000);
  // Ten seconds before midnight plus twenty: the next year, a Monday.
  EXPECT_EQ(std::vector<int>({t.year, t.month, t.day, t.weekday, t.hour, t.minute, t.second}),
            std::vector<int>({2024, 1, 1, 1, 0, 0, 10}));
  EXPECT_EQ(host.machine().dos_wait_char(), 'y');
  EXPECT_EQ(host.elapsed_ms(), 100'000);
}

TEST(HeadlessHost, WaitForKeyCheckpointCanAddInputOrEndTheRun) {
  HeadlessHost host;
  std::vector<int64_t> seen;
  host.set_checkpoint([&](HeadlessHost& h, CheckpointReason why) {
    EXPECT_EQ(why, CheckpointReason::WaitForKey);
    seen.push_back(h.elapsed_ms());
    if (seen.size() == 1) {
      h.pause(300).type("k");
    } else {
      h.end_run();
    }
  });
  Machine& m = host.machine();
  EXPECT_EQ(m.dos_wait_char(), 'k');
  EXPECT_THROW(m.dos_wait_char(), HostClosed);
  EXPECT_EQ(seen, (std::vector<int64_t>{0, 300}));
  EXPECT_FALSE(host.ran_dry());
  EXPECT_THROW(m.dos_poll_char(), HostClosed);  // stays closed
}

TEST(HeadlessHost, WaitingWithNothingLeftEndsTheRunAsAClosedWindow) {
  HeadlessHost host;
  EXPECT_THROW(host.machine().dos_wait_char(), HostClosed);
  EXPECT_TRUE(host.closed());
  EXPECT_TRUE(host.ran_dry());
}

TEST(HeadlessHost, IdleCheckpointsComeOncePerIntervalAfterTheScriptRanDry) {
  HeadlessHost host;
  host.idle_checkpoint_ms = 500;
  host.type("a");
  std::vector<int64_t> seen;
  host.set_checkpoint([&](HeadlessHost& h, CheckpointReason why) {
    EXPECT_EQ(why, CheckpointReason::IdlePoll);
    seen.push_back(h.elapsed_ms());
    if (seen.size() == 3) h.end_run();
  });
  Machine& m = host.machine();
  try {
    for (;;) m.dos_poll_char();
  } catch (const HostClosed&) {
  }
  // 'a' is delivered at time 0; the script is dry from the first step on (10 ms).
  EXPECT_EQ(seen, (std::vector<int64_t>{510, 1010, 1510}));
}

TEST(HeadlessHost, EndlessPollingStopsAtTheVirtualTimeLimit) {
  HeadlessHost host;
  host.virtual_time_limit_ms = 60'000;
  host.set_checkpoint([](HeadlessHost&, CheckpointReason) {});
  EXPECT_THROW(
      for (;;) host.machine().dos_poll_char(), HostClosed);
  EXPECT_TRUE(host.hit_time_limit());
}

TEST(HeadlessHost, MouseButtonsReadAsTheDriverAnswers) {
  HeadlessHost host;
  // Each read lets the host deliver one event.
  host.click(MouseButton::Left)
      .mouse(MouseButton::Right, true)
      .mouse(MouseButton::Left, true)
      .mouse(MouseButton::Left, false);
  Machine& m = host.machine();
  EXPECT_EQ(m.mouse_driver(5), 1);  // a click between two reads still reads as down, once
  EXPECT_EQ(m.mouse_driver(5), 0);  // (right goes down here)
  EXPECT_EQ(m.mouse_driver(7), 1);  // held: down on every read (left goes down here)
  EXPECT_EQ(m.mouse_driver(7), 1);  // (left goes up here)
  EXPECT_EQ(m.mouse_driver(5), 1);  // pressed and released since the last read of the left
  EXPECT_EQ(m.mouse_driver(5), 0);
  m.mouse.present = false;
  EXPECT_EQ(m.mouse_driver(0), 0);
  EXPECT_EQ(m.mouse_driver(7), 0);
}

TEST(HeadlessHost, StandardOutputAndBellAreRecorded) {
  HeadlessHost host;
  host.machine().write_stdout("x\x1B[>1hy");
  host.machine().bell();
  EXPECT_EQ(host.standard_output_bytes(), "xy");
  EXPECT_FALSE(host.machine().function_key_line_shown);
  EXPECT_EQ(host.beeps(), 1);
}

TEST(HeadlessHost, RowTextReadsTheScreenAsAPersonWould) {
  HeadlessHost host;
  TextMemory& text = host.machine().text;
  const char* ascii = "A:\\X";
  for (int i = 0; ascii[i] != 0; ++i) text.set_code(i, 2, static_cast<uint8_t>(ascii[i]));
  put_full_width(text, 4, 2, 0x93, 0xFA);  // 日
  put_full_width(text, 6, 2, 0xEB, 0xD2);  // vertical 「
  put_full_width(text, 8, 2, 0xEB, 0xE5);  // vertical ． (no Unicode form)
  text.set_code(10, 2, 0x9C);
  text.set_code(11, 2, 0x95);
  text.set_code(12, 2, 0xB1);  // half-width ｱ
  // A right half whose left half was overwritten.
  put_full_width(text, 13, 2, 0x8C, 0xEA);
  text.set_code(13, 2, 'z');
  std::string row = host.row_text(3);
  EXPECT_EQ(row, "A:\\X日\uFE41．╭─ｱz" + std::string(66, ' '));
  EXPECT_EQ(host.row_text(1), std::string(80, ' '));
  EXPECT_EQ(host.cell(1, 3).code, 'A');
  EXPECT_EQ(host.attr(1, 3), 0xE1);
}

// A test machine has no disk until its test gives it one: nothing it does reaches the host's
// folders, whatever folder the test runs in.
TEST(HeadlessHostDisk, UntilATestGivesItFoldersTheMachineHasNoDiskThatIsReady) {
  HeadlessHost host;
  DosServices& dos = host.machine().dos;
  EXPECT_FALSE(dos.drive_ready(1));
  for (const char* path : {"SORAN.DAT", "A:\\TMP\\X.TXT", "\\ETC\\HOSTS"}) {
    EXPECT_EQ(dos.open_text(path, TextFile::Mode::Read), nullptr) << path;
    EXPECT_EQ(dos.open_text(path, TextFile::Mode::Write), nullptr) << path;
    EXPECT_EQ(dos.last_error(), DosError::NotReady) << path;
  }
  EXPECT_FALSE(dos.free_space(1).has_value());
}

}  // namespace
}  // namespace soran
