// The options of the `soran` command: a file to open first and the start-up folder beside the
// window's own options.
#include <gtest/gtest.h>
#include <string>
#include <vector>

#include "host/sdl/command_line.h"

namespace soran {
namespace {

using Action = CommandLine::Action;

// One accepted command line and what must come out of it; the name only labels a failure.
struct StartCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string file;
  std::string folder;
  bool user_folder;
};

// The cases pin down which words count as the file: the 3 after --scale belongs to that option,
// whereas --user-folder takes no value, so the path after it is the file to open.
TEST(CommandLine, FileAndStartUpFolder) {
  const std::vector<StartCase> cases = {
      {"nothing", {}, "", "", false},
      {"a file", {"novel.txt"}, "novel.txt", "", false},
      {"a file among options", {"--scale", "3", "BOOK.SRN", "--fullscreen"}, "BOOK.SRN", "", false},
      {"folder apart", {"--folder", "/tmp/x y", "a.txt"}, "a.txt", "/tmp/x y", false},
      {"folder joined", {"--folder=books"}, "", "books", false},
      {"user folder", {"--user-folder", "/home/a/b.txt"}, "/home/a/b.txt", "", true},
      {"a dash is a file", {"-"}, "-", "", false},
      {"after -- a file may begin with a dash", {"--", "--scale"}, "--scale", "", false},
  };
  for (const StartCase& c : cases) {
    CommandLine command = parse_command_line(c.arguments);
    EXPECT_EQ(command.action, Action::Run) << c.name << ": " << command.error;
    EXPECT_EQ(command.file, c.file) << c.name;
    EXPECT_EQ(command.folder, c.folder) << c.name;
    EXPECT_EQ(command.user_folder, c.user_folder) << c.name;
  }
  // The table doesn't look at window options, so this checks that the scale still arrives when a
  // file follows it.
  CommandLine scaled = parse_command_line({"--scale", "3", "BOOK.SRN"});
  EXPECT_EQ(scaled.window.scale, 3);
}

// Each message is matched as a part of the error, so the wording around it may change, but a line
// break in it may not appear. The two folder options are tried in both orders, since either may
// come second.
TEST(CommandLine, WrongStartsAreRefusedInOneLine) {
  const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
      {{"a.txt", "b.txt"}, "one file at a time"},
      {{"--folder"}, "--folder needs the folder"},
      {{"--folder="}, "--folder needs the folder"},
      {{"--folder", "x", "--user-folder"}, "give one"},
      {{"--user-folder", "--folder=x"}, "give one"},
      {{"--foldr", "x"}, "unknown option '--foldr'"},
  };
  for (const auto& [arguments, message] : cases) {
    CommandLine command = parse_command_line(arguments);
    EXPECT_EQ(command.action, Action::Error) << arguments[0];
    EXPECT_NE(command.error.find(message), std::string::npos) << command.error;
    EXPECT_EQ(command.error.find('\n'), std::string::npos) << command.error;
  }
}

// Tried with the file before the option and after it, so the result can't depend on which is met
// first.
TEST(CommandLine, HelpAndVersionWinOverAFile) {
  EXPECT_EQ(parse_command_line({"a.txt", "--help"}).action, Action::Help);
  EXPECT_EQ(parse_command_line({"--version", "a.txt"}).action, Action::Version);
  std::string help = help_text();
  // Samples of the help text, each looked up exactly as spelled: rewording the help can break this
  // test.
  for (const char* option : {"[FILE]", "UTF-8", "reader", "--folder DIR", "--user-folder",
                             "~/.local/share/soran", "F11", "wheel", "Ctrl+F"}) {
    EXPECT_NE(help.find(option), std::string::npos) << option;
  }
}

}  // namespace
}  // namespace soran
