// Any bytes as SORAN.DEF: loading never fails, keeps every field within its width, and a record
// saved from what was loaded reads back the same.
#include <stdlib.h>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "records/settings_file.h"
#include "work_folder.h"

namespace {

std::string fields(const soran::Settings& s) {
  return s.book_dir + "|" + s.source_ext + "|" + std::to_string(s.bg_red) + "," +
         std::to_string(s.bg_green) + "," + std::to_string(s.bg_blue) + "," +
         std::to_string(s.text_color) + "," + std::to_string(s.bg_style) + "," +
         std::to_string(s.auto_page_seconds) + "," + std::to_string(s.page_beep) + "," +
         std::to_string(s.to_full_width) + "," + std::to_string(s.to_kanji_numerals) + "," +
         std::to_string(s.skip_leading_spaces) + "," + std::to_string(s.break_rule);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& folder = soran::fuzz::work_folder();
  std::string path = folder + "/SORAN.DEF";
  FILE* f = std::fopen(path.c_str(), "wb");
  if (f == nullptr) abort();
  std::fwrite(data, 1, size, f);
  std::fclose(f);

  soran::DosServices dos(folder, {}, folder);
  soran::Settings settings;
  soran::load_settings(dos, settings);
  if (settings.book_dir.size() > soran::BOOK_DIR_WIDTH) abort();
  if (!settings.book_dir.empty() && settings.book_dir.back() != '\\') abort();
  if (settings.source_ext.empty() || settings.source_ext.size() > soran::SOURCE_EXT_WIDTH) abort();

  // A folder of more than 57 bytes no longer fits the 79-byte piece of its line.
  if (settings.book_dir.size() <= 57) {
    if (!soran::save_settings(dos, settings)) abort();
    soran::Settings again;
    soran::load_settings(dos, again);
    if (fields(again) != fields(settings)) abort();
  }
  return 0;
}
