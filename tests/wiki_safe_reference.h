// The wiki-safe steps written the plain way, and the wiki's own reading of a
// vote line: its split of the arguments with the plug-in's regular
// expression, and std::regex for the plug-in's patterns as it states them.
// Tests check the scan's hand-written steps against these.
#pragma once

#include <pthread.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "snippet/vote_snippet.h"
#include "u16string_printer.h"

namespace quorvane::testing {

inline std::string Utf8(std::u16string_view text) {
  std::string out;
  // Code unit by code unit: the patterns look at ASCII alone.
  for (const char16_t c : text) AppendUtf8(c, out);
  return out;
}

inline void ReplaceAll(std::u16string& text, std::u16string_view from, std::u16string_view to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::u16string::npos; at += to.size())
    text.replace(at, from.size(), to);
}

// PHP's trim(): space, tab, LF, CR, NUL and VT at either end.
inline std::u16string PhpTrim(std::u16string text) {
  const auto trimmed = [](char16_t c) {
    return std::u16string_view(u" \t\n\r\0\v", 6).find(c) != std::u16string::npos;
  };
  while (!text.empty() && trimmed(text.back())) text.pop_back();
  while (!text.empty() && trimmed(text.front())) text.erase(0, 1);
  return text;
}

// The rules that the wiki applies to every line of a page when it is saved,
// in the order of its table, with what they give: the date and time in the
// wiki's default formats, and a page's name. Some wikis have the first three
// as well; the others have all wikis.
struct SaveTimeRule {
  const char16_t* pattern;
  const char16_t* replacement;
};
inline constexpr SaveTimeRule kSaveTimeRules[] = {
    {u"now?", u"2026-12-19 (土) 05:10:06"},
    {u"date?", u"2026-12-19"},
    {u"time?", u"05:10:06"},
    {u"&now;", u"2026-12-19 (土) 05:10:06"},
    {u"&date;", u"2026-12-19"},
    {u"&time;", u"05:10:06"},
    {u"&page;", u"投票"},
    {u"&fpage;", u"ギルド/投票"},
    {u"&t;", u"\t"},
};

// The line as the wiki holds it once saved: each rule replaced, left to
// right, one after the other, as preg_replace does.
inline std::u16string Saved(std::u16string text) {
  for (const SaveTimeRule& rule : kSaveTimeRules) ReplaceAll(text, rule.pattern, rule.replacement);
  return text;
}

// Whether `text` holds one of the rules.
inline bool ReferenceHoldsSaveTimeRule(std::u16string_view text) {
  static const std::regex rule(R"(&(t|now|date|time|page|fpage);|(now|date|time)\?)");
  return std::regex_search(Utf8(text), rule);
}

// The split takes the quotes off the argument as written; the plug-in's
// patterns are matched on the UTF-8 bytes of the trimmed text, as its PHP
// matches them; and both read the line as the wiki holds it once saved.
inline bool ReferenceNeedsCountMark(std::u16string_view written) {
  static const std::regex count(R"(^.*\[[0-9]+\]$)");
  static const std::regex address(R"(^(.+(?==))=([+-]?[0-9]+)([bir]?)$)");
  static const std::regex option(R"(^(notimestamp|nonumber|nolabel|notitle|barchart)$)");
  static const std::regex quoted(R"(^"[\s\S]*"$)");
  const std::u16string choice = Saved(std::u16string(written));
  if (std::regex_match(Utf8(choice), quoted)) return true;
  const std::string t = Utf8(PhpTrim(choice));
  return std::regex_match(t, count) || std::regex_match(t, address) || std::regex_match(t, option);
}

// Step 1: what may end a line becomes a space, the other control characters
// go, the tab stays.
inline std::u16string ReferenceOneLine(std::u16string text) {
  ReplaceAll(text, u"\r\n", u" ");
  for (const char16_t c : {u'\r', u'\n', u'\v', u'\f', u'\u0085', u'\u2028', u'\u2029'})
    std::replace(text.begin(), text.end(), c, u' ');
  std::erase_if(text, [](char16_t c) { return c != u'\t' && (c < 0x20 || (c >= 0x7F && c <= 0x9F)); });
  return text;
}

// Steps 1 and 2.
inline std::u16string ReferenceOneLineNoCommas(std::u16string text) {
  text = ReferenceOneLine(std::move(text));
  ReplaceAll(text, u",", u"，");
  return text;
}

// Steps 1 to 3.
inline std::u16string ReferenceWikiSafe(const std::u16string& text) {
  std::u16string choice = ReferenceOneLineNoCommas(text);
  if (ReferenceNeedsCountMark(choice)) choice += u"[0]";
  return choice;
}

