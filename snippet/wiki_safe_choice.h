// A row's text made into a choice that the wiki's vote plug-in takes as the
// text of one choice, and as nothing else. Three steps, in this order:
//
// 1. Every line break becomes a space: the vote call must stay on one line of
//    markup, or the plug-in gets no arguments and the rest of the list shows
//    as paragraphs.
// 2. Every "," becomes "，" (U+FF0C): the plug-in splits its arguments, and
//    its stored line when a vote comes in, at every comma, and honours no
//    quoting there.
// 3. A choice that the plug-in would read as something else gets "[0]" at its
//    end: the count that the wiki itself writes after the first vote, behind
//    which it takes the rest as the choice's text, with 0 votes.
#pragma once

#include <string>
#include <string_view>

namespace quorvane {

// Each step works on `text` from `from` on, so that a choice can be made in
// place at the end of the list that it joins.

// Step 1: CR LF, a lone CR and a lone LF each become one space (U+0020).
// Says whether there was a line break.
bool LineBreaksToSpaces(std::u16string& text, std::size_t from = 0);

// Step 2: every "," (U+002C) becomes "，" (U+FF0C). Says whether there was one.
bool WidenCommas(std::u16string& text, std::size_t from = 0);

// Whether the plug-in reads `choice` as other than a choice's text. It trims
// spaces and tabs around each argument, then takes as a count a text that
// ends in "[" ASCII digits "]"; as an address one that matches
// ^(.+(?==))=([+-]?[0-9]+)([bir]?)$ (an "=" after at least one character,
// then an optional sign, ASCII digits and one optional b, i or r, to the
// end); as an option one of notimestamp, nonumber, nolabel, notitle and
// barchart (in that case); and it strips the quotes of a text of two
// characters or more that begins and ends with '"'. `choice` holds no line
// break (step 1 comes first).
bool NeedsCountMark(std::u16string_view choice);

// Step 3: appends "[0]" to `choice`, untrimmed, when NeedsCountMark. Says
// whether it did.
bool AppendCountMark(std::u16string& text, std::size_t from = 0);

// What the steps changed in one choice.
struct ChoiceChanges {
  bool lineBreaks = false;
  bool commas = false;
  bool countMark = false;
};

// The three steps in their order.
ChoiceChanges MakeWikiSafe(std::u16string& text, std::size_t from = 0);

// `text` without its leading and trailing spaces (U+0020) and tabs, as the
// plug-in compares and tests its arguments.
std::u16string_view TrimSpacesAndTabs(std::u16string_view text);

}  // namespace quorvane
