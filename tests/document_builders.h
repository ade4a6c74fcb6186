// Short ways to write the tables of a test document.
#pragma once

#include <string>
#include <vector>

#include "document/memory_document.h"

namespace quorvane::testing {

using Rows = std::vector<std::vector<std::u16string>>;

// A table whose text is what a browser would give: its cells' texts, a tab
// between cells and a line break between rows.
inline TableData Table(Rows rows) {
  TableData table{{}, std::move(rows)};
  for (const auto& row : table.rows) {
    for (const auto& cell : row) table.text.append(cell).append(u"\t");
    table.text.append(u"\n");
  }
  return table;
}

// A table with a text of its own, e.g. one that holds a nested table's text.
inline TableData Table(std::u16string text, Rows rows) { return {std::move(text), std::move(rows)}; }

}  // namespace quorvane::testing
