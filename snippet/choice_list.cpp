#include "snippet/choice_list.h"

#include <algorithm>
#include <functional>
#include <vector>

#include "document/error.h"
#include "snippet/loop_counter.h"
#include "snippet/vote_snippet.h"
#include "snippet/wiki_safe_choice.h"

namespace quorvane {
namespace {

// The texts of a list seen so far, each by its place in the list, so that
// none is copied: an open-addressed table, at most half full, whose slots
// keep each text's hash. It pays against a std::unordered_set of places with
// a hash and an equality over the list, whose nodes are allocated one by one
// and whose growth hashes every text again: snippet_bench's scan takes about
// 1.3 times as long with that at 100,000 cells and twice as long at 1,000,000
// (callgrind: 14 % more instructions).
class SeenTexts {
 public:
  explicit SeenTexts(const std::u16string& list) : list_(list), slots_(64) {}

  // Adds the text of `size` code units (at least 1) at `start`; false when an
  // equal text was there already.
  bool Add(std::size_t start, std::size_t size) {
    if (2 * (used_ + 1) > slots_.size()) Grow();
    const std::u16string_view text = View(start, size);
    const std::size_t hash = Hash(text);
    Slot& slot = Find(hash, text);
    if (slot.size != 0) return false;
    slot = {hash, start, size};
    ++used_;
    return true;
  }

  // Where the added text equal to `text` (not empty) is, or npos.
  std::size_t Where(std::u16string_view text) {
    const Slot& slot = Find(Hash(text), text);
    return slot.size != 0 ? slot.start : std::u16string::npos;
  }

 private:
  struct Slot {
    std::size_t hash = 0, start = 0, size = 0;  // size 0: free
  };

  static std::size_t Hash(std::u16string_view text) { return std::hash<std::u16string_view>{}(text); }

  std::u16string_view View(std::size_t start, std::size_t size) const {
    return std::u16string_view(list_).substr(start, size);
  }

  // The slot that holds a text equal to `text`, or the free one where it goes.
  Slot& Find(std::size_t hash, std::u16string_view text) {
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
      Slot& slot = slots_[i];
      if (slot.size == 0) return slot;
      if (slot.hash == hash && View(slot.start, slot.size) == text) return slot;
    }
  }

  void Grow() {
    std::vector<Slot> old(slots_.size() * 2);
    old.swap(slots_);
    for (const Slot& slot : old)
      if (slot.size != 0) Find(slot.hash, View(slot.start, slot.size)) = slot;
  }

  const std::u16string& list_;
  std::vector<Slot> slots_;  // a power of two of them
  std::size_t used_ = 0;
};

// Fills a report from the choices as they join the list, and from the last
// step over the whole list.
class ChoiceRecorder {
 public:
  explicit ChoiceRecorder(const std::u16string& list) : list_(list), seen_(list) {}

  // The choice that ends the list now, from `start` on.
  void Add(std::size_t start, const ChoiceChanges& changes) {
    const std::size_t end = list_.size();
    if (changes.lineBreaks) Count(lineBreaks_, start, end);
    if (changes.controls) Count(controls_, start, end);
    if (changes.commas) Count(commas_, start, end);
    if (changes.countMark) Count(countMarks_, start, end);
    if (changes.saveTimeRule) Count(saveTimeRules_, start, end);

    // Only a choice that begins with '"' opens a run for the last step.
    opensQuote_ = opensQuote_ || (start < end && list_[start] == u'"');
    // The last step only appends "[0]" to a choice that ends in '"', which
    // leaves its name as it was: the names can be compared now.
    const std::u16string_view trimmed = WikiTrim(std::u16string_view(list_).substr(start));
    if (trimmed.empty()) {
      ++report_.emptyChoices;
      return;
    }
    const std::u16string_view name = ChoiceName(trimmed);
    if (!seen_.Add(static_cast<std::size_t>(name.data() - list_.data()), name.size())) Count(duplicates_, start, end);
  }

  // Whether a choice begins with '"': without one no quote run can cross.
  bool OpensQuote() const { return opensQuote_; }

  // The markup's own last choice, which follows the list in the vote line.
  void AddOwnLastChoice() {
    const std::u16string_view name = ChoiceName(kOwnLastChoice);
    const std::size_t start = seen_.Where(name);
    // Told by the name of the row that reads so, which the user knows.
    if (start != std::u16string::npos) Count(duplicates_, start, start + name.size());
  }

  // `mend`, from MendQuoteRuns, tells places in the list as it was while
  // the choices were added.
  ChoiceReport Finish(const QuoteRunMend& mend) {
    const std::vector<std::size_t>& marks = mend.marks;
    report_.lineBreaks = Affected(lineBreaks_, marks);
    report_.controls = Affected(controls_, marks);
    report_.commas = Affected(commas_, marks);
    report_.countMarks = Affected(countMarks_, marks);
    report_.duplicates = Affected(duplicates_, marks);
    report_.saveTimeRules = Affected(saveTimeRules_, marks);
    if (!mend.overlong.empty()) {
      const std::size_t start = Moved(mend.overlong.front(), marks);
      const std::size_t end = std::min(list_.find(u',', start), list_.size());
      report_.unreadable = {mend.overlong.size(), list_.substr(start, end - start)};
    }
    if (!marks.empty()) {
      // The first mended choice, with its "[0]"; nothing before it moved.
      const std::size_t comma = list_.rfind(u',', marks.front());
      const std::size_t start = comma == std::u16string::npos ? 0 : comma + 1;
      report_.quoteRuns = {marks.size(), list_.substr(start, marks.front() + 3 - start)};
    }
    report_.noChoices = list_.empty();
    return std::move(report_);
  }

 private:
  // A count, and the place of the first choice in the list before the mend.
  struct Tally {
    std::size_t count = 0, start = 0, end = 0;
  };

  static void Count(Tally& tally, std::size_t start, std::size_t end) {
    if (tally.count++ == 0) tally = {1, start, end};
  }

  // A place in the list as it was, in the finished list: each "[0]" that
  // went in at or before it moves it by three.
  static std::size_t Moved(std::size_t at, const std::vector<std::size_t>& marks) {
    return at + 3 * static_cast<std::size_t>(std::upper_bound(marks.begin(), marks.end(), at) - marks.begin());
  }

  // The first choice as it stands in the finished list.
  AffectedChoices Affected(const Tally& tally, const std::vector<std::size_t>& marks) const {
    if (tally.count == 0) return {};
    const std::size_t start = Moved(tally.start, marks);
    return {tally.count, list_.substr(start, Moved(tally.end, marks) - start)};
  }

  const std::u16string& list_;
  SeenTexts seen_;
  Tally lineBreaks_, controls_, commas_, countMarks_, duplicates_, saveTimeRules_;
  bool opensQuote_ = false;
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
      // Rows before the first choice that are empty, or hold nothing but
      // control characters, leave no trace.
      const ChoiceChanges changes = MakeWikiSafe(choices, start);
      if (first && choices.empty()) continue;
      recorder.Add(start, changes);
    }
  }
  recorder.AddOwnLastChoice();
  const QuoteRunMend mend = recorder.OpensQuote() ? MendQuoteRuns(choices) : QuoteRunMend{};
  scan.report = recorder.Finish(mend);
  return scan;
}

std::u16string BuildChoiceList(const Document* document) { return ScanChoices(document).list; }

}  // namespace quorvane
