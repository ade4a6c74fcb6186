#include "snippet/choice_list.h"

#include <functional>
#include <vector>

#include "document/error.h"
#include "snippet/loop_counter.h"
#include "snippet/wiki_safe_choice.h"

namespace quorvane {
namespace {

// The texts of a list seen so far, each by its place in the list, so that
// none is copied: an open-addressed table, at most half full, whose slots
// keep each text's hash.
class SeenTexts {
 public:
  explicit SeenTexts(const std::u16string& list) : list_(list), slots_(64) {}

  // Adds the text of `size` code units (at least 1) at `start`; false when an
  // equal text was there already.
  bool Add(std::size_t start, std::size_t size) {
    if (2 * (used_ + 1) > slots_.size()) Grow();
    const Slot added{std::hash<std::u16string_view>{}(View(start, size)), start, size};
    Slot& slot = Find(added);
    if (slot.size != 0) return false;
    slot = added;
    ++used_;
    return true;
  }

 private:
  struct Slot {
    std::size_t hash = 0, start = 0, size = 0;  // size 0: free
  };

  std::u16string_view View(std::size_t start, std::size_t size) const {
    return std::u16string_view(list_).substr(start, size);
  }

  // The slot that holds a text equal to `text`'s, or the free one where it goes.
  Slot& Find(const Slot& text) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = text.hash & mask;; i = (i + 1) & mask) {
      Slot& slot = slots_[i];
      if (slot.size == 0) return slot;
      if (slot.hash == text.hash && View(slot.start, slot.size) == View(text.start, text.size)) return slot;
    }
  }

  void Grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    for (const Slot& slot : old)
      if (slot.size != 0) Find(slot) = slot;
  }

  const std::u16string& list_;
  std::vector<Slot> slots_;  // a power of two of them
  std::size_t used_ = 0;
};

// Fills a report from the choices as they join the list.
class ChoiceRecorder {
 public:
  explicit ChoiceRecorder(const std::u16string& list) : list_(list), seen_(list) {}

  // The choice that ends the list now, from `start` on.
  void Add(std::size_t start, const ChoiceChanges& changes) {
    const std::u16string_view choice = std::u16string_view(list_).substr(start);
    if (changes.lineBreaks) Count(report_.lineBreaks, choice);
    if (changes.commas) Count(report_.commas, choice);
    if (changes.countMark) Count(report_.countMarks, choice);

    const std::u16string_view trimmed = TrimSpacesAndTabs(choice);
    if (trimmed.empty()) {
      ++report_.emptyChoices;
    } else if (!seen_.Add(static_cast<std::size_t>(trimmed.data() - list_.data()), trimmed.size())) {
      Count(report_.duplicates, choice);
    }
  }

  ChoiceReport Finish() {
    report_.noChoices = list_.empty();
    return std::move(report_);
  }

 private:
  static void Count(AffectedChoices& affected, std::u16string_view choice) {
    if (affected.count++ == 0) affected.first = choice;
  }

  const std::u16string& list_;
  SeenTexts seen_;
  ChoiceReport report_;
};

}  // namespace

ChoiceScan ScanChoices(const Document* document) {
  if (!document) throw Error(ErrorCode::NoDocument);

  const Collection& tables = document->getElementsByTagName(u"TABLE");
  ChoiceScan scan;
  std::u16string& choices = scan.list;
  ChoiceRecorder recorder(choices);
  const std::int32_t lastTable = tables.length() - 1;

  for (LoopCounter t{1}; t <= lastTable; ++t) {
    if (tables.Item(t).innertext().find(u"対象") == std::u16string_view::npos) continue;

    const Element& table = tables(t);
    const std::int32_t lastRow = table.rows().length() - 1;

    for (LoopCounter r{1}; r <= lastRow; ++r) {
      // The row's text is made in place at the end of the list: it is what
      // follows `start`, so it is empty exactly when nothing follows it.
      const bool first = choices.empty();
      if (!first) choices.push_back(u',');
      const std::size_t start = choices.size();
      const std::int32_t lastCell = table.rows().Item(r).cells().length() - 1;
      for (LoopCounter c{0}; c <= lastCell; ++c) {
        if (choices.size() > start) choices.push_back(u' ');
        // The chain is walked afresh for every cell: no row or cell object is
        // kept from one document call to the next.
        choices.append(table.rows().Item(r).cells().Item(c).innertext());
      }
      // Empty rows before the first choice leave no trace; the steps never
      // make an empty row text non-empty, nor the other way round.
      if (first && choices.empty()) continue;
      recorder.Add(start, MakeWikiSafe(choices, start));
    }
  }
  scan.report = recorder.Finish();
  return scan;
}

std::u16string BuildChoiceList(const Document* document) { return ScanChoices(document).list; }

}  // namespace quorvane
