// The question that the conversion run asks for a source written in the public-domain library's
// convention (readings in 《》, notes in ［＃…］, a legend after the title): whether its notation
// is tidied away before the text is composed. Other sources are converted as they stand.
#pragma once

#include <cstdint>
#include <memory>

#include "book/text_annotation.h"
#include "machine/text_file.h"
#include "program/program.h"

namespace soran {

// Asks "青空文庫の注記を整理しますか？" in the panel with " は  い " and " いいえ ", "は  い"
// chosen first: the arrows move between them and only CR answers. True for "は  い".
bool ask_tidy_notation(Program& program);

// For a source of the convention, asks the question and, on "は  い", puts the source's plain
// text in place of `source` with its size in `size`. Gives false when the run has to stop: the
// source could not be read, or its plain text could not be written (the message is shown and a
// key waited for). A source not of the convention is left as it is, and nothing is asked.
// What the notation said of spans of the plain text goes to `annotations` when one is given.
bool offer_notation_tidying(Program& program, std::unique_ptr<TextFile>& source, uint64_t& size,
                            TextAnnotations* annotations = nullptr);

}  // namespace soran
