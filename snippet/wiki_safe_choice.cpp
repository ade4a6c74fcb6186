#include "snippet/wiki_safe_choice.h"

#include <algorithm>
#include <array>
#include <cstdint>

namespace quorvane {
namespace {

bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// Where a count ("[" digits "]") begins at the end of `text`, or npos.
std::size_t CountAt(std::u16string_view text) {
  if (text.empty() || text.back() != u']') return std::u16string_view::npos;
  std::size_t open = text.size() - 1;
  while (open > 0 && IsAsciiDigit(text[open - 1])) --open;
  if (open < text.size() - 1 && open > 0 && text[open - 1] == u'[') return open - 1;
  return std::u16string_view::npos;
}

bool EndsInCount(std::u16string_view text) { return CountAt(text) != std::u16string_view::npos; }

// name "=" [+-] digits [bir], read from the end: the "=" is then the last
// one, as it must be, since nothing after it may be one.
bool IsAddress(std::u16string_view text) {
  if (!text.empty() && (text.back() == u'b' || text.back() == u'i' || text.back() == u'r')) text.remove_suffix(1);
  const std::size_t withDigits = text.size();
  while (!text.empty() && IsAsciiDigit(text.back())) text.remove_suffix(1);
  if (text.size() == withDigits) return false;
  if (!text.empty() && (text.back() == u'+' || text.back() == u'-')) text.remove_suffix(1);
  return text.size() >= 2 && text.back() == u'=';
}

bool IsOption(std::u16string_view text) {
  static constexpr std::array<std::u16string_view, 5> kOptions = {u"notimestamp", u"nonumber", u"nolabel", u"notitle",
                                                                  u"barchart"};
  return std::find(kOptions.begin(), kOptions.end(), text) != kOptions.end();
}

bool IsQuoted(std::u16string_view text) { return text.size() >= 2 && text.front() == u'"' && text.back() == u'"'; }

// What step 1 changes: a control character (C0 but the tab, DEL, C1), or a
// line or paragraph separator. Below U+00A0 by a table, as the scan tests
// every code unit of the page's text.
constexpr auto kChangedBelowA0 = [] {
  std::array<bool, 0xA0> changed{};
  for (std::size_t c = 0; c < changed.size(); ++c) changed[c] = (c < 0x20 && c != u'\t') || c >= 0x7F;
  return changed;
}();

bool ChangedByOneLine(char16_t c) { return c < kChangedBelowA0.size() ? kChangedBelowA0[c] : (c & 0xFFFE) == 0x2028; }

// What any of steps 1 and 2 and the look for a save-time rule start at:
// one pass finds whether a choice holds any of it, which most do not.
constexpr auto kNotableBelowA0 = [] {
  std::array<bool, 0xA0> notable = kChangedBelowA0;
  for (const char16_t c : {u',', u'&', u'?'}) notable[c] = true;
  return notable;
}();

bool Notable(char16_t c) { return c < kNotableBelowA0.size() ? kNotableBelowA0[c] : (c & 0xFFFE) == 0x2028; }

// What PHP's trim() removes: NUL, tab, LF, VT, CR and space.
bool TrimmedByTheWiki(char16_t c) { return c <= 0x20 && ((std::uint64_t{1} << c) & 0x1'0000'2E01u) != 0; }

// The trim of the text as the wiki holds it once saved: every "&t;" a tab,
// taken off with the rest at either end. One inside the text stays as it is
// written: a tab there reads as text just as "&t;" does.
std::u16string_view SavedTrim(std::u16string_view text) {
  constexpr std::u16string_view tab = u"&t;";
  for (;;) {
    const std::size_t size = text.size();
    text = WikiTrim(text);
    while (text.starts_with(tab)) text.remove_prefix(tab.size());
    while (text.ends_with(tab)) text.remove_suffix(tab.size());
    if (text.size() == size) return text;
  }
}

// What step 1 makes a space of: whatever an editor or a browser may take for
// the end of a line.
bool IsLineBreak(char16_t c) {
  return c == u'\n' || c == u'\v' || c == u'\f' || c == u'\r' || c == 0x85 || c == 0x2028 || c == 0x2029;
}

}  // namespace

OneLineChanges MakeOneLine(std::u16string& text, std::size_t from) {
  const auto changed = [](char16_t c) { return ChangedByOneLine(c); };
  OneLineChanges changes;
  auto at = std::find_if(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), changed);
  if (at == text.end()) return changes;
  auto to = at;
  for (; at != text.end(); ++at) {
    if (!changed(*at)) {
      *to++ = *at;
    } else if (IsLineBreak(*at)) {
      if (*at == u'\r' && at + 1 != text.end() && at[1] == u'\n') ++at;
      *to++ = u' ';
      changes.lineBreaks = true;
    } else {
      changes.controls = true;
    }
  }
  text.erase(to, text.end());
  return changes;
}

bool WidenCommas(std::u16string& text, std::size_t from) {
  const auto at = std::find(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), u',');
  if (at == text.end()) return false;
  std::replace(at, text.end(), u',', u'，');
  return true;
}

