#include "snippet/choice_list.h"

#include "document/error.h"
#include "snippet/loop_counter.h"

namespace quorvane {

std::u16string BuildChoiceList(const Document* document) {
  if (!document) throw Error(ErrorCode::NoDocument);

  const Collection& tables = document->getElementsByTagName(u"TABLE");
  std::u16string choices;
  const std::int32_t lastTable = tables.length() - 1;

  for (LoopCounter t{1}; t <= lastTable; ++t) {
    if (tables.Item(t).innertext().find(u"対象") == std::u16string_view::npos) continue;

    const Element& table = tables(t);
    const std::int32_t lastRow = table.rows().length() - 1;

    for (LoopCounter r{1}; r <= lastRow; ++r) {
      // The row text is built in place at the end of the list: it is what
      // follows `rowStart`, so it is empty exactly when nothing follows it.
      if (!choices.empty()) choices.push_back(u',');
      const std::size_t rowStart = choices.size();

      const std::int32_t lastCell = table.rows().Item(r).cells().length() - 1;
      for (LoopCounter c{0}; c <= lastCell; ++c) {
        if (choices.size() > rowStart) choices.push_back(u' ');
        // The chain is walked afresh for every cell: no row or cell object is
        // kept from one document call to the next.
        choices.append(table.rows().Item(r).cells().Item(c).innertext());
      }
    }
  }
  return choices;
}

}  // namespace quorvane
