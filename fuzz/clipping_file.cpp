// Any bytes as a book's clipping file: the viewer's line table stays within the file and in
// order, every line it reads fits its width; a clipping added keeps every byte that was there
// and adds exactly its own lines.
#include <stdlib.h>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <vector>

#include "records/clipping_file.h"
#include "work_folder.h"

namespace {

std::string file_bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

void check_viewer(soran::DosServices& dos, int64_t file_size) {
  auto file = dos.open_text("A:\\NOVEL.CUT", soran::TextFile::Mode::Read);
  if (!file) abort();
  std::vector<int64_t> starts = soran::index_clipping_lines(*file);
  if (starts.empty() || starts.size() > soran::CLIP_LINE_TABLE_SIZE) abort();
  for (size_t i = 0; i < starts.size(); ++i) {
    if (starts[i] < 0 || starts[i] > file_size || (i > 0 && starts[i] <= starts[i - 1])) abort();
    std::string line = soran::read_clipping_line(*file, starts[i]);
    if (line.size() > soran::CLIP_LINE_READ_BYTES || line.find('\n') != std::string::npos) abort();
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string& folder = soran::fuzz::work_folder();
  const std::string path = folder + "/NOVEL.CUT";
  const std::string input(reinterpret_cast<const char*>(data), size);
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(input.data(), static_cast<std::streamsize>(input.size()));
    if (!out) abort();
  }
  soran::DosServices dos(folder, {}, folder);
  check_viewer(dos, static_cast<int64_t>(size));

  // A clipping of columns taken from the input, 42 bytes each as the cutting makes them.
  std::vector<std::string> columns;
  for (size_t at = 0; at < size && columns.size() < 3; at += soran::CLIP_LINE_BYTES) {
    std::string column = input.substr(at, soran::CLIP_LINE_BYTES);
    for (char& c : column) c = c == '\n' || c == '\r' ? ' ' : c;
    column.resize(soran::CLIP_LINE_BYTES, ' ');
    columns.push_back(column);
  }
  const std::string clipping = soran::clipping_text(static_cast<int>(size % 2000), columns);
  std::string on_disk;
  for (char c : clipping) on_disk += c == '\n' ? std::string("\r\n") : std::string(1, c);
  if (soran::append_clipping(dos, "A:\\NOVEL.CUT", clipping) != soran::ClippingAppend::Appended) abort();
  if (file_bytes(path) != input + on_disk) abort();
  check_viewer(dos, static_cast<int64_t>(input.size() + on_disk.size()));
  return 0;
}
