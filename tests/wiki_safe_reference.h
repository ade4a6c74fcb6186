// The wiki-safe steps written the plain way, with std::regex for step 3 as
// the plug-in's own patterns state it, for tests to check the scan's
// hand-written steps against.
#pragma once

#include <regex>
#include <string>
#include <string_view>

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

// Matched on the UTF-8 bytes, as the plug-in's PHP matches them.
inline bool ReferenceNeedsCountMark(std::u16string_view choice) {
  static const std::regex trim(R"(^[ \t]*(.*?)[ \t]*$)");
  static const std::regex count(R"(^.*\[[0-9]+\]$)");
  static const std::regex address(R"(^(.+(?==))=([+-]?[0-9]+)([bir]?)$)");
  static const std::regex option(R"(^(notimestamp|nonumber|nolabel|notitle|barchart)$)");
  static const std::regex quoted(R"(^".*"$)");
  std::smatch trimmed;
  const std::string text = Utf8(choice);
  if (!std::regex_match(text, trimmed, trim)) return false;
  const std::string t = trimmed[1];
  return std::regex_match(t, count) || std::regex_match(t, address) || std::regex_match(t, option) ||
         std::regex_match(t, quoted);
}

// Steps 1 and 2.
inline std::u16string ReferenceOneLineNoCommas(std::u16string text) {
  ReplaceAll(text, u"\r\n", u" ");
  ReplaceAll(text, u"\r", u" ");
  ReplaceAll(text, u"\n", u" ");
  ReplaceAll(text, u",", u"，");
  return text;
}

inline std::u16string ReferenceWikiSafe(const std::u16string& text) {
  std::u16string choice = ReferenceOneLineNoCommas(text);
  if (ReferenceNeedsCountMark(choice)) choice += u"[0]";
  return choice;
}

}  // namespace quorvane::testing
