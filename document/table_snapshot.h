// The tables of a page as the browser control's table reader writes them down
// (table_reader.js), in one text: every count is written as decimal digits and
// ";", every text as its length in UTF-16 code units, ":" and the text itself.
//
//   snapshot := count(tables) table*
//   table    := text(innerText) count(rows) row*
//   row      := count(cells) text(cell innerText)*
#pragma once

#include <string_view>
#include <vector>

#include "document/memory_document.h"

namespace quorvane {

// Raises Error Internal when `snapshot` does not follow the form above.
std::vector<TableData> ReadTableSnapshot(std::u16string_view snapshot);

}  // namespace quorvane
