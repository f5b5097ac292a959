// UTF-8 turned into Shift-JIS (CP932) piece by piece, as a file is read: memory stays the same
// whatever the size of the text, and a character split between two pieces converts whole.
// Each stream has an iconv descriptor of its own, so streams in different threads do not meet.
#pragma once

#include <string>
#include <string_view>

namespace soran {

class SjisFromUtf8Stream {
 public:
  // Every character without a CP932 form, and every byte that is not UTF-8, becomes
  // `replacement`. A converter that the C library cannot open aborts, as `sj` does.
  explicit SjisFromUtf8Stream(std::string_view replacement);
  ~SjisFromUtf8Stream();
  SjisFromUtf8Stream(const SjisFromUtf8Stream&) = delete;
  SjisFromUtf8Stream& operator=(const SjisFromUtf8Stream&) = delete;

  // Appends to `out` the Shift-JIS form of `piece`; an unfinished sequence at its end waits for
  // the next piece.
  void feed(std::string_view piece, std::string& out);
  // After the last piece: a sequence left unfinished becomes the replacement.
  void finish(std::string& out);
  // No replacement was needed so far.
  bool clean() const { return clean_; }

 private:
  void convert(bool at_end, std::string& out);

  void* cd_;              // the iconv descriptor
  std::string pending_;   // bytes fed and not yet converted
  std::string replacement_;
  bool clean_ = true;
};

}  // namespace soran
