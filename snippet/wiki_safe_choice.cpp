#include "snippet/wiki_safe_choice.h"

#include <algorithm>
#include <array>

namespace quorvane {
namespace {

bool IsAsciiDigit(char16_t c) { return c >= u'0' && c <= u'9'; }

// "[" digits "]" at the end.
bool EndsInCount(std::u16string_view text) {
  if (text.empty() || text.back() != u']') return false;
  std::size_t open = text.size() - 1;
  while (open > 0 && IsAsciiDigit(text[open - 1])) --open;
  return open < text.size() - 1 && open > 0 && text[open - 1] == u'[';
}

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

}  // namespace

bool LineBreaksToSpaces(std::u16string& text) {
  const auto isBreak = [](char16_t c) { return c == u'\r' || c == u'\n'; };
  if (std::none_of(text.begin(), text.end(), isBreak)) return false;
  std::size_t to = 0;
  for (std::size_t from = 0; from < text.size(); ++from) {
    char16_t c = text[from];
    if (isBreak(c)) {
      if (c == u'\r' && from + 1 < text.size() && text[from + 1] == u'\n') ++from;
      c = u' ';
    }
    text[to++] = c;
  }
  text.resize(to);
  return true;
}

bool WidenCommas(std::u16string& text) {
  if (text.find(u',') == std::u16string::npos) return false;
  std::replace(text.begin(), text.end(), u',', u'，');
  return true;
}

bool NeedsCountMark(std::u16string_view choice) {
  const std::u16string_view text = TrimSpacesAndTabs(choice);
  return EndsInCount(text) || IsAddress(text) || IsOption(text) || IsQuoted(text);
}

bool AppendCountMark(std::u16string& choice) {
  if (!NeedsCountMark(choice)) return false;
  choice.append(u"[0]");
  return true;
}

ChoiceChanges MakeWikiSafe(std::u16string& choice) {
  ChoiceChanges changes;
  changes.lineBreaks = LineBreaksToSpaces(choice);
  changes.commas = WidenCommas(choice);
  changes.countMark = AppendCountMark(choice);
  return changes;
}

std::u16string_view TrimSpacesAndTabs(std::u16string_view text) {
  const std::size_t first = text.find_first_not_of(u" \t");
  if (first == std::u16string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(u" \t") - first + 1);
}

}  // namespace quorvane
