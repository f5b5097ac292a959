#include "records/settings_file.h"

#include <array>
#include <string>

#include "machine/dos_names.h"
#include "machine/dos_paths.h"
#include "records/field_values.h"
#include "records/scratch_rewrite.h"
#include "text/sjis.h"
#include "text/system_text.h"

namespace soran {

namespace {

// One line of the file: its label (the text up to and including the equals sign) and the field
// it holds, a text or a number.
struct SettingLine {
  std::string_view label;
  std::string Settings::*text;
  int Settings::*number;
};

// In the order of the file, which is also the order in which they are looked up.
const std::array<SettingLine, 13> SETTING_LINES = {{
    {"縦ﾌｧｲﾙを置くﾃﾞｨﾚｸﾄﾘ  =", &Settings::book_dir, nullptr},
    {"元ﾌｧｲﾙの拡張子       =", &Settings::source_ext, nullptr},
    {"背景色( Red   0-15 ) =", nullptr, &Settings::bg_red},
    {"背景色( Green 0-15 ) =", nullptr, &Settings::bg_green},
    {"背景色( Blue  0-15 ) =", nullptr, &Settings::bg_blue},
    {"文字色(       0- 7 ) =", nullptr, &Settings::text_color},
    {"背景ｽﾀｲﾙ(本=0原稿=1) =", nullptr, &Settings::bg_style},
    {"自動改頁毎秒( 1-30 ) =", nullptr, &Settings::auto_page_seconds},
    {"BEEP音( ON=1 OFF=0 ) =", nullptr, &Settings::page_beep},
    {"半角文字を全角文字に変換 (ｽﾙ=1 ｼﾅｲ=0) =", nullptr, &Settings::to_full_width},
    {"ｱﾗﾋﾞｱ数字を漢数字に変換  (ｽﾙ=1 ｼﾅｲ=0) =", nullptr, &Settings::to_kanji_numerals},
    {"行頭の半全角ｽﾍﾟｰｽを無視  (ｽﾙ=1 ｼﾅｲ=0) =", nullptr, &Settings::skip_leading_spaces},
    {"改行条件の選択           ( A=1   B=0) =", nullptr, &Settings::break_rule},
}};

constexpr std::string_view RULE_LINE = "##########################";  // 26 number signs
constexpr std::string_view TITLE_LINE = "「そらん！」初期値定義ﾌｧｲﾙ";

// The value of `line` when it holds `label`: from the byte after the label to the line end.
bool value_after_label(std::string_view line, std::string_view label, std::string_view& value) {
  size_t at = line.find(label);
  if (at == std::string_view::npos) return false;
  value = line.substr(at + label.size());
  if (!value.empty() && value.back() == '\n') value.remove_suffix(1);
  return true;
}

bool ends_with_lone_lead_byte(std::string_view text) {
  size_t i = 0;
  size_t last = 0;
  while (i < text.size()) {
    last = i;
    i += sjis_char_length(text, i);
  }
  return !text.empty() && last + 1 == text.size() && is_sjis_lead(static_cast<uint8_t>(text[last]));
}

void apply_value(const SettingLine& line, std::string_view value, Settings& settings) {
  if (line.number != nullptr) {
    settings.*line.number = parse_decimal(value);
  } else if (line.text == &Settings::book_dir) {
    // A folder is used with a separator after it. The last character is looked at, not the
    // last byte: 表 (95h 5Ch) ends in the byte of a backslash but is no separator, and books
    // must go into that folder, not beside it.
    std::string dir = cut_to_width(value, BOOK_DIR_WIDTH);
    if (!dir.empty() && !ends_with_backslash(dir)) {
      // A lead byte left without its trail would take the backslash as its second byte.
      if (ends_with_lone_lead_byte(dir)) dir.pop_back();
      if (dir.size() == BOOK_DIR_WIDTH) dir = cut_to_width(dir, BOOK_DIR_WIDTH - 1);
      dir.push_back('\\');
    }
    settings.book_dir = std::move(dir);
  } else {
    settings.*line.text = cut_to_width(value, SOURCE_EXT_WIDTH);
  }
}

}  // namespace

bool save_settings(DosServices& dos, const Settings& settings) {
  return rewrite_through_scratch(dos, SETTINGS_FILE_NAME, [&](TextFile& out) {
                                   std::string text;
                                   text.append(RULE_LINE).append("\n");
                                   text.append(sj(TITLE_LINE)).append("\n");
                                   text.append(RULE_LINE).append("\n");
                                   for (const SettingLine& line : SETTING_LINES) {
                                     text.append(sj(line.label));
                                     if (line.number != nullptr) {
                                       text.append(std::to_string(settings.*line.number));
                                     } else {
                                       text.append(settings.*line.text);
                                     }
                                     text.append("\n");
                                   }
                                   return out.write(text);
                                 });
}

namespace {

// The chooser lists every file. Assigned as one character, not from the literal "*": g++ 12 at
// -O3 reports a false overlap in that assignment.
void set_every_file(Settings& settings) { settings.source_ext.assign(1, '*'); }

}  // namespace

void load_settings(DosServices& dos, Settings& settings) {
  auto file = dos.open_text(SETTINGS_FILE_NAME, TextFile::Mode::Read);
  if (!file) {
    settings.book_dir.clear();
    set_every_file(settings);
    save_settings(dos, settings);
    file = dos.open_text(SETTINGS_FILE_NAME, TextFile::Mode::Read);
    if (!file) return;
  }
  std::string piece;
  for (const SettingLine& line : SETTING_LINES) {
    const std::string& label = sj(line.label);
    file->seek(0);
    while (file->gets(piece, SETTINGS_PIECE_BYTES)) {
      std::string_view value;
      if (value_after_label(up_to_nul(piece), label, value)) apply_value(line, value, settings);
    }
    if (line.text == &Settings::source_ext && settings.source_ext.empty()) set_every_file(settings);
  }
}

}  // namespace soran
