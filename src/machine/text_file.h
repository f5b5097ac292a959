// A file opened in MS-DOS text mode, on a host path: CR LF on disk and LF in memory. Reading
// drops every CR and ends at a 1Ah byte; a bounded line read behaves as `fgets` does, and the
// end-of-file flag as `feof` (set by the read that finds no more data). Writing turns LF into
// CR LF. Positions are byte offsets in the file as it lies on disk.
//
// The DOS file services (dos_*.h) resolve DOS paths to host paths and open these.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "machine/byte_buffer.h"

namespace soran {

// True when `host_path` is a regular file that can be opened for reading. It is looked at
// through an open that does not wait, so that a pipe or a device in its place (which would block
// a plain open, or give bytes for ever) cannot hang the caller. For readers that do not go
// through TextFile::open, which refuses such files itself.
bool is_readable_regular_file(const std::string& host_path);

// A descriptor of `host_path` open for reading (left in the mode that does not wait), or -1 when
// it cannot be opened or is not a regular file; for readers of a file's raw bytes.
int open_regular_file_for_reading(const std::string& host_path);

// Whether the regular files at two host paths hold the same bytes, read in pieces of bounded
// size; false when either cannot be read.
bool same_file_bytes(const std::string& a, const std::string& b);

class TextFile {
 public:
  // Read opens an existing file; Write creates or truncates, Append creates or extends, Create
  // makes a new file and fails when anything of that name is there already.
  enum class Mode { Read, Write, Append, Create };

  // Opens `host_path`; null when it cannot be opened (missing, no permission, or not a regular
  // file: a folder, a device or a pipe). A file opened for writing is never reached through a
  // symbolic link: a link in its place makes the open fail, so that nothing the program writes
  // lands in a file that is not its own.
  static std::unique_ptr<TextFile> open(const std::string& host_path, Mode mode);
  // Reads `fd`, a regular file open for reading (a scratch file that has no name, say), from its
  // start, and closes it in the end; null, with `fd` closed, when it is not a regular file.
  static std::unique_ptr<TextFile> read_descriptor(int fd);
  // Reads `bytes` as the file of those bytes would read (a text converted on its way in and
  // small enough to keep in memory): positions, seeks, the end and a 1Ah byte alike.
  static std::unique_ptr<TextFile> read_memory(ByteBuffer bytes);

  ~TextFile();
  TextFile(const TextFile&) = delete;
  TextFile& operator=(const TextFile&) = delete;

  // Reading. `gets` reads bytes up to and including the next LF, at most `max_bytes` of them,
  // into `line` (replacing its content); CRs are dropped and do not count. Returns false, with
  // `line` empty, when no byte could be read (the end of the text, or a read error), and then
  // sets the end-of-file flag; a read that meets the end after some bytes sets it too.
  bool gets(std::string& line, size_t max_bytes);
  int getc();  // the next byte (CRs dropped), or -1 at the end of the text
  // Copies the next bytes of the text into `into`, at most `max_bytes` of them, as `gets` reads
  // them but across line ends (for a reader that splits lines itself): CRs dropped and not
  // counted, the text ending at a 1Ah byte. Returns how many it copied, 0 when no byte could be
  // read; the end-of-file flag is set as by `gets`.
  size_t read_text(char* into, size_t max_bytes);
  // The next bytes as they lie on the disk, at most `max_bytes`: CRs kept, and a 1Ah byte is a
  // byte like any other, so that what follows the end of the text can be read too. False, with
  // `bytes` empty, at the end of the data or on a read error.
  bool read_bytes(std::string& bytes, size_t max_bytes);
  bool eof() const { return eof_; }
  bool error() const { return error_; }

  // Byte offset on disk of the next byte to be read or written, and a move there.
  int64_t tell() const;
  bool seek(int64_t offset);

  // Writing. LF becomes CR LF. Returns false once anything failed to be written.
  bool write(std::string_view bytes);
  bool put(char byte) { return write(std::string_view(&byte, 1)); }
  // Writes `bytes` as they are, LF not turned into CR LF (bytes copied from a file's disk form).
  bool write_bytes(std::string_view bytes);
  // Writes what is buffered; with `to_disk`, also asks the system to put it on the disk.
  bool flush(bool to_disk = false);
  // Flushes and closes; false when any write or the close failed. The destructor closes too.
  bool close();

  // The size of the file on disk in bytes.
  int64_t size() const;

  // Cuts a file open for writing back to `size` bytes and drops what is buffered, so that a
  // writer whose append failed part-way can leave the file as it found it.
  bool truncate(int64_t size);

  // From now on, the writes of a file open for writing are also started on their way to the disk
  // as they are made, a run of WRITE_BACK_BYTES at a time, without waiting for them: a file that
  // is flushed to the disk once complete then has most of it there already, written while the
  // program went on making the rest.
  static constexpr int64_t WRITE_BACK_BYTES = 512 * 1024;
  void write_back_as_written() { write_back_ = true; }

  // The file may grow by at most `bytes` more bytes from now on, as on a disk with that much
  // room left: a write beyond it puts what fits and fails.
  void limit_growth(uint64_t bytes) { growth_left_ = static_cast<int64_t>(bytes); }

  // At most `bytes` more bytes can be read from the disk from now on; the read after them fails
  // as a damaged disk or a lost connection would: error() is set and the text ends there.
  void limit_reading(uint64_t bytes);

 private:
  TextFile(int fd, Mode mode) : fd_(fd), mode_(mode) {}
  bool fill();  // refills the read buffer; false at the end of the data
  void make_write_room();
  void start_write_back();  // write_back_as_written: the run written since the last one
  void append_to_buffer(const char* bytes, size_t size);

  int fd_;
  Mode mode_;
  ByteBuffer buffer_;  // a chunk read is read into it without clearing it first
  size_t read_pos_ = 0;       // next unread byte of buffer_ (reading)
  int64_t buffer_start_ = 0;  // disk offset of buffer_[0] (reading)
  bool eof_ = false;
  bool ended_ = false;        // the text ended (end of data or a 1Ah byte)
  bool error_ = false;
  int64_t growth_left_ = -1;  // bytes the file may still grow by; -1 without a limit
  int64_t reading_left_ = -1; // bytes that can still be read from the disk; -1 without a limit
  bool write_back_ = false;       // write_back_as_written
  int64_t write_back_start_ = 0;  // where the writes not yet started to the disk begin
  bool in_memory_ = false;    // the whole text is in buffer_, with no file behind it
  bool memory_cut_ = false;   // a reading limit cut it: its end is a read error
  int64_t memory_size_ = 0;
  int64_t memory_beyond_ = 0;  // how far past the end of the text a seek went
};

}  // namespace soran
