#include "convert/conversion_run.h"

#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "book/book_file.h"
#include "book/book_path.h"
#include "book/annotation_placer.h"
#include "book/book_writer.h"
#include "book/notation_filter.h"
#include "book/source_title.h"
#include "book/source_encoding.h"
#include "console/keys.h"
#include "console/line_input.h"
#include "console/window.h"
#include "convert/notation_question.h"
#include "machine/dos_names.h"
#include "machine/dos_paths.h"
#include "program/drive_check.h"
#include "program/panel.h"
#include "program/saved_files.h"
#include "reader/book_where_left.h"
#include "reader/reader_loop.h"
#include "records/annotation_file.h"
#include "records/book_record.h"
#include "records/companion_files.h"
#include "records/history_file.h"
#include "records/new_book_files.h"
#include "text/system_text.h"

namespace soran {

namespace {

constexpr int PROGRESS_COLUMN = 52;
constexpr int SOURCE_NAME_ROW = 5;
constexpr size_t SOURCE_NAME_BYTES = PANEL_RIGHT - PANEL_TEXT_COLUMN + 1;
constexpr int NOTICE_ROW = 25;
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

// The whole host name of the source at the top of the panel, so that the person sees which file
// is converted and titled.
void show_source_name(Program& program) {
  Console& con = program.console;
  std::optional<std::string> host = program.machine.dos.host_path(program.state.source_path);
  if (!host) return;
  con.set_color(color::CYAN);
  con.print_at(PANEL_TEXT_COLUMN, SOURCE_NAME_ROW, "%s",
               host_name_for_screen(std::filesystem::path(*host).filename().string(), SOURCE_NAME_BYTES));
  con.set_color(color::WHITE);
}

// One conversion of the source into a scratch file beside the book.
struct ScratchBook {
  bool made = false;    // the scratch file holds the whole book
  std::string scratch;  // its path, a name no file had before
  int pages = 0;
  std::string title;    // the title that the converted text gives itself
  std::string records;  // where the annotations of a tidied text stand, as the file's records
};

// Converts the source (read from its start), its notation tidied away when `tidy`, into a new
// scratch file beside the book under the space rule. When `quiet`, a run that fails says nothing
// (it is only a look at whether the book there is this text's); otherwise its message is shown
// and a key waited for. A failed run leaves no scratch file.
ScratchBook convert_to_scratch(Program& program, SourceText& source, bool tidy, bool quiet) {
  Console& con = program.console;
  DosServices& dos = program.machine.dos;
  ProgramState& state = program.state;
  auto report = [&](bool unreadable) {
    if (quiet) return;
    clear_panel(con);
    show_source_name(program);
    if (unreadable) {
      report_unreadable(program);
    } else {
      report_unwritable(program);
    }
  };
  source.file->seek(0);
  TextFile* text = source.file.get();
  uint64_t size = source.size;
  TidiedSource tidied;
  if (tidy) {
    tidied = tidy_notation(*source.file);
    if (tidied.failure != TidiedSource::Failure::None) {
      report(tidied.failure == TidiedSource::Failure::SourceUnreadable);
      return {};
    }
    text = tidied.file.get();
    size = tidied.size;
  }

  // Reckoned in 64 bits so that a source of more than 1.4 GB cannot wrap the need round to a
  // small number.
  uint64_t needed = SPACE_FACTOR * size;
  // The space is that of the folder the book goes into: it may lie on another disk than the
  // root of its drive.
  std::optional<uint64_t> free = dos.free_space_for(state.book_path);
  if (free && needed > *free) {
    if (!quiet) {
      con.print_at(PANEL_TEXT_COLUMN, 9, "%s", sj("ディスク残容量が不足です"));
      con.print_at(PANEL_TEXT_COLUMN, 11, sj("残容量   %lu byte"), *free);
      con.print_at(PANEL_TEXT_COLUMN, 12, sj("必要容量 %lu byte"), needed);
      report_in_panel(program.console, {{14, PRESS_ANY_KEY}});
    }
    return {};
  }

  // The scratch name is new, so no file of anyone else's is in its way.
  DosServices::NewScratch made = dos.create_scratch_beside(state.book_path);
  std::unique_ptr<TextFile> book = std::move(made.file);
  const std::string scratch = std::move(made.path);
  if (!book) {
    report(false);
    return {};
  }
  // A book that is to take its name goes to the disk as it is written; a quiet run's never does.
  if (!quiet) book->write_back_as_written();
  state.progress_count = 0;
  con.print_at(PROGRESS_COLUMN, 12, "%s", sj("只今横縦変換中　　"));
  con.print_at(PROGRESS_COLUMN, 14, "%10lu", size);
  PageGrid grid;
  // Only a text with annotations is composed with a trace of its cells; their records are made
  // as the pages are.
  std::string records;
  std::optional<AnnotationRecordPlacer> placer;
  if (!tidied.annotations.empty()) {
    records.reserve(tidied.annotations.size() * 24);  // about the length of a record
    placer.emplace(std::move(tidied.annotations), records);
  }
  BookWriteResult written =
      write_book(*text, *book, conversion_options(program.settings), state.progress_count, grid,
                 [&](int, uint32_t progress) { show_remaining(con, size, progress); },
                 placer ? &*placer : nullptr);
  if (placer) placer->finish();
  bool source_failed = text->error();
  // Put on the disk only when it takes the book's name, together with its annotation file
  // (place_new_book). A quiet run, only compared with the book there and then removed, never
  // takes a name and needs no disk.
  bool whole = written.ok && book->flush() && book->close();
  book.reset();
  // A source that failed while it was read would leave a book that stops short; a book that
  // did not reach the disk whole (a full disk, a failing drive) is no book.
  if (source_failed || !whole) {
    dos.remove_file(scratch);
    report(source_failed);
    return {};
  }
  return {true, scratch, written.pages, source_title(*text, TITLE_INPUT_BYTES), std::move(records)};
}

// The name the new book takes: its own, unless a book of that name is the person's (it has a
// record, phrases or clippings); then the first free numbered name, said on row 25. Nothing
// when no name is free.
std::optional<std::string> name_for_new_book(Program& program) {
  DosServices& dos = program.machine.dos;
  const std::string& own = program.state.book_path;
  if (!book_has_record_or_notes(dos, own)) return own;
  std::optional<std::string> other = free_book_path(dos, own);
  if (!other) return std::nullopt;
  Console& con = program.console;
  con.set_color(color::YELLOW);
  con.locate(1, NOTICE_ROW);
  con.put_spaces(TEXT_COLUMNS);
  std::string_view own_name = std::string_view(own).substr(dos_last_name_start(own));
  std::string_view other_name = std::string_view(*other).substr(dos_last_name_start(*other));
  con.print_at(3, NOTICE_ROW, sj("%s は別の本です。この本は %s に作ります"), std::string(own_name).c_str(),
               std::string(other_name).c_str());
  con.set_color(color::WHITE);
  return other;
}

void clear_notice(Console& con) {
  con.locate(1, NOTICE_ROW);
  con.put_spaces(TEXT_COLUMNS);
}

}  // namespace

bool enter_title(Program& program, std::string_view suggested) {
  Console& con = program.console;
  clear_panel(con);
  show_source_name(program);
  con.print_at(PANEL_TEXT_COLUMN, 12, "%s", sj("タイトルを入れてください"));
  // The field starts with a title, so RETURN alone takes it: ESC is how the entry is left.
  con.print_at(PANEL_TEXT_COLUMN, 13, "%s", sj("中止はＥＳＣキー"));
  draw_box(con, 46, 15, 72, 17);
  con.set_cursor_mode(Console::CURSOR_SHOWN);
  program.state.book_title = std::string(suggested);
  int key = input_line(con, program.state.book_title, static_cast<int>(TITLE_INPUT_BYTES), 47, 16, 71, 16, 0,
                       InputStart::TypingReplaces);
  if (key == ESC) program.state.book_title.clear();
  con.set_cursor_mode(Console::CURSOR_HIDDEN);
  con.clear_rect(46, 4, 74, 22);
  return !program.state.book_title.empty();
}

int convert_book(Program& program, TitleEntry title_entry) {
  Console& con = program.console;
  DosServices& dos = program.machine.dos;
  ProgramState& state = program.state;
  clear_panel(con);
  show_source_name(program);

  std::optional<std::string> source_host = dos.host_path(state.source_path);
  SourceText source = source_host ? open_source_text(*source_host) : SourceText{};
  if (!source.file) {
    report_unreadable(program);
    return 0;
  }
  dos.apply_simulations(drive_of_path(state.source_path), *source.file, TextFile::Mode::Read);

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

  // The book is written under its scratch name and takes its own name only once it is whole,
  // so that a run that fails leaves no half-written book and an earlier book of that name as
  // it was.
  if (is_source(dos, *source_host, state.book_path)) {
    report_unwritable(program);
    return 0;
  }

  // The same text converted again with today's settings: when it gives exactly the book that is
  // there, that book is this text's, and it opens where reading of it stopped. A text of the
  // library's convention may have been tidied (the question's default) or not.
  bool notation = is_notation_text(*source.file);
  if (dos.entry_kind(state.book_path) == DosServices::EntryKind::File) {
    std::optional<std::string> book_host = dos.host_path(state.book_path);
    std::vector<bool> ways = notation ? std::vector<bool>{true, false} : std::vector<bool>{false};
    for (bool tidy : ways) {
      ScratchBook again = convert_to_scratch(program, source, tidy, true);
      if (!again.made) continue;
      std::optional<std::string> scratch_host = dos.host_path(again.scratch);
      bool same = book_host && scratch_host && same_file_bytes(*scratch_host, *book_host);
      dos.remove_file(again.scratch);
      if (same) {
        std::string existing = state.book_path;
        source.file.reset();
        return read_book_where_left(program, existing);
      }
    }
    clear_panel(con);
    show_source_name(program);
  }

  bool tidy = notation && ask_tidy_notation(program);
  show_source_name(program);
  ScratchBook converted = convert_to_scratch(program, source, tidy, false);
  const std::string& scratch = converted.scratch;
  source.file.reset();
  if (!converted.made) return 0;

  std::optional<std::string> target = name_for_new_book(program);
  if (!target) {
    dos.remove_file(scratch);
    clear_panel(con);
    report_unwritable(program);
    return 0;
  }
  if (title_entry == TitleEntry::Ask && !enter_title(program, converted.title)) {
    dos.remove_file(scratch);
    clear_notice(con);
    return 0;
  }
  clear_notice(con);
  // The places of the annotations go with the new book; an old book's, of other pages, go before
  // the new book takes its name, so that the two never stand together.
  NewBookPlaced placed = place_new_book(dos, scratch, *target, converted.records);
  if (placed == NewBookPlaced::NotPlaced) {
    clear_panel(con);
    report_unwritable(program);
    return 0;
  }
  state.book_path = *target;
  state.total_pages = converted.pages;
  if (placed == NewBookPlaced::AnnotationsNotWritten) report_annotations_not_written(con);
  // Without its record the book can still be read now; the message says it will not be listed.
  if (!record_reading(dos, state, 1)) report_history_not_written(con);
  return run_reader(program, 1);
}

int take_source_file(Program& program) { return convert_book(program, TitleEntry::Ask); }

}  // namespace soran
