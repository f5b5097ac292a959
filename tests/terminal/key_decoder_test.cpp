#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "host/terminal/terminal_keys.h"
#include "text/system_text.h"

namespace soran {
namespace {

using Kind = TerminalInput::Kind;

TerminalInput bytes(std::string b) { return TerminalInput{Kind::Bytes, std::move(b), EditKey::Up, false, false}; }
TerminalInput edit(EditKey k) { return TerminalInput{Kind::Edit, {}, k, false, false}; }
TerminalInput button(bool right, bool down, int column, int row) {
  return TerminalInput{Kind::Mouse, {}, EditKey::Up, right, down, column, row};
}

// Adds what one call decoded to what came before, typed text run together as one call gives it.
void append(std::vector<TerminalInput>& got, const std::vector<TerminalInput>& more) {
  for (const TerminalInput& input : more) {
    if (input.kind == Kind::Bytes && !got.empty() && got.back().kind == Kind::Bytes) {
      got.back().bytes += input.bytes;
    } else {
      got.push_back(input);
    }
  }
}

struct DecodeCase {
  const char* name;
  std::string sent;
  std::vector<TerminalInput> expected;
};

class KeyDecoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(KeyDecoding, GivesWhatTheMachineGets) {
  KeyDecoder decoder;
  std::vector<TerminalInput> got = decoder.feed(GetParam().sent);
  std::vector<TerminalInput> rest = decoder.flush();
  got.insert(got.end(), rest.begin(), rest.end());
  EXPECT_EQ(got, GetParam().expected) << GetParam().name;
  EXPECT_FALSE(decoder.pending());
}

INSTANTIATE_TEST_SUITE_P(
    Terminal, KeyDecoding,
    ::testing::Values(
        DecodeCase{"letters", "ab1", {bytes("ab1")}},
        DecodeCase{"arrows", "\x1B[A\x1B[B\x1B[C\x1B[D", {edit(EditKey::Up), edit(EditKey::Down), edit(EditKey::Right), edit(EditKey::Left)}},
        DecodeCase{"arrows_in_keypad_mode", "\x1BOA\x1BOD", {edit(EditKey::Up), edit(EditKey::Left)}},
        // Page Down is ROLL UP (onwards), Page Up is ROLL DOWN.
        DecodeCase{"pages_insert_delete", "\x1B[6~\x1B[5~\x1B[2~\x1B[3~",
                   {edit(EditKey::RollUp), edit(EditKey::RollDown), edit(EditKey::Ins), edit(EditKey::Del)}},
        DecodeCase{"return_backspace_tab_ctrl_y", "\r\x7F\x08\t\x19", {bytes("\r\x08\x08\t\x19")}},
        DecodeCase{"space_between_keys", "a \x1B[A ", {bytes("a "), edit(EditKey::Up), bytes(" ")}},
        DecodeCase{"japanese_text", "坊っちゃん", {bytes(sj("坊っちゃん"))}},
        DecodeCase{"half_width_katakana", "ｿﾗﾝ", {bytes("\xBF\xD7\xDD")}},
        DecodeCase{"character_without_shift_jis", "a\xF0\x9F\x98\x80" "b", {bytes("ab")}},
        DecodeCase{"not_utf8", "a\x80\xFF" "b", {bytes("ab")}},
        DecodeCase{"lone_escape", "\x1B", {bytes("\x1B")}},
        DecodeCase{"escape_before_a_key", "\x1Bx", {bytes("\x1Bx")}},
        DecodeCase{"sequences_without_a_key", "\x1B[1;5A\x1B[H\x1BOP\x1B[15~z", {bytes("z")}},
        DecodeCase{"sgr_mouse_left_click", "\x1B[<0;10;5M\x1B[<0;10;5m", {button(false, true, 10, 5), button(false, false, 10, 5)}},
        DecodeCase{"sgr_mouse_right_press", "\x1B[<2;80;25M", {button(true, true, 80, 25)}},
        DecodeCase{"sgr_mouse_far_cell", "\x1B[<0;300;120M", {button(false, true, 300, 120)}},
        // The wheel turns pages as the roll keys do (towards the person: ROLL UP); the middle
        // button and motion with a button held do nothing.
        DecodeCase{"sgr_mouse_wheel", "\x1B[<65;1;1M\x1B[<64;40;12M\x1B[<65;1;1m",
                   {edit(EditKey::RollUp), edit(EditKey::RollDown)}},
        DecodeCase{"sgr_mouse_middle_and_motion", "\x1B[<1;1;1M\x1B[<32;5;5M\x1B[<66;1;1M", {}},
        DecodeCase{"x10_mouse_wheel", "\x1B[Ma!!\x1B[M`!!", {edit(EditKey::RollUp), edit(EditKey::RollDown)}},
        DecodeCase{"x10_mouse_press_and_release", "\x1B[M !!\x1B[M#!!",
                   {button(false, true, 1, 1), button(false, false, 1, 1), button(true, false, 1, 1)}},
        // Columns and rows in one byte each, plus 32: here column 10 and row 5, and one past 223
        // that the byte cannot say.
        DecodeCase{"x10_mouse_place", "\x1B[M *%\x1B[M  %", {button(false, true, 10, 5), button(false, true, 0, 5)}},
        DecodeCase{"x10_mouse_right_press", "\x1B[M\"!!", {button(true, true, 1, 1)}}),
    [](const ::testing::TestParamInfo<DecodeCase>& info) { return std::string(info.param.name); });

TEST(KeyDecoder, KeepsACutSequenceUntilTheRestComes) {
  KeyDecoder decoder;
  EXPECT_TRUE(decoder.feed("x\x1B[").size() == 1);
  EXPECT_TRUE(decoder.pending());
  EXPECT_EQ(decoder.feed("6~"), std::vector<TerminalInput>{edit(EditKey::RollUp)});
  // A character cut in two by the reads.
  EXPECT_TRUE(decoder.feed("\xE5\x9D").empty());
  EXPECT_EQ(decoder.feed("\x8A"), std::vector<TerminalInput>{bytes(sj("坊"))});
  EXPECT_TRUE(decoder.feed("\x1B[<0;3").empty());
  EXPECT_EQ(decoder.feed(";4M"), std::vector<TerminalInput>{button(false, true, 3, 4)});
  EXPECT_FALSE(decoder.pending());
}

// A sequence that never ends (a megabyte of the digits of a mouse report, read by read) is not
// kept whole: what waits for the next read stays within the longest sequence, and none of the
// sequence reaches the program, up to its final byte.
TEST(KeyDecoder, HoldsNoMoreOfAnUnfinishedSequenceThanTheLongestOne) {
  for (std::string start : {"\x1B[<", "\x1B[", "\x1B[<0;"}) {
    KeyDecoder decoder;
    std::vector<TerminalInput> got = decoder.feed("a" + start);
    std::string digits(1000, '7');
    for (int read = 0; read < 1000; ++read) {
      append(got, decoder.feed(read % 2 == 0 ? digits : ";" + digits));
      ASSERT_LT(decoder.held(), KeyDecoder::LONGEST_SEQUENCE) << start << " after read " << read;
    }
    append(got, decoder.feed("Mb\x1B[A"));
    EXPECT_EQ(got, (std::vector<TerminalInput>{bytes("ab"), edit(EditKey::Up)})) << start;
    EXPECT_FALSE(decoder.pending());
  }
}

// Past the bound, a sequence is left out alike whether it came in one read or byte by byte;
// within it, a report is a report. A byte that cannot be part of a sequence ends the one left out.
TEST(KeyDecoder, DecidesAnOverlongSequenceTheSameHoweverItIsRead) {
  struct Case {
    std::string sent;
    std::vector<TerminalInput> expected;
  };
  std::string long_column(40, '1');
  const Case cases[] = {
      {"\x1B[<0;" + long_column + ";1Mx", {bytes("x")}},
      {"\x1B[<0;1;" + std::string(23, '0') + "1M", {button(false, true, 1, 1)}},  // 32 bytes: still a report
      {"\x1B[<0;1;" + std::string(24, '0') + "1Mw", {bytes("w")}},
      {"\x1B[1;" + long_column + "~y", {bytes("y")}},
      {"\x1B[" + long_column + "\rz", {bytes("\rz")}},
      {"\x1B[" + long_column + "\x1B[B", {edit(EditKey::Down)}},
  };
  for (const Case& c : cases) {
    KeyDecoder whole;
    std::vector<TerminalInput> at_once = whole.feed(c.sent);
    append(at_once, whole.flush());
    EXPECT_EQ(at_once, c.expected) << c.sent;
    KeyDecoder bytewise;
    std::vector<TerminalInput> one_by_one;
    for (char b : c.sent) append(one_by_one, bytewise.feed(std::string(1, b)));
    append(one_by_one, bytewise.flush());
    EXPECT_EQ(one_by_one, c.expected) << c.sent;
  }
}

TEST(KeyDecoder, TakesTheSequencesOfTheTerminalsDescription) {
  KeyDecoder decoder;
  decoder.add_sequence("\x1B[[E", EditKey::Ins);
  decoder.add_sequence("\x08", EditKey::Del);  // one byte: stays that byte
  EXPECT_EQ(decoder.feed("\x1B[[E\x08"), (std::vector<TerminalInput>{edit(EditKey::Ins), bytes("\x08")}));
  // Cut where it would already be a whole control sequence: still the key, once the rest comes.
  EXPECT_TRUE(decoder.feed("\x1B[[").empty());
  EXPECT_EQ(decoder.feed("E"), std::vector<TerminalInput>{edit(EditKey::Ins)});
}

TEST(KeyDecoder, EditingKeysSendTheDefinitionsInForce) {
  Keyboard keyboard;
  Mouse mouse;
  keyboard.set_definition(static_cast<int>(EditKey::RollUp), "\x1B" "X");
  for (const TerminalInput& input : KeyDecoder().feed("\x1B[6~q\x1B[<2;1;1M")) apply(input, keyboard, mouse);
  std::string got;
  while (keyboard.has_key()) got += static_cast<char>(keyboard.take());
  EXPECT_EQ(got, "\x1BXq");
  EXPECT_TRUE(mouse.read_right());
  EXPECT_FALSE(mouse.read_left());
}

}  // namespace
}  // namespace soran
