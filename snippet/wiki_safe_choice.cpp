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

bool LineBreaksToSpaces(std::u16string& text, std::size_t from) {
  const auto isBreak = [](char16_t c) { return c == u'\r' || c == u'\n'; };
  auto at = std::find_if(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), isBreak);
  if (at == text.end()) return false;
  auto to = at;
  for (; at != text.end(); ++at) {
    if (!isBreak(*at)) {
      *to++ = *at;
      continue;
    }
    if (*at == u'\r' && at + 1 != text.end() && at[1] == u'\n') ++at;
    *to++ = u' ';
  }
  text.erase(to, text.end());
  return true;
}

bool WidenCommas(std::u16string& text, std::size_t from) {
  const auto at = std::find(text.begin() + static_cast<std::ptrdiff_t>(from), text.end(), u',');
  if (at == text.end()) return false;
  std::replace(at, text.end(), u',', u'，');
  return true;
}

bool NeedsCountMark(std::u16string_view choice) {
  const std::u16string_view text = TrimSpacesAndTabs(choice);
  return EndsInCount(text) || IsAddress(text) || IsOption(text) || IsQuoted(text);
}

bool AppendCountMark(std::u16string& text, std::size_t from) {
  if (!NeedsCountMark(std::u16string_view(text).substr(from))) return false;
  text.append(u"[0]");
  return true;
}

ChoiceChanges MakeWikiSafe(std::u16string& text, std::size_t from) {
  ChoiceChanges changes;
  changes.lineBreaks = LineBreaksToSpaces(text, from);
  changes.commas = WidenCommas(text, from);
  changes.countMark = AppendCountMark(text, from);
  return changes;
}

std::u16string_view TrimSpacesAndTabs(std::u16string_view text) {
  const std::size_t first = text.find_first_not_of(u" \t");
  if (first == std::u16string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(u" \t") - first + 1);
}

}  // namespace quorvane
