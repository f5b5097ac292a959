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

}  // namespace soran
