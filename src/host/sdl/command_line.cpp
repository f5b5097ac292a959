/*
 * Turns the arguments into one CommandLine, read left to right in a single pass. Options fill in
 * the result as they come, while help, version and the first mistake end the pass at once with a
 * fresh result that carries nothing gathered before. So whichever of these comes first decides:
 * `--help --scale 0` shows the help, `--scale 0 --help` reports the scale. The one check between
 * options, of the two start-up folders, waits until all have been read.
 */
#include "host/sdl/command_line.h"

#include <charconv>
#include <optional>

namespace soran {

namespace {

// The error message and the help text spell out 1 to 16 themselves, so a new limit must be written
// there as well.
constexpr int MAX_SCALE = 16;

// The number must fill the whole text: "2x" stops before the end, "" and "+2" do not parse, and a
// number too large for int sets `ec`. `scale` is written only on success.
bool parse_scale(const std::string& text, int& scale) {
  int value = 0;
  auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size() || value < 1 || value > MAX_SCALE) return false;
  scale = value;
  return true;
}

CommandLine only(CommandLine::Action action) {
  CommandLine c;
  c.action = action;
  return c;
}

CommandLine failure(std::string message) {
  CommandLine c;
  c.action = CommandLine::Action::Error;
  c.error = std::move(message);
  return c;
}

}  // namespace

// An option that takes a value accepts it after `=` or as the next argument, which is taken
// whatever it looks like: `--folder --demo` starts in a folder named --demo. An option given twice
// keeps its last value.
CommandLine parse_command_line(const std::vector<std::string>& arguments) {
  CommandLine c;
  bool options_ended = false;  // after "--" every argument is a file name
  for (size_t i = 0; i < arguments.size(); ++i) {
    const std::string& a = arguments[i];
    // A lone "-" counts as a file name, and after "--" so does a name that starts with a dash.
    if (options_ended || a == "-" || !a.starts_with("-")) {
      if (!c.file.empty()) return failure("soran opens one file at a time, not '" + c.file + "' and '" + a + "'");
      c.file = a;
      continue;
    }
    if (a == "--") {
      options_ended = true;
    } else if (a == "--help" || a == "-h") {
      return only(CommandLine::Action::Help);
    } else if (a == "--version") {
      return only(CommandLine::Action::Version);
    } else if (a == "--user-folder") {
      c.user_folder = true;
    } else if (a == "--folder" || a.starts_with("--folder=")) {
      if (a == "--folder") {
        if (i + 1 == arguments.size()) return failure("--folder needs the folder to start in");
        // Stepping `i` here keeps the loop from reading the value again as a file name.
        c.folder = arguments[++i];
      } else {
        // 9 is the length of "--folder="; the other substr calls likewise skip their option's name
        // and its equals sign.
        c.folder = a.substr(9);
      }
      if (c.folder.empty()) return failure("--folder needs the folder to start in");
    } else if (a == "--fullscreen") {
      c.window.fullscreen = true;
    } else if (a == "--terminal") {
      c.terminal = true;
    } else if (a == "--demo") {
      // Unlike help and version, the demo does not end the pass, so options after it, such as the
      // scale, still count.
      c.action = CommandLine::Action::Demo;
    } else if (a == "--screenshots" || a.starts_with("--screenshots=")) {
      if (a == "--screenshots") {
        if (i + 1 == arguments.size()) return failure("--screenshots needs the folder to write them to");
        c.window.screenshot_dir = arguments[++i];
      } else {
        c.window.screenshot_dir = a.substr(14);
      }
      if (c.window.screenshot_dir.empty()) return failure("--screenshots needs the folder to write them to");
    } else if (a == "--face" || a.starts_with("--face=")) {
      // A missing name becomes an empty one and goes through the same lookup as a name that was
      // given.
      std::string name = a == "--face" ? (i + 1 < arguments.size() ? arguments[++i] : "") : a.substr(7);
      std::optional<FontFace> face = font_face_named(name);
      if (!face) return failure("--face takes gothic or mincho, not '" + name + "'");
      c.window.face = *face;
    } else if (a == "--scale" || a.starts_with("--scale=")) {
      std::string value;
      if (a == "--scale") {
        if (i + 1 == arguments.size()) return failure("--scale needs a number: the window is 640 x 400 times it");
        value = arguments[++i];
      } else {
        value = a.substr(8);
      }
      if (!parse_scale(value, c.window.scale)) {
        return failure("--scale takes a whole number from 1 to 16, not '" + value + "'");
      }
    } else {
      return failure("unknown option '" + a + "' (soran --help lists the options)");
    }
  }
  // Checked after the loop, so the order of the two options does not matter.
  if (c.user_folder && !c.folder.empty()) return failure("--folder and --user-folder name two start-up folders; give one");
  return c;
}

std::string help_text() {
  return "Usage: soran [OPTION]... [FILE]\n"
         "A reader that sets Japanese text vertically, as the two facing pages of a book.\n"
         "It starts in the current directory, where it keeps its settings and reading history.\n"
         "With FILE it opens a book (.SRN) at the page where reading stopped; any other FILE, a\n"
         "text in Shift-JIS or UTF-8, it converts into a book, after asking its title, and opens\n"
         "that book in the reader at page 1. Leaving the reader goes on to the main menu.\n"
         "\n"
         "  --folder DIR  start in DIR (made when missing) instead of the current directory\n"
         "  --user-folder\n"
         "                start in the user's data folder ($XDG_DATA_HOME/soran, by default\n"
         "                ~/.local/share/soran)\n"
         "  --scale N     show the 640 x 400 screen N times larger (1 to 16; by default the\n"
         "                largest whole scale at which the window fits the screen)\n"
         "  --fullscreen  use the whole screen: the largest picture of the screen's proportions,\n"
         "                at a whole scale where one fits, else filtered down from the next one\n"
         "  --face gothic|mincho\n"
         "                the face of the full-width characters: gothic (the default, the\n"
         "                machine's look) or mincho (the face of printed novels)\n"
         "  --screenshots DIR\n"
         "                F12 writes the screen as DIR/soran-001.png, -002, ... (640 x 400)\n"
         "  --terminal    read in this terminal (80 x 25 at least) instead of a window; the\n"
         "                default when there is no display but a terminal\n"
         "  --demo        show a sample screen of what the display can show (ESC ends it)\n"
         "  --help        show this help\n"
         "  --version     show the version\n"
         "\n"
         "Keys: Page Down is ROLL UP (onwards), Page Up is ROLL DOWN, as are the mouse wheel down\n"
         "and up; the mouse buttons turn pages; F11 switches full screen. In the reader / or Ctrl+F\n"
         "searches the book, n and N go to the next and the previous hit, c shows the contents and\n"
         "m every phrase and clipping of the book.\n";
}

}  // namespace soran
