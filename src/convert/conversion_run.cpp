#include "convert/conversion_run.h"

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>

#include "book/book_file.h"
#include "book/book_path.h"
#include "book/book_writer.h"
#include "book/source_encoding.h"
#include "console/keys.h"
#include "console/line_input.h"
#include "console/window.h"
#include "convert/notation_question.h"
#include "machine/dos_paths.h"
#include "program/drive_check.h"
#include "program/panel.h"
#include "program/saved_files.h"
#include "reader/reader_loop.h"
#include "records/annotation_file.h"
#include "records/companion_files.h"
#include "records/history_file.h"
#include "text/system_text.h"

namespace soran {

namespace {

constexpr int PROGRESS_COLUMN = 52;
constexpr uint64_t SPACE_FACTOR = 3;  // free space needed per byte of source

void report_unreadable(Program& program) {
  report_in_panel(program.console, {{11, "ファイル読込ができません"}, {13, PRESS_ANY_KEY}});
}

void report_unwritable(Program& program) {
  report_in_panel(program.console, {{11, "ファイル書込ができません"}, {13, PRESS_ANY_KEY}});
}

// True when the file at `path` is the source itself (a book chosen as the source, with
// `book_dir` its own folder): writing it would destroy the text being read.
bool is_source(DosServices& dos, const std::string& source_host, std::string_view path) {
  std::optional<std::string> host = dos.host_path(path);
  if (!host) return false;
  std::error_code ec;
  return std::filesystem::equivalent(source_host, *host, ec);
}

void show_remaining(Console& con, uint64_t source_size, uint32_t progress_count) {
  uint64_t left = source_size > progress_count ? source_size - progress_count : 0;
  con.print_at(PROGRESS_COLUMN, 14, "%10lu", left);
}

}  // namespace

bool enter_title(Program& program) {
  Console& con = program.console;
  clear_panel(con);
  con.print_at(PANEL_TEXT_COLUMN, 12, "%s", sj("タイトルを入れてください"));
  con.print_at(PANEL_TEXT_COLUMN, 13, "%s", sj("中止はリターンキーのみ"));
  draw_box(con, 46, 15, 72, 17);
  con.set_cursor_mode(Console::CURSOR_SHOWN);
  program.state.book_title.clear();
  input_line(con, program.state.book_title, static_cast<int>(TITLE_INPUT_BYTES), 47, 16, 71, 16, 0);
  con.set_cursor_mode(Console::CURSOR_HIDDEN);
  con.clear_rect(46, 4, 74, 22);
  return !program.state.book_title.empty();
}

int convert_book(Program& program) {
  Console& con = program.console;
  DosServices& dos = program.machine.dos;
  ProgramState& state = program.state;
  clear_panel(con);

  std::optional<std::string> source_host = dos.host_path(state.source_path);
  SourceText source = source_host ? open_source_text(*source_host) : SourceText{};
  if (!source.file) {
    report_unreadable(program);
    return 0;
  }
  dos.apply_simulations(drive_of_path(state.source_path), *source.file, TextFile::Mode::Read);
  TextAnnotations annotations;
  if (!offer_notation_tidying(program, source.file, source.size, &annotations)) return 0;

  // Only the file name gives the book its name, so a source deep in a folder tree that the
  // 80 bytes of a path split cannot reach still names its book right.
  std::string_view source_name =
      std::string_view(state.source_path).substr(dos_last_name_start(state.source_path));
  std::optional<std::string> book_path = book_file_path(program.settings.book_dir, source_name);
  if (!book_path) {
    report_unwritable(program);
    return 0;
  }
  state.book_path = *book_path;

  // The drive that the book goes to, or 0 (the current drive) when its path names none.
  int drive = drive_of_path(state.book_path);
  if (drive != 0 && !drive_is_ready(program, drive)) {
    show_drive_not_ready(program, drive);
    return 0;
  }

  // Reckoned in 64 bits so that a source of more than 1.4 GB cannot wrap the need round to a
  // small number.
  uint64_t needed = SPACE_FACTOR * source.size;
  // The space is that of the folder the book goes into: it may lie on another disk than the
  // root of its drive.
  std::optional<uint64_t> free = dos.free_space_for(state.book_path);
  if (free && needed > *free) {
    con.print_at(PANEL_TEXT_COLUMN, 9, "%s", sj("ディスク残容量が不足です"));
    con.print_at(PANEL_TEXT_COLUMN, 11, sj("残容量   %lu byte"), *free);
    con.print_at(PANEL_TEXT_COLUMN, 12, sj("必要容量 %lu byte"), needed);
    report_in_panel(program.console, {{14, PRESS_ANY_KEY}});
    return 0;
  }

  // The book is written under its scratch name and takes its own name only once it is whole,
  // so that a run that fails leaves no half-written book and an earlier book of that name as
  // it was. The scratch name is new, so no file of anyone else's is in its way.
  std::string scratch;
  std::unique_ptr<TextFile> book;
  if (!is_source(dos, *source_host, state.book_path)) {
    DosServices::NewScratch made = dos.create_scratch_beside(state.book_path);
    scratch = std::move(made.path);
    book = std::move(made.file);
  }
  if (!book) {
    report_unwritable(program);
    return 0;
  }

  state.progress_count = 0;
  con.print_at(PROGRESS_COLUMN, 12, "%s", sj("只今横縦変換中　　"));
  con.print_at(PROGRESS_COLUMN, 14, "%10lu", source.size);
  PageGrid grid;
  // Only a text with annotations is composed with a trace of its cells; their records are made
  // as the pages are.
  std::string records;
  std::optional<AnnotationPlacer> placer;
  if (!annotations.empty()) {
    records.reserve(annotations.size() * 24);  // about the length of a record
    placer.emplace(std::move(annotations),
                   [&records](const PlacedAnnotation& part) { append_annotation_record(records, part); });
  }
  BookWriteResult written =
      write_book(*source.file, *book, conversion_options(program.settings), state.progress_count, grid,
                 [&](int, uint32_t progress) { show_remaining(con, source.size, progress); },
                 placer ? &*placer : nullptr);
  bool source_failed = source.file->error();
  source.file.reset();
  // On the disk before it takes the book's name: after a power cut the name holds either the
  // old book or the new one, never a file whose blocks were not written yet.
  bool whole = written.ok && book->flush(true) && book->close();
  book.reset();

  // A source that failed while it was read would leave a book that stops short; a book that
  // did not reach the disk whole (a full disk, a failing drive) is no book. Neither is kept,
  // and nothing records them.
  if (source_failed || !whole || !dos.replace_file(scratch, state.book_path)) {
    dos.remove_file(scratch);
    clear_panel(con);
    if (source_failed) {
      report_unreadable(program);
    } else {
      report_unwritable(program);
    }
    return 0;
  }
  state.total_pages = written.pages;
  // The places of the annotations go with the new book; an old book's, of other pages, go.
  if (placer) placer->finish();
  if (!write_annotation_records(dos, state.book_path, records)) {
    dos.remove_file(annotation_file_path(state.book_path));
    report_annotations_not_written(con);
  }
  // Without its record the book can still be read now; the message says it will not be listed.
  if (!record_reading(dos, state, 1)) report_history_not_written(con);
  return run_reader(program, 1);
}

int take_source_file(Program& program) {
  if (!enter_title(program)) return 0;
  return convert_book(program);
}

}  // namespace soran
