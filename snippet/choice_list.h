// The choices of the poll, read from the tables of the event page.
#pragma once

#include <string>

#include "document/document.h"

namespace quorvane {

// Scans every table after the first whose text contains "対象" and returns the
// texts of its rows after the first: each row's cell texts joined by " ", the
// rows joined by ",". Cells before a row's first non-empty cell, and rows
// before the first non-empty row of the whole scan, leave no trace; nothing is
// trimmed or escaped.
//
// A null `document` raises Error NoDocument; a member that an object does not
// answer to raises the document's error. Nothing is returned on an error.
std::u16string BuildChoiceList(const Document* document);

}  // namespace quorvane
