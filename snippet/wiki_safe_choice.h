// A row's text made into a choice that the wiki's vote plug-in takes as the
// text of one choice, and as nothing else. Three steps for each choice, in
// this order, and a last one over the whole list:
//
// 1. Every line break becomes a space, and every other control character
//    goes: the vote call must stay on one line of markup, or the plug-in gets
//    no arguments and the rest of the list shows as paragraphs; and a
//    control character has no business in a wiki page.
// 2. Every "," becomes "，" (U+FF0C): the plug-in splits its arguments, and
//    its stored line when a vote comes in, at every comma.
// 3. A choice that the plug-in would read as something else gets "[0]" at its
//    end: the count that the wiki itself writes after the first vote, behind
//    which it takes the rest as the choice's text, with 0 votes. The choice
//    is read as the wiki holds it once the page is saved (NeedsCountMark).
// 4. The wiki's split honours quotes: a '"' that opens one choice and a '"'
//    that closes a later one make a single argument of all the choices
//    between them. The closing choice of such a run gets "[0]" too.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace quorvane {

// Steps 1 to 3 work on `text` from `from` on, so that a choice can be made in
// place at the end of the list that it joins.

// What step 1 changed.
struct OneLineChanges {
  bool lineBreaks = false;  // a line break became a space
  bool controls = false;    // a control character was removed
};

// Step 1: CR LF, a lone CR, a lone LF, VT, FF, NEL (U+0085) and the line and
// paragraph separators (U+2028, U+2029) each become one space (U+0020); every
// other control character (U+0000 to U+001F, U+007F to U+009F) but the tab
// is removed.
OneLineChanges MakeOneLine(std::u16string& text, std::size_t from = 0);

// Step 2: every "," (U+002C) becomes "，" (U+FF0C). Says whether there was one.
bool WidenCommas(std::u16string& text, std::size_t from = 0);

// The wiki's rules for the text of a page, applied to every line when the
// page is saved, before the plug-in ever reads it: "&t;" becomes a tab;
// "&now;", "&date;", "&time;", "&page;" and "&fpage;" become the date and
// time, the date, the time, and the page's short and full name; and some
// wikis replace "now?", "date?" and "time?" wherever they stand as well.
// Whether `text` holds one of them.
bool HoldsSaveTimeRule(std::u16string_view text);

// Whether the plug-in reads `choice` as other than a choice's text, once the
// page that holds it is saved: every "&t;" is then a tab, which the trim
// takes off at either end; what the other rules give (a date or time in the
// wiki's formats, the page's name) the plug-in reads as text. Its split
// takes the quotes off an argument of two characters or more that begins and
// ends with '"', as written. It then trims each argument as PHP's trim() does
// (WikiTrim) and takes as a count a text that ends in "[" ASCII digits "]";
// as an address one that matches ^(.+(?==))=([+-]?[0-9]+)([bir]?)$ (an "="
// after at least one character, then an optional sign, ASCII digits and one
// optional b, i or r, to the end); and as an option one of notimestamp,
// nonumber, nolabel, notitle and barchart (in that case). `choice` holds no
// line break (step 1 comes first).
bool NeedsCountMark(std::u16string_view choice);

// Step 3: appends "[0]" to `choice`, untrimmed, when NeedsCountMark. Says
// whether it did.
bool AppendCountMark(std::u16string& text, std::size_t from = 0);

// What steps 1 to 3 changed in one choice.
struct ChoiceChanges {
  bool lineBreaks = false;
  bool controls = false;
  bool commas = false;
  bool countMark = false;
  // Not a change: the choice holds a save-time rule (HoldsSaveTimeRule),
  // looked for in the same pass.
  bool saveTimeRule = false;
};

// Steps 1 to 3 in their order, and the look for a save-time rule after
// step 1.
ChoiceChanges MakeWikiSafe(std::u16string& text, std::size_t from = 0);

// The fewest pairs of quotes over which one attempt of the wiki's split
// fails: its pattern repeats a group once for each pair, and PHP's PCRE JIT
// stack runs out at this many. The split then gives nothing at all.
inline constexpr std::size_t kWikiPairLimit = 8191;

// What step 4 did and found.
struct QuoteRunMend {
  // The places in the list, as it was, where a "[0]" went, in their order.
  std::vector<std::size_t> marks;
  // Where each choice begins, in the list as it was, whose argument the
  // wiki's split reads over kWikiPairLimit pairs of quotes or more: the wiki
  // cannot read the list, and shows no poll.
  std::vector<std::size_t> overlong;
};

// Step 4, over the choice list that steps 1 to 3 made (every "," in it
// separates two choices), as the vote line holds it: followed by the
// markup's own last choice. The split is the wiki's: an argument that begins
// with '"' runs, over pairs of quotes ("") and commas alike, to the first
// lone '"' if a "," follows that; any other argument runs to the next ",".
// Wherever an argument would cover more than one choice, "[0]" is appended
// to the last choice it covers, whose '"' then closes nothing; the split
// goes on after the first choice of the run, so a later run is found and
// mended too. A list that no run crosses is left as it is, after one look
// for a '"'.
QuoteRunMend MendQuoteRuns(std::u16string& list);

// `text` without what PHP's trim() removes at either end, as the plug-in
// trims each argument: space, tab, LF, CR, NUL and VT (U+000B).
std::u16string_view WikiTrim(std::u16string_view text);

// The name under which the plug-in counts the votes for `choice`: trimmed
// (WikiTrim), without a count ("[" digits "]") at its end that follows at
// least one character. Two choices of the same name share a button.
std::u16string_view ChoiceName(std::u16string_view choice);

}  // namespace quorvane