bool HoldsSaveTimeRule(std::u16string_view text) {
  static constexpr std::array<std::u16string_view, 6> kEntities = {u"&t;",    u"&now;",  u"&date;",
                                                                   u"&time;", u"&page;", u"&fpage;"};
  static constexpr std::array<std::u16string_view, 3> kWords = {u"now?", u"date?", u"time?"};
  for (std::size_t at = 0; at < text.size(); ++at) {
    if (text[at] == u'&') {
      const std::u16string_view rest = text.substr(at);
      if (std::any_of(kEntities.begin(), kEntities.end(), [&](auto rule) { return rest.starts_with(rule); }))
        return true;
    } else if (text[at] == u'?') {
      const std::u16string_view head = text.substr(0, at + 1);
      if (std::any_of(kWords.begin(), kWords.end(), [&](auto rule) { return head.ends_with(rule); })) return true;
    }
  }
  return false;
}

bool NeedsCountMark(std::u16string_view choice) {
  // The quotes are the split's, taken off the argument as written (a tab
  // that "&t;" gives stands where no '"' does); the rest is read on the
  // trimmed text as the wiki holds it.
  if (IsQuoted(choice)) return true;
  const std::u16string_view text = SavedTrim(choice);
  return EndsInCount(text) || IsAddress(text) || IsOption(text);
}

bool AppendCountMark(std::u16string& text, std::size_t from) {
  if (!NeedsCountMark(std::u16string_view(text).substr(from))) return false;
  text.append(u"[0]");
  return true;
}

ChoiceChanges MakeWikiSafe(std::u16string& text, std::size_t from) {
  ChoiceChanges changes;
  const auto notable =
      std::find_if(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), [](char16_t c) { return Notable(c); });
  if (notable != text.end()) {
    const auto at = static_cast<std::size_t>(notable - text.begin());
    const OneLineChanges oneLine = MakeOneLine(text, at);
    changes.lineBreaks = oneLine.lineBreaks;
    changes.controls = oneLine.controls;
    changes.commas = WidenCommas(text, at);
    changes.saveTimeRule = HoldsSaveTimeRule(std::u16string_view(text).substr(from));
  }
  changes.countMark = AppendCountMark(text, from);
  return changes;
}

QuoteRunMend MendQuoteRuns(std::u16string& list) {
  QuoteRunMend mend;
  std::vector<std::size_t>& marks = mend.marks;
  if (list.find(u'"') == std::u16string::npos) return mend;

  const std::u16string_view text(list);
  constexpr std::size_t npos = std::u16string_view::npos;
  // What follows the list is ",", the markup's own last choice, which holds
  // no '"', and the "," that the split puts at the end of its text: the end
  // of the list is followed by a ",", and nothing after it closes a run.
  const auto commaAfter = [&](std::size_t quote) {
    if (std::binary_search(marks.begin(), marks.end(), quote + 1)) return false;  // "[0]" follows it now
    return quote + 1 == text.size() || text[quote + 1] == u',';
  };
  for (std::size_t start = 0; start <= text.size();) {
    const std::size_t comma = std::min(text.find(u',', start), text.size());
    if (start < text.size() && text[start] == u'"') {
      // The quoted form: pairs of quotes are part of it, the first lone one
      // ends it, and only with a "," after it.
      std::size_t quote = start + 1, pairs = 0;
      while ((quote = text.find(u'"', quote)) != npos && quote + 1 < text.size() && text[quote + 1] == u'"') {
        quote += 2;
        ++pairs;
      }
      // The wiki's split walks these pairs too, wherever the run ends: a
      // mend changes none of them.
      if (pairs >= kWikiPairLimit) mend.overlong.push_back(start);
      // A run that ends inside its own choice would be a choice wholly in
      // quotes, which step 3 has marked already.
      if (quote != npos && quote > comma && commaAfter(quote)) marks.push_back(quote + 1);
      // With its end marked the quoted form fails, and the argument is
      // this choice alone, as for any other.
    }
    start = comma + 1;
  }
  if (marks.empty()) return mend;

  std::u16string mended;
  mended.reserve(list.size() + 3 * marks.size());
  std::size_t copied = 0;
  for (const std::size_t mark : marks) {
    mended.append(text.substr(copied, mark - copied)).append(u"[0]");
    copied = mark;
  }
  mended.append(text.substr(copied));
  list.swap(mended);
  return mend;
}

std::u16string_view WikiTrim(std::u16string_view text) {
  while (!text.empty() && TrimmedByTheWiki(text.front())) text.remove_prefix(1);
  while (!text.empty() && TrimmedByTheWiki(text.back())) text.remove_suffix(1);
  return text;
}

std::u16string_view ChoiceName(std::u16string_view choice) {
  std::u16string_view name = WikiTrim(choice);
  const std::size_t count = CountAt(name);
  if (count != std::u16string_view::npos && count > 0) name = name.substr(0, count);
  return name;
}

}  // namespace quorvane