// One argument of the split: where its text stood in the argument text, and
// what the plug-in gets.
struct CsvArgument {
  std::size_t begin = 0, end = 0;
  std::u16string value;
};

// The plug-ins' csv_explode(",", text): every match of
// ("[^"]*(?:""[^"]*)*"|[^,]*), over `text` with one "," appended gives its
// first group; a group that begins and ends with '"' (two characters or
// more) loses them, and "" inside it becomes ". Run on UTF-16 code units
// widened one for one, so the places are the text's.
inline std::vector<CsvArgument> CsvExplode(std::u16string_view text) {
  static const std::wregex argument(LR"(("[^"]*(?:""[^"]*)*"|[^,]*),)");
  const std::wstring wide = std::wstring(text.begin(), text.end()) + L",";
  std::vector<CsvArgument> arguments;
  for (auto match = std::wsregex_iterator(wide.begin(), wide.end(), argument); match != std::wsregex_iterator();
       ++match) {
    CsvArgument a;
    a.begin = static_cast<std::size_t>(match->position(1));
    a.end = a.begin + static_cast<std::size_t>(match->length(1));
    a.value = std::u16string(text.substr(a.begin, a.end - a.begin));
    if (a.value.size() > 1 && a.value.front() == u'"' && a.value.back() == u'"') {
      a.value = a.value.substr(1, a.value.size() - 2);
      ReplaceAll(a.value, u"\"\"", u"\"");
    }
    arguments.push_back(std::move(a));
  }
  return arguments;
}

// The vote line's arguments for a choice list: the list, then the markup's
// own last choice.
inline std::u16string VoteArguments(std::u16string_view list) {
  return std::u16string(list) + u"," + std::u16string(kOwnLastChoice);
}

// The first argument of the vote line that covers more than one choice of
// `list` (a "," inside it), or none.
inline const CsvArgument* FirstRun(const std::vector<CsvArgument>& arguments, std::u16string_view text) {
  for (const CsvArgument& a : arguments)
    if (text.substr(a.begin, a.end - a.begin).find(u',') != std::u16string_view::npos) return &a;
  return nullptr;
}

// PHP's PCRE JIT stack, which the split's pattern fills by one frame for
// each repetition of its group (?:""[^"]*): an attempt that repeats it this
// many times fails, and with it the whole split.
inline constexpr std::size_t kReferencePairLimit = 8191;

// The arguments of the vote line `text` whose attempt repeats the group
// kReferencePairLimit times or more: the wiki's split of the line fails.
// Gives the index of each such argument.
inline std::vector<std::size_t> OverlongAttempts(std::u16string_view text) {
  static const std::wregex walk(LR"("[^"]*(?:""[^"]*)*)");
  const std::wstring wide(text.begin(), text.end());
  std::vector<std::size_t> overlong;
  const std::vector<CsvArgument> arguments = CsvExplode(text);
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    std::wsmatch match;
    if (!std::regex_search(wide.cbegin() + static_cast<std::ptrdiff_t>(arguments[i].begin), wide.cend(), match, walk,
                           std::regex_constants::match_continuous))
      continue;
    // The group's repetitions are the quotes it took, two for each.
    const auto quotes = static_cast<std::size_t>(std::count(match[0].first, match[0].second, L'"'));
    if ((quotes - 1) / 2 >= kReferencePairLimit) overlong.push_back(i);
  }
  return overlong;
}

// Runs `run` on a thread of a large stack: std::regex recurses once for
// each character it takes, and the lists that reach the pattern's limit
// are tens of thousands of characters long.
inline void OnLargeStack(const std::function<void()>& run) {
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, std::size_t{512} << 20);
  pthread_t thread;
  const auto call = [](void* f) -> void* {
    (*static_cast<const std::function<void()>*>(f))();
    return nullptr;
  };
  if (pthread_create(&thread, &attributes, call, const_cast<std::function<void()>*>(&run)) != 0) std::abort();
  pthread_join(thread, nullptr);
  pthread_attr_destroy(&attributes);
}

// Step 4 the plain way: split the vote line, append "[0]" at the end of the
// first argument that covers more than one choice, and again until none
// does. Gives the indices of the choices that it changed.
inline std::vector<std::size_t> ReferenceMendQuoteRuns(std::u16string& list) {
  std::vector<std::size_t> mended;
  for (;;) {
    const std::u16string line = VoteArguments(list);
    const std::vector<CsvArgument> arguments = CsvExplode(line);
    const CsvArgument* run = FirstRun(arguments, line);
    if (!run) return mended;
    list.insert(run->end, u"[0]");
    mended.push_back(static_cast<std::size_t>(std::count(list.begin(), list.begin() + run->end, u',')));
  }
}

}  // namespace quorvane::testing
