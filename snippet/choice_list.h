// The choices of the poll, read from the tables of the event page.
#pragma once

#include <string>

#include "document/document.h"
#include "snippet/choice_report.h"

namespace quorvane {

// The choice list and what its scan changed and found.
struct ChoiceScan {
  std::u16string list;
  ChoiceReport report;
};

// Scans every table after the first whose text contains "対象" and makes a
// choice of each of its rows after the first: the row's cell texts joined by
// " ", made wiki-safe (wiki_safe_choice.h). The choices are joined by ",".
// Cells before a row's first non-empty cell, and rows before the first
// non-empty choice of the whole scan, leave no trace; nothing else is
// trimmed or escaped.
//
// A null `document` raises Error NoDocument; a member that an object does not
// answer to raises the document's error. Nothing is returned on an error.
ChoiceScan ScanChoices(const Document* document);

// The list of ScanChoices alone.
std::u16string BuildChoiceList(const Document* document);

}  // namespace quorvane
