/*
 * Checks that the command-line parser turns --face into the window's font face and refuses a
 * missing or unknown value with an error. Each argument list is parsed on its own, so no case
 * depends on another.
 */
#include <gtest/gtest.h>

#include "host/sdl/command_line.h"

namespace soran {
namespace {

TEST(FaceOption, ChoosesTheFaceOfTheFullWidthCharacters) {
  struct Case {
    std::vector<std::string> arguments;
    FontFace face;
  };
  // Without the option the face is Gothic; given twice, the last one wins.
  const Case cases[] = {
      {{}, FontFace::Gothic},
      {{"--face", "mincho"}, FontFace::Mincho},
      {{"--face=mincho", "--scale", "1"}, FontFace::Mincho},
      {{"--face", "mincho", "--face=gothic"}, FontFace::Gothic},
  };
  for (const Case& c : cases) {
    CommandLine line = parse_command_line(c.arguments);
    EXPECT_EQ(line.action, CommandLine::Action::Run) << line.error;
    EXPECT_EQ(line.window.face, c.face) << testing::PrintToString(c.arguments);
  }
  EXPECT_NE(help_text().find("--face gothic|mincho"), std::string::npos);
}

TEST(FaceOption, AnythingButGothicOrMinchoIsRefused) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--face"}, {"--face", "bold"}, {"--face="}, {"--face", "--scale", "2"}}) {
    CommandLine line = parse_command_line(arguments);
    EXPECT_EQ(line.action, CommandLine::Action::Error) << testing::PrintToString(arguments);
    // Found at position 0 means the message starts with this text; what follows the quote is left
    // open.
    EXPECT_EQ(line.error.rfind("--face takes gothic or mincho, not '", 0), 0u) << line.error;
  }
}

}  // namespace
}  // namespace soran
