/*
 * Checks how a text is made fit to stand as one choice in a comma-separated wiki vote, and how a
 * finished list of choices is kept from being split wrongly. The single steps come first (line
 * breaks and controls, commas, the count mark), then MakeWikiSafe, which runs them in order, then
 * MendQuoteRuns, which works on the joined list. Tables of hand-written cases fix the expected
 * results. The Reference functions are held to the same tables and then serve as the yardstick on
 * random input. The functions that change text do so in place, so the tests copy the input first
 * and keep the original for comparison and messages.
 */
#include "snippet/wiki_safe_choice.h"

#include <gtest/gtest.h>

#include <random>

#include "u16string_printer.h"
#include "wiki_safe_reference.h"

namespace quorvane {
namespace {

using testing::ReferenceNeedsCountMark;

// Holds no expected return value: ExpectStep derives it from whether the two texts differ.
struct StepCase {
  std::u16string text;
  std::u16string result;
};

// Runs one in-place step and demands that it return true exactly when it changed the text, so a
// row with equal texts also checks for false. The step is a plain function pointer, so callers
// pass lambdas without captures; those also hide the optional start position that AppendCountMark
// takes.
void ExpectStep(bool (*step)(std::u16string&), const StepCase& c) {
  std::u16string text = c.text;
  EXPECT_EQ(step(text), c.result != c.text) << testing::Utf16Literal(c.text);
  EXPECT_EQ(text, c.result);
}

struct OneLineCase {
  std::u16string text;
  std::u16string result;
  OneLineChanges changes;
};

TEST(MakeOneLine, MakesSpacesOfLineBreaksAndRemovesOtherControls) {
  // The flags are given by position, line breaks first and controls second. They are expected
  // separately from the text, because a space in the result does not tell whether it was there
  // before or was made from a break.
  const OneLineChanges none, breaks{true, false}, controls{false, true}, both{true, true};
  // CR LF counts as one break and gives one space, while any other sequence gives a space for each
  // character: "a\r\r\nb" is a lone CR and then a CR LF, hence two spaces. The row that ends in
  // NUL passes its length, 8, because a string built from the bare pointer would stop before the
  // NUL.
  for (const auto& [text, result, changes] : std::vector<OneLineCase>{
           {u"", u"", none},
           {u"1位 トロフィー", u"1位 トロフィー", none},
           {u"a\tb\t", u"a\tb\t", none},  // the tab stays
           {u"トロフィー×1\n称号「覇者」", u"トロフィー×1 称号「覇者」", breaks},
           {u"a\r\nb", u"a b", breaks},
           {u"a\rb", u"a b", breaks},
           {u"a\n\rb", u"a  b", breaks},    // LF then CR: two line breaks
           {u"a\r\r\nb", u"a  b", breaks},  // a lone CR, then CR LF
           {u"\r\n\r\n", u"  ", breaks},
           {u"\nA\r", u" A ", breaks},
           // A word processor's manual line break, a page break, NEL, the
           // line and paragraph separators.
           {u"nolabel\v", u"nolabel ", breaks},
           {u"a\fb\u0085c\u2028d\u2029e", u"a b c d e", breaks},
           // Every other C0 character, DEL and C1 goes.
           {std::u16string(u"nolabel\0", 8), u"nolabel", controls},
           {u"\x1b]0;title\x07ボス", u"]0;titleボス", controls},
           {u"\x01\x08\x0e\x1f\x7f\u0080\u0084\u0086\u009f", u"", controls},
           {u"a\x1b\nb", u"a b", both},
           // Neighbours of the classes stay.
           {u" ~\u00a0\u2027\u202a\u3000", u" ~\u00a0\u2027\u202a\u3000", none},
       }) {
    std::u16string made = text;
    const OneLineChanges got = MakeOneLine(made);
    EXPECT_EQ(made, result) << testing::Utf16Literal(text);
    EXPECT_EQ(got.lineBreaks, changes.lineBreaks) << testing::Utf16Literal(text);
    EXPECT_EQ(got.controls, changes.controls) << testing::Utf16Literal(text);
    // The reference gets the untouched input, so the two results are reached independently of each
    // other.
    EXPECT_EQ(made, testing::ReferenceOneLine(text)) << "reference, " << testing::Utf16Literal(text);
  }
}

TEST(MakeOneLine, TouchesEveryCodeUnitAsItsClassSays) {
  // The counter is wider than char16_t on purpose: a 16-bit counter would wrap from 0xFFFF to 0
  // and the loop would not end. The range takes in lone surrogates, which must be handled as
  // single code units as well.
  for (char32_t c = 0; c < 0x10000; ++c) {
    const std::u16string text(1, static_cast<char16_t>(c));
    std::u16string made = text;
    MakeOneLine(made);
    ASSERT_EQ(made, testing::ReferenceOneLine(text)) << "U+" << std::hex << static_cast<unsigned>(c);
  }
}

// A comma and its fullwidth form are one code unit each, so the text keeps its length. The row
// with "，" and "、" expects no change, and through ExpectStep a return of false.
TEST(WidenCommas, EveryCommaBecomesAFullwidthOne) {
  for (const StepCase& c : std::vector<StepCase>{
           {u"", u""},
           {u"ドラゴン討伐", u"ドラゴン討伐"},
           {u"ドラゴン,討伐", u"ドラゴン，討伐"},
           {u",a,,b,", u"，a，，b，"},
           {u"1，2、3", u"1，2、3"},
       })
    ExpectStep([](std::u16string& text) { return WidenCommas(text); }, c);
}

// One choice and whether it needs a "[0]" after it. Both NeedsCountMark and the reference are held
// to this table.
struct MarkCase {
  std::u16string choice;
  bool needs;
};

// The rows come in groups, one for each form that needs a mark, with near misses beside the hits.
// A name may itself hold "=", so "a=b=3" is a hit by its last "=", while "a=3=b" ends in no
// digits. A lone quote is a miss because one character cannot both open and close. "&t;=2" is a
// miss because the tab is trimmed away and leaves "=2", which has no name.
const std::vector<MarkCase> kMarkCases = {
    // A count at the end.
    {u"ボス[2]", true},
    {u"Lv[10] ", true},
    {u"\t[0]\t", true},
    {u"[7]", true},
    {u"format=votenum[0]", true},
    {u"ボス[2]x", false},
    {u"ボス[]", false},
    {u"ボス[a]", false},
    {u"ボス[２]", false},  // fullwidth digit
    {u"ボス(2)", false},
    {u"ボス[2]\u3000", false},  // an ideographic space is not trimmed
    // What PHP's trim() takes off too.
    {u"ボス[2]\v", true},
    {std::u16string(u"ボス[2]\0", 6), true},
    {u"\r\nボス[2]\n", true},
    // An address: name=digits, with a sign and one of b, i, r.
    {u"倍率=2", true},
    {u"HP=100b", true},
    {u"x=+5i", true},
    {u"x=-5r", true},
    {u"a=b=3", true},
    {u" 倍率=2\t", true},
    {u"a =1", true},
    {u"a=b", false},
    {u"=5", false},
    {u"a=", false},
    {u"a=+", false},
    {u"a=5bb", false},
    {u"a=5x", false},
    {u"a=+-5", false},
    {u"a=5 b", false},
    {u"a=５", false},
    {u"a=3=b", false},
    // The plug-in's options, exactly.
    {u"notimestamp", true},
    {u"nonumber", true},
    {u"nolabel", true},
    {u"notitle", true},
    {u"barchart", true},
    {u" nolabel\t", true},
    {u"nolabel\v", true},
    {std::u16string(u"\0nolabel", 8), true},
    {u"倍率=2\v", true},
    {u"NoLabel", false},
    {u"nolabels", false},
    {u"no label", false},
    // Wholly in double quotes, as the split sees the argument: untrimmed.
    {u"\"Q\"", true},
    {u"\"\"", true},
    {u"\"a，b\"", true},
    {u"\"Q\" ", false},
    {u" \"Q\"", false},
    {u"\t\"Q\"\t", false},
    {u"\"Q\"\v", false},
    {u"\"", false},
    {u"\"Q", false},
    {u"Q\"", false},
    {u"「Q」", false},
    // As the wiki holds it once saved: "&t;" is a tab, which the trim
    // takes off; the rules' dates, times and page names read as text.
    {u"ボス[2]&t;", true},
    {u"倍率=2&t;", true},
    {u"nolabel&t;", true},
    {u"&t;nolabel", true},
    {u"&t;&t;nolabel &t;\t&t;", true},
    {u"ボス&t;[2]", true},
    {u"&t;[0]", true},
    {u"\"Q\"&t;", false},  // the split sees the tab after the quote
    {u"&t;\"Q\"", false},
    {u"&t;=2", false},  // "=2" has no name
    {u"a&t;=2", true},
    {u"x=&t;5", false},
    {u"no&t;label", false},
    {u"&t;", false},
    {u"nolabel&T;", false},  // the rules are case-sensitive
    {u"nolabel&t", false},
    {u"nolabel&amp;t;", false},
    {u"ボス[2]&now;", false},
    {u"ボス[&page;]", false},
    {u"x=&time;", false},
    {u"x=&date;", false},
    {u"nolabel now?", false},
    {u"&now;[2]", true},
    // Plain texts.
    {u"", false},
    {u"初級 ゴブリン討伐 100G", false},
    {u"全員(初心者歓迎)", false},
};

// Checking the reference against the same rows matters for the random test below, which shows only
// that the two agree and would pass if both were wrong in the same way.
TEST(NeedsCountMark, ReadsTheTrimmedTextAsThePlugInDoes) {
  for (const auto& [choice, needs] : kMarkCases) {
    EXPECT_EQ(NeedsCountMark(choice), needs) << testing::Utf16Literal(choice);
    EXPECT_EQ(ReferenceNeedsCountMark(choice), needs) << "reference, " << testing::Utf16Literal(choice);
  }
}

TEST(NeedsCountMark, AgreesWithThePlugInsPatternsOnRandomTexts) {
  // "&" and "t;" are pieces of their own beside "&t;", so a rule can also come about where two
  // pieces meet. The NUL is built by count and character, since a literal would be read as empty.
  const std::vector<std::u16string> pieces = {u"a",
                                              u"=",
                                              u"+",
                                              u"-",
                                              u"0",
                                              u"7",
                                              u"b",
                                              u"i",
                                              u"r",
                                              u" ",
                                              u"\t",
                                              u"\v",
                                              u"[",
                                              u"]",
                                              u"\"",
                                              u"あ",
                                              u"１",
                                              u"\f",
                                              std::u16string(1, u'\0'),
                                              u"nolabel",
                                              u"barchart",
                                              u"&t;",
                                              u"&",
                                              u"t;",
                                              u"&now;",
                                              u"&date;",
                                              u"now?",
                                              u"&page;"};
  // A fixed seed makes a failure repeatable with the same standard library; the numbers that
  // uniform_int_distribution draws from one seed may differ between libraries.
  const unsigned seed = 20261219;
  std::mt19937 random(seed);
  // Gives a number from 0 to n - 1, so n must be at least 1. It captures the generator by
  // reference, and each call moves it on; adding or reordering calls changes all later texts.
  auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  for (int round = 0; round < 20000; ++round) {
    std::u16string text;
    // The length is drawn once, before the pieces: 0 to 6 of them, so the empty text is tried too.
    for (int n = below(7); n > 0; --n) text += pieces[below(static_cast<int>(pieces.size()))];
    ASSERT_EQ(NeedsCountMark(text), ReferenceNeedsCountMark(text))
        << testing::Utf16Literal(text) << ", seed " << seed << ", round " << round;
  }
}

// The search is for plain substrings with no regard to word limits: "Did you know?" holds "now?",
// "update?" holds "date?" and "overtime?" holds "time?". "&amp;t;" is a miss because no "&" stands
// directly before "t;".
TEST(HoldsSaveTimeRule, FindsEachRuleWhereverItStands) {
  for (const auto& [text, holds] : std::vector<std::pair<std::u16string, bool>>{
           {u"ボス[2]&t;", true},    {u"&now;", true},     {u"集合 &date; &time;", true},
           {u"&page; の投票", true}, {u"x&fpage;", true},  {u"Did you know?", true},
           {u"update?", true},       {u"overtime?", true}, {u"&T;", false},
           {u"&t", false},           {u"t;", false},       {u"&amp;t;", false},
           {u"&pages;", false},      {u"now", false},      {u"no w?", false},
           {u"なぜ?", false},        {u"&&t;", true},      {u"", false},
           {u"ドラゴン討伐", false},
       }) {
    EXPECT_EQ(HoldsSaveTimeRule(text), holds) << testing::Utf16Literal(text);
    EXPECT_EQ(testing::ReferenceHoldsSaveTimeRule(text), holds) << "reference, " << testing::Utf16Literal(text);
  }
}

// The need is judged on the trimmed text but the mark goes to the very end, after any blanks:
// "Lv[10] " becomes "Lv[10] [0]", with the space kept inside.
TEST(AppendCountMark, AppendsToTheUntrimmedChoice) {
  for (const StepCase& c : std::vector<StepCase>{
           {u"ボス[2]", u"ボス[2][0]"},
           {u"Lv[10] ", u"Lv[10] [0]"},
           {u"\"Q\"", u"\"Q\"[0]"},
           {u"\t\"Q\"", u"\t\"Q\""},  // what a wiki takes as it is
           {u"nolabel", u"nolabel[0]"},
           {u"ボス[2]&t;", u"ボス[2]&t;[0]"},
           {u"倍率=2&t;", u"倍率=2&t;[0]"},
           {u"nolabel&t;", u"nolabel&t;[0]"},
           {u"ボス[2]&now;", u"ボス[2]&now;"},
           {u"a=b", u"a=b"},
           {u"", u""},
       })
    ExpectStep([](std::u16string& text) { return AppendCountMark(text); }, c);
}

// A choice made in place at the end of a list: what comes before it stays.
TEST(MakeWikiSafe, WorksOnTheTextFromItsPlace) {
  std::u16string list = u"a,\nb[1],x\r\ny,ボス[2]";
  // Here start is 8. The comma, the line break and the "b[1]" before it must come through
  // unchanged, although each of them would be altered or marked if it were taken as part of the
  // choice.
  const std::size_t start = list.find(u'x');
  const ChoiceChanges changes = MakeWikiSafe(list, start);
  EXPECT_EQ(list, u"a,\nb[1],x y，ボス[2][0]");
  EXPECT_TRUE(changes.lineBreaks && changes.commas && changes.countMark);
  EXPECT_FALSE(changes.controls);
  std::u16string head = u"ボス[2],ok";
  EXPECT_FALSE(AppendCountMark(head, head.find(u'o')));  // only the tail is tested
  EXPECT_EQ(head, u"ボス[2],ok");
}

// The braces in the rows give four flags by position. The save-time flag is not among them; the
// test takes its expected value from the reference.
struct SafeCase {
  std::u16string text;
  std::u16string choice;
  ChoiceChanges changes;  // line breaks, control characters, commas, count mark
};

TEST(MakeWikiSafe, TakesTheStepsInTheirOrder) {
  for (const auto& [text, choice, changes] : std::vector<SafeCase>{
           {u"初級 ゴブリン討伐 100G", u"初級 ゴブリン討伐 100G", {}},
           {u"1位\n称号", u"1位 称号", {true, false, false, false}},
           {u"ドラゴン,討伐", u"ドラゴン，討伐", {false, false, true, false}},
           {u"ボス[2]", u"ボス[2][0]", {false, false, false, true}},
           // The line break is a space by the time the count is looked for.
           {u"ボス[2]\r\n", u"ボス[2] [0]", {true, false, false, true}},
           {u"\nnolabel", u" nolabel[0]", {true, false, false, true}},
           {u"\"a,b\"", u"\"a，b\"[0]", {false, false, true, true}},
           {u"a,\r\nb=1", u"a， b=1[0]", {true, false, true, true}},
           // Pasted from a word processor: its manual line break is a VT.
           {u"nolabel\v", u"nolabel [0]", {true, false, false, true}},
           {u"ボス[2]\v", u"ボス[2] [0]", {true, false, false, true}},
           {u"倍率=2\v", u"倍率=2 [0]", {true, false, false, true}},
           {std::u16string(u"nolabel\0", 8), u"nolabel[0]", {false, true, false, true}},
           {std::u16string(u"ボス[2]\0", 6), u"ボス[2][0]", {false, true, false, true}},
           {std::u16string(u"倍率=2\0", 5), u"倍率=2[0]", {false, true, false, true}},
           {u"\x1b]0;x\x07\"Q\"\u2028,", u"]0;x\"Q\" ，", {true, true, true, false}},
           // A save-time rule, there from the start or once step 1 is done.
           {u"ボス[2]&t;", u"ボス[2]&t;[0]", {false, false, false, true}},
           {u"nolabel&\x1bt;", u"nolabel&t;[0]", {false, true, false, true}},
           {u"集合 &time;,\n", u"集合 &time;， ", {true, false, true, false}},
       }) {
    std::u16string safe = text;
    const ChoiceChanges made = MakeWikiSafe(safe);
    EXPECT_EQ(safe, choice) << testing::Utf16Literal(text);
    EXPECT_EQ(made.lineBreaks, changes.lineBreaks) << testing::Utf16Literal(text);
    EXPECT_EQ(made.controls, changes.controls) << testing::Utf16Literal(text);
    EXPECT_EQ(made.commas, changes.commas) << testing::Utf16Literal(text);
    EXPECT_EQ(made.countMark, changes.countMark) << testing::Utf16Literal(text);
    // Asked of the finished text and not of the input, because removing a control character can
    // join the parts of a rule that the input did not hold.
    EXPECT_EQ(made.saveTimeRule, testing::ReferenceHoldsSaveTimeRule(safe)) << testing::Utf16Literal(text);
    EXPECT_EQ(safe, testing::ReferenceWikiSafe(text));
  }
}

TEST(WikiTrim, TakesWhatPhpsTrimTakesFromBothEnds) {
  EXPECT_EQ(WikiTrim(u" \tA B\t "), u"A B");
  // The length is passed because the text begins with a NUL and would otherwise be taken as empty.
  // The tab between the letters stays, since only the ends are trimmed.
  EXPECT_EQ(WikiTrim(std::u16string_view(u"\0\v\r\nA\tB\n\r\v\0", 11)), u"A\tB");
  EXPECT_EQ(WikiTrim(u"A"), u"A");
  EXPECT_EQ(WikiTrim(u" \t\v"), u"");
  EXPECT_EQ(WikiTrim(u""), u"");
  // Not PHP's: the form feed, NEL, no-break and ideographic spaces.
  EXPECT_EQ(WikiTrim(u"\fA\u0085"), u"\fA\u0085");
  EXPECT_EQ(WikiTrim(u"\u3000A\u00A0"), u"\u3000A\u00A0");
}

// The text is trimmed first and then loses one count at most, so "ボス[0] " gives "ボス" and
// "ボス[2][0]" keeps its "[2]". There is no second trim after that: "Lv[10] [0]" gives "Lv[10] "
// with its space.
TEST(ChoiceName, IsTheTrimmedTextWithoutItsCount) {
  for (const auto& [choice, name] : std::vector<std::pair<std::u16string, std::u16string>>{
           {u"ボス", u"ボス"},
           {u" ボス\t", u"ボス"},
           {u"ボス[2][0]", u"ボス[2]"},
           {u"ボス[0] ", u"ボス"},
           {u"Lv[10] [0]", u"Lv[10] "},
           {u"format=votenum[0]", u"format=votenum"},
           {u" format=votenum ", u"format=votenum"},
           {u"モニター 27\"[0]", u"モニター 27\""},
           {u"[0]", u"[0]"},  // a count needs a name before it
           {u"ボス[]", u"ボス[]"},
           {u"", u""},
       })
    EXPECT_EQ(ChoiceName(choice), name) << testing::Utf16Literal(choice);
}

// The name both labels failures and becomes part of the test's name, so it must stay distinct from
// the others once its punctuation is replaced.
struct MendCase {
  const char* name;
  std::u16string list;
  std::u16string mended;
};

// Lists as steps 1 to 3 leave them: every "," separates two choices.
const std::vector<MendCase> kMendCases = {
    {"plain choices", u"初級 ゴブリン討伐 100G,中級  200G", u"初級 ゴブリン討伐 100G,中級  200G"},
    {"the empty list", u"", u""},
    {"a ditto mark, then an inch mark in the next choice", u"\",モニター 27\"", u"\",モニター 27\"[0]"},
    {"a ditto mark, then an inch mark rows later", u"1位 \"ゲーム機\",\" 2位,3位 ケーブル,4位 モニター 27\",5位",
     u"1位 \"ゲーム機\",\" 2位,3位 ケーブル,4位 モニター 27\"[0],5位"},
    {"a quote that closes the last choice", u"\"A,B\"", u"\"A,B\"[0]"},
    {"a pair of quotes carries the run on", u"\"A,B \"\"x\"\",C\",D", u"\"A,B \"\"x\"\",C\"[0],D"},
    {"a lone opening quote that nothing closes", u"\"A,B,C", u"\"A,B,C"},
    {"a quote that closes nothing but the choice's middle", u"\"A,B\"x,C", u"\"A,B\"x,C"},
    {"a quote inside a choice opens nothing", u"A \"B,C\"", u"A \"B,C\""},
    {"a choice wholly in quotes, marked already", u"\"Q\"[0],x", u"\"Q\"[0],x"},
    {"a padded opening quote opens nothing", u" \"A,B\"", u" \"A,B\""},
    {"two runs", u"\"a,b\",\"c,d\"", u"\"a,b\"[0],\"c,d\"[0]"},
    {"a pair of quotes opening a later choice opens nothing", u"\"a,\"\"b,c\",d\"", u"\"a,\"\"b,c\"[0],d\""},
    {"a lone quote closes a run", u"\"a,\",b", u"\"a,\"[0],b"},
    // Once a run is mended, the split goes on after its first choice, and
    // finds the run that the mended choice opens.
    {"a run that closes at a lone quote, which opens the next", u"\"a,\",b\"", u"\"a,\"[0],b\"[0]"},
    {"an empty choice in a run", u"\",,x\"", u"\",,x\"[0]"},
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// MendCase. Without it a failing case would be shown as raw bytes.
void PrintTo(const MendCase& c, std::ostream* os) { *os << c.name; }

// Carries no state; it lets both tests below run on each list of the table.
class MendTest : public ::testing::TestWithParam<MendCase> {};

// A run is a stretch that the wiki's split would read as one quoted argument although it covers
// several choices. Putting "[0]" after its closing quote breaks it, because that quote then no
// longer stands right before a comma.
TEST_P(MendTest, AppendsTheCountToTheLastChoiceOfEachRun) {
  const MendCase& c = GetParam();
  std::u16string list = c.list;
  const std::vector<std::size_t> marks = MendQuoteRuns(list).marks;
  EXPECT_EQ(list, c.mended);
  // Each mark is where a "[0]" went into the list as it was.
  std::u16string unmarked = list;
  // Goes from the last mark to the first, so that erasing one leaves the places of the earlier
  // ones valid.
  for (auto mark = marks.rbegin(); mark != marks.rend(); ++mark) {
    // The marks count in the list before any insertion, so mark k stands 3 * k further on, and the
    // reverse iterator's distance to rend() less one is that k. For "\"a,b\",\"c,d\"" the marks
    // are 5 and 11; the second "[0]" is found at 11 + 3 = 14 and the first at 5.
    const std::size_t at = *mark + 3 * static_cast<std::size_t>(marks.rend() - mark - 1);
    ASSERT_EQ(unmarked.substr(at, 3), u"[0]");
    unmarked.erase(at, 3);
  }
  EXPECT_EQ(unmarked, c.list);
  std::u16string reference = c.list;
  testing::ReferenceMendQuoteRuns(reference);
  EXPECT_EQ(reference, c.mended) << "reference";
}

TEST_P(MendTest, LeavesTheWikiOneArgumentForEachChoice) {
  std::u16string list = GetParam().list;
  MendQuoteRuns(list);
  const std::u16string line = testing::VoteArguments(list);
  const std::vector<testing::CsvArgument> arguments = testing::CsvExplode(line);
  EXPECT_EQ(testing::FirstRun(arguments, line), nullptr);
  // Holds only if no argument swallowed a comma: each comma of the line must have ended one
  // argument.
  EXPECT_EQ(arguments.size(), static_cast<std::size_t>(std::count(line.begin(), line.end(), u',')) + 1);
  // The vote line's own last choice must come out whole, which shows that an open quote in the
  // list, as in "\"A,B,C", did not run on into it.
  EXPECT_EQ(arguments.back().value, kOwnLastChoice);
}

// GoogleTest accepts only letters, digits and underscores in these names and rejects duplicates,
// so "two runs" becomes "two_runs".
INSTANTIATE_TEST_SUITE_P(Lists, MendTest, ::testing::ValuesIn(kMendCases), [](const auto& info) {
  std::string name;
  // The cast is needed because isalnum is undefined for negative values, which a plain char may
  // hold.
  for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
});

// The reference split itself, on what the plug-in's expression gives.
TEST(CsvExplode, SplitsAsTheWikiDoes) {
  const auto values = [](std::u16string_view text) {
    std::vector<std::u16string> out;
    for (const testing::CsvArgument& a : testing::CsvExplode(text)) out.push_back(a.value);
    return out;
  };
  using Values = std::vector<std::u16string>;
  EXPECT_EQ(values(u"a,b"), (Values{u"a", u"b"}));
  EXPECT_EQ(values(u",x,"), (Values{u"", u"x", u""}));
  EXPECT_EQ(values(u"\"a,b\",c"), (Values{u"a,b", u"c"}));
  EXPECT_EQ(values(u"\"a\"\"b\",c"), (Values{u"a\"b", u"c"}));
  // With a space after the closing quote the argument is not a quoted one, so the quotes stay in
  // its value.
  EXPECT_EQ(values(u"\"Q\" ,c"), (Values{u"\"Q\" ", u"c"}));
  EXPECT_EQ(values(u"\"a\"b\",c"), (Values{u"a\"b", u"c"}));  // as written: first and last '"'
  EXPECT_EQ(values(u"\",x"), (Values{u"\"", u"x"}));
  // This is what the count mark relies on: with "[0]" after the quote the argument is read as
  // plain text, and its quotes survive the split.
  EXPECT_EQ(values(u"\"Q\"[0],x"), (Values{u"\"Q\"[0]", u"x"}));
}

// Lists of quotes, commas, brackets and spaces: the mend gives what the
// plain loop gives, leaves no argument over two choices, and leaves a list
// that needs no mend as it was.
TEST(MendQuoteRuns, AgreesWithTheWikisSplitOnRandomLists) {
  // The quote and the comma are listed twice to be drawn twice as often, since runs need both.
  const std::vector<std::u16string> pieces = {u"\"", u"\"", u"\"\"", u",", u",", u"[", u"]", u" ", u"0", u"a"};
  const unsigned seed = 20261219;
  std::mt19937 random(seed);
  auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  int mended = 0;
  for (int round = 0; round < 20000; ++round) {
    std::u16string list;
    for (int n = below(14); n > 0; --n) list += pieces[below(static_cast<int>(pieces.size()))];
    const std::u16string before = list;
    std::u16string expected = list;
    // The reference changes its own copy and reports what it changed. Only the number of changes
    // is compared with the marks below; their places are covered by comparing the two lists.
    const std::vector<std::size_t> changed = testing::ReferenceMendQuoteRuns(expected);
    const std::vector<std::size_t> marks = MendQuoteRuns(list).marks;
    ASSERT_EQ(list, expected) << testing::Utf16Literal(before) << ", seed " << seed << ", round " << round;
    ASSERT_EQ(marks.size(), changed.size()) << testing::Utf16Literal(before);
    const std::u16string line = testing::VoteArguments(list);
    ASSERT_EQ(testing::FirstRun(testing::CsvExplode(line), line), nullptr) << testing::Utf16Literal(before);
    if (changed.empty()) {
      ASSERT_EQ(list, before);
    }
    mended += !changed.empty();
  }
  EXPECT_GT(mended, 500);  // the lists do cross often enough to matter
}

// Where the choices begin that the wiki's split cannot read, by the
// reference: the mended list's vote line read with the pattern's limit.
std::vector<std::size_t> ReferenceOverlong(const std::u16string& mended, const std::vector<std::size_t>& marks) {
  std::vector<std::size_t> starts;
  // The lambda fills starts by reference, so it must have finished by the time OnLargeStack
  // returns.
  testing::OnLargeStack([&] {
    const std::u16string line = testing::VoteArguments(mended);
    const std::vector<testing::CsvArgument> arguments = testing::CsvExplode(line);
    for (const std::size_t i : testing::OverlongAttempts(line)) {
      // Where the argument began in the list before its "[0]"s went in.
      const std::size_t at = arguments[i].begin;
      // Turns a place in the mended list back into one in the list before the mend. Mark k stands
      // at marks[k] + 3 * k, and each one before the argument pushed it on by 3. With marks 5 and
      // 11, an argument at 9 has one mark before it and so began at 6. This needs the marks in
      // rising order and the list at the very start of the vote line.
      std::size_t before = 0;
      for (std::size_t k = 0; k < marks.size() && marks[k] + 3 * k < at; ++k) ++before;
      starts.push_back(at - 3 * before);
    }
  });
  return starts;
}

std::u16string Repeat(std::u16string_view piece, std::size_t times) {
  std::u16string text;
  for (std::size_t i = 0; i < times; ++i) text += piece;
  return text;
}

// The overlong places count in the list as given, before any "[0]" is put in; marks is only the
// number of insertions.
struct LimitCase {
  const char* name;
  std::u16string list;
  std::vector<std::size_t> overlong;
  std::size_t marks;
};

TEST(MendQuoteRuns, FindsWhatTheWikisPatternCannotRead) {
  // The smallest number of pairs that fails: after an open quote, limit - 1 pairs are still
  // readable and limit pairs are not. Both sides are tested, so a shift by one shows.
  const std::size_t limit = kWikiPairLimit;
  const std::u16string ditto = u"\"同上";
  // The pairs count only from an opening quote onwards. In the case with two quotes, "\"a" takes 2
  // units and each repeated piece 4, so after the comma the second quote stands at 3 + 4 * limit.
  // Mending does not shorten the walk: a run closed after the pairs gets its mark and is still
  // reported, while one closed before them is not.
  for (const LimitCase& c : std::vector<LimitCase>{
           {"an open quote, then one pair too few", ditto + Repeat(u",x\"\"", limit - 1), {}, 0},
           {"an open quote, then as many pairs as the stack holds", ditto + Repeat(u",x\"\"", limit), {0}, 0},
           {"pairs that no quote opens", Repeat(u"x\"\",", limit) + u"y", {}, 0},
           {"the quote opens a later choice", u"a,\"b" + Repeat(u",x\"\"", limit), {2}, 0},
           {"two quotes, each before as many pairs",
            u"\"a" + Repeat(u",x\"\"", limit) + u",\"b" + Repeat(u",x\"\"", limit),
            {0, 3 + 4 * limit},
            0},
           // The run is mended, and the wiki still walks its pairs.
           {"a run closed after the pairs", ditto + Repeat(u",x\"\"", limit) + u",27\"", {0}, 1},
           {"the pairs in one choice wholly in quotes", u"a,\"" + Repeat(u"b\"\"", limit) + u"\"[0]", {2}, 0},
           {"a run closed before the pairs", u"\"a,b\"" + Repeat(u",x\"\"", limit), {}, 1},
       }) {
    std::u16string list = c.list;
    const QuoteRunMend mend = MendQuoteRuns(list);
    EXPECT_EQ(mend.overlong, c.overlong) << c.name;
    EXPECT_EQ(mend.marks.size(), c.marks) << c.name;
    EXPECT_EQ(ReferenceOverlong(list, mend.marks), c.overlong) << "reference, " << c.name;
  }
}

// Lists of long runs of pairs, some across the limit: the mend finds what
// the plain reading with the pattern's limit finds.
TEST(MendQuoteRuns, AgreesWithThePatternsLimitOnRandomLists) {
  // Two half-limit pieces together come to about the limit, so whether a list crosses it hangs on
  // the small pieces around them. The last piece spreads its pairs over many choices instead of
  // one.
  const std::vector<std::u16string> pieces = {u"\"",
                                              u"\"\"",
                                              u",",
                                              u",\"",
                                              u"a",
                                              Repeat(u"\"\"", kWikiPairLimit / 2),
                                              Repeat(u"\"\"", kWikiPairLimit / 2),
                                              Repeat(u",x\"\"", 2000)};
  const unsigned seed = 20261220;
  std::mt19937 random(seed);
  auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  // Count only lists of more than 2 * kWikiPairLimit units. A shorter one has no room for an
  // opening quote and that many pairs, so it would be readable without testing anything.
  int overlong = 0, readable = 0;
  for (int round = 0; round < 200; ++round) {
    std::u16string list;
    for (int n = below(9); n > 0; --n) list += pieces[below(static_cast<int>(pieces.size()))];
    const QuoteRunMend mend = MendQuoteRuns(list);
    // By now the list is the mended one, as the reference expects, and the marks from the same
    // call lead its places back to the original.
    ASSERT_EQ(mend.overlong, ReferenceOverlong(list, mend.marks)) << "seed " << seed << ", round " << round;
    (mend.overlong.empty() ? readable : overlong) += list.size() > 2 * kWikiPairLimit;
  }
  // Long lists fall on both sides of the limit.
  EXPECT_GT(overlong, 10);
  EXPECT_GT(readable, 10);
}

}  // namespace
}  // namespace quorvane
