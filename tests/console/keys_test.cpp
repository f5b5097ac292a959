// Keys: the poll and the wait, the definitions of the editing keys and their save area.
#include <gtest/gtest.h>

#include "console/keys.h"
#include "console_fixture.h"

namespace soran::test {
namespace {

using Keys = ConsoleTest;

// What each editing key sends now.
std::string sent_by(Machine& m, EditKey key) {
  // The key puts its whole definition in the keyboard queue, so the loop reads until the queue is
  // empty; a definition may be several bytes long.
  m.keyboard.press_edit_key(key);
  std::string out;
  while (m.keyboard.has_key()) out += static_cast<char>(m.keyboard.take());
  return out;
}

TEST_F(Keys, PollGivesZeroAtOnceAndKeysInOrder) {
  EXPECT_EQ(poll_key(con), 0);
  host.type("a\x1B");
  EXPECT_EQ(poll_key(con), 'a');
  EXPECT_EQ(wait_key(con), ESC);
  EXPECT_EQ(poll_key(con), 0);
  // With the script used up, waiting throws instead of hanging the test.
  EXPECT_THROW(wait_key(con), HostClosed);  // nothing could ever come
  EXPECT_TRUE(host.ran_dry());
}

TEST_F(Keys, FullWidthCharacterTypedWhilePollingArrivesAsTwoBytes) {
  host.pause(100).type_text("漢");
  int empty_polls = 0;
  int first = 0;
  while ((first = poll_key(con)) == 0) ++empty_polls;
  // At least one poll must have returned 0 during the pause, which shows that polling does not
  // wait for the key.
  EXPECT_GT(empty_polls, 0);
  EXPECT_EQ(first, 0x8A);
  // The trail byte is there on the very next poll, so a caller can read both halves without an
  // empty poll between them.
  EXPECT_EQ(poll_key(con), 0xBF);
  EXPECT_EQ(poll_key(con), 0);
}

TEST_F(Keys, LeftArrowAndBackspaceAreTheSameOutsideLineInput) {
  EXPECT_EQ(sent_by(machine, EditKey::Left), std::string(1, static_cast<char>(LEFT)));
  // A caller outside line input cannot tell these two keys apart; line input can, because the
  // editing codes give the arrow a code of its own.
  EXPECT_EQ(LEFT, BS);
  EXPECT_EQ(sent_by(machine, EditKey::Up), "\x0B");
  EXPECT_EQ(sent_by(machine, EditKey::Right), "\x0C");
  EXPECT_EQ(sent_by(machine, EditKey::Down), "\x0A");
}

TEST_F(Keys, RollKeysGetTheProgramsSingleCodes) {
  assign_roll_keys(con);
  EXPECT_EQ(sent_by(machine, EditKey::RollUp), "\xB3");
  EXPECT_EQ(sent_by(machine, EditKey::RollDown), "\xBC");
  KeyDefinition d = get_key_definition(con, KEY_ROLL_UP);
  // A definition is six bytes, with the unused ones zero.
  EXPECT_EQ(d, (KeyDefinition{'\xB3', 0, 0, 0, 0, 0}));
}

TEST_F(Keys, EditCodesInForceAndThePreviousDefinitionsBack) {
  assign_roll_keys(con);
  // Eight bytes are given and ESC P x y z are kept, which leaves the sixth byte for the closing
  // zero.
  set_key_definition(con, KEY_INS, "\x1BPxyz123");  // cut to five bytes
  EXPECT_EQ(definition_text(get_key_definition(con, KEY_INS)), "\x1BPxyz");

  // INS and the roll keys were redefined before this call, so the restore below must bring back
  // those definitions and not the defaults.
  assign_edit_keys(con);
  EXPECT_TRUE(con.edit_keys().assigned);
  struct Case {
    EditKey key;
    int code;
  } cases[] = {
      {EditKey::RollUp, ED_ROLL_UP}, {EditKey::RollDown, ED_ROLL_DOWN}, {EditKey::Ins, ED_INS},
      {EditKey::Del, ED_DEL},        {EditKey::Up, ED_UP},              {EditKey::Left, ED_LEFT},
      {EditKey::Right, ED_RIGHT},    {EditKey::Down, ED_DOWN},
  };
  for (const Case& c : cases) EXPECT_EQ(sent_by(machine, c.key), std::string(1, static_cast<char>(c.code)));

  restore_edit_keys(con);
  EXPECT_FALSE(con.edit_keys().assigned);
  EXPECT_EQ(sent_by(machine, EditKey::RollUp), "\xB3");
  EXPECT_EQ(sent_by(machine, EditKey::RollDown), "\xBC");
  EXPECT_EQ(sent_by(machine, EditKey::Ins), "\x1BPxyz");
  // DEL and the arrows were not redefined before the editing codes, so they return to the codes
  // they had at the start.
  EXPECT_EQ(sent_by(machine, EditKey::Del), "\x7F");
  EXPECT_EQ(sent_by(machine, EditKey::Up), "\x0B");
  EXPECT_EQ(sent_by(machine, EditKey::Left), "\x08");
}

}  // namespace
}  // namespace soran::test
