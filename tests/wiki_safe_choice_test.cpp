#include "snippet/wiki_safe_choice.h"

#include <gtest/gtest.h>

#include <random>

#include "u16string_printer.h"
#include "wiki_safe_reference.h"

namespace quorvane {
namespace {

using testing::ReferenceNeedsCountMark;

struct StepCase {
  std::u16string text;
  std::u16string result;
};

void ExpectStep(bool (*step)(std::u16string&), const StepCase& c) {
  std::u16string text = c.text;
  EXPECT_EQ(step(text), c.result != c.text) << testing::Utf16Literal(c.text);
  EXPECT_EQ(text, c.result);
}

TEST(LineBreaksToSpaces, EachLineBreakBecomesOneSpace) {
  for (const StepCase& c : std::vector<StepCase>{
           {u"", u""},
           {u"1位 トロフィー", u"1位 トロフィー"},
           {u"トロフィー×1\n称号「覇者」", u"トロフィー×1 称号「覇者」"},
           {u"a\r\nb", u"a b"},
           {u"a\rb", u"a b"},
           {u"a\n\rb", u"a  b"},    // LF then CR: two line breaks
           {u"a\r\r\nb", u"a  b"},  // a lone CR, then CR LF
           {u"\r\n\r\n", u"  "},
           {u"\nA\r", u" A "},
           {u"a\u2028b\u0085c\fd", u"a\u2028b\u0085c\fd"},  // no CR or LF: not a line break here
       })
    ExpectStep([](std::u16string& text) { return LineBreaksToSpaces(text); }, c);
}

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

struct MarkCase {
  std::u16string choice;
  bool needs;
};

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
    {u"NoLabel", false},
    {u"nolabels", false},
    {u"no label", false},
    // Wholly in double quotes.
    {u"\"Q\"", true},
    {u"\"\"", true},
    {u" \"a，b\" ", true},
    {u"\"", false},
    {u"\"Q", false},
    {u"Q\"", false},
    {u"「Q」", false},
    // Plain texts.
    {u"", false},
    {u"初級 ゴブリン討伐 100G", false},
    {u"全員(初心者歓迎)", false},
};

TEST(NeedsCountMark, ReadsTheTrimmedTextAsThePlugInDoes) {
  for (const auto& [choice, needs] : kMarkCases) {
    EXPECT_EQ(NeedsCountMark(choice), needs) << testing::Utf16Literal(choice);
    EXPECT_EQ(ReferenceNeedsCountMark(choice), needs) << "reference, " << testing::Utf16Literal(choice);
  }
}

TEST(NeedsCountMark, AgreesWithThePlugInsPatternsOnRandomTexts) {
  const std::vector<std::u16string> pieces = {u"a", u"=",  u"+", u"-", u"0",  u"7",  u"b",  u"i",       u"r",
                                              u" ", u"\t", u"[", u"]", u"\"", u"あ", u"１", u"nolabel", u"barchart"};
  const unsigned seed = 20261219;
  std::mt19937 random(seed);
  auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  for (int round = 0; round < 20000; ++round) {
    std::u16string text;
    for (int n = below(7); n > 0; --n) text += pieces[below(static_cast<int>(pieces.size()))];
    ASSERT_EQ(NeedsCountMark(text), ReferenceNeedsCountMark(text))
        << testing::Utf16Literal(text) << ", seed " << seed << ", round " << round;
  }
}

TEST(AppendCountMark, AppendsToTheUntrimmedChoice) {
  for (const StepCase& c : std::vector<StepCase>{
           {u"ボス[2]", u"ボス[2][0]"},
           {u"Lv[10] ", u"Lv[10] [0]"},
           {u"\t\"Q\"", u"\t\"Q\"[0]"},
           {u"nolabel", u"nolabel[0]"},
           {u"a=b", u"a=b"},
           {u"", u""},
       })
    ExpectStep([](std::u16string& text) { return AppendCountMark(text); }, c);
}

// A choice made in place at the end of a list: what comes before it stays.
TEST(MakeWikiSafe, WorksOnTheTextFromItsPlace) {
  std::u16string list = u"a,\nb[1],x\r\ny,ボス[2]";
  const std::size_t start = list.find(u'x');
  const ChoiceChanges changes = MakeWikiSafe(list, start);
  EXPECT_EQ(list, u"a,\nb[1],x y，ボス[2][0]");
  EXPECT_TRUE(changes.lineBreaks && changes.commas && changes.countMark);
  std::u16string head = u"ボス[2],ok";
  EXPECT_FALSE(AppendCountMark(head, head.find(u'o')));  // only the tail is tested
  EXPECT_EQ(head, u"ボス[2],ok");
}

struct SafeCase {
  std::u16string text;
  std::u16string choice;
  ChoiceChanges changes;
};

TEST(MakeWikiSafe, TakesTheStepsInTheirOrder) {
  for (const auto& [text, choice, changes] : std::vector<SafeCase>{
           {u"初級 ゴブリン討伐 100G", u"初級 ゴブリン討伐 100G", {}},
           {u"1位\n称号", u"1位 称号", {true, false, false}},
           {u"ドラゴン,討伐", u"ドラゴン，討伐", {false, true, false}},
           {u"ボス[2]", u"ボス[2][0]", {false, false, true}},
           // The line break is a space by the time the count is looked for.
           {u"ボス[2]\r\n", u"ボス[2] [0]", {true, false, true}},
           {u"\nnolabel", u" nolabel[0]", {true, false, true}},
           {u"\"a,b\"", u"\"a，b\"[0]", {false, true, true}},
           {u"a,\r\nb=1", u"a， b=1[0]", {true, true, true}},
       }) {
    std::u16string safe = text;
    const ChoiceChanges made = MakeWikiSafe(safe);
    EXPECT_EQ(safe, choice) << testing::Utf16Literal(text);
    EXPECT_EQ(made.lineBreaks, changes.lineBreaks) << testing::Utf16Literal(text);
    EXPECT_EQ(made.commas, changes.commas) << testing::Utf16Literal(text);
    EXPECT_EQ(made.countMark, changes.countMark) << testing::Utf16Literal(text);
    EXPECT_EQ(safe, testing::ReferenceWikiSafe(text));
  }
}

TEST(TrimSpacesAndTabs, TakesSpacesAndTabsFromBothEnds) {
  EXPECT_EQ(TrimSpacesAndTabs(u" \tA B\t "), u"A B");
  EXPECT_EQ(TrimSpacesAndTabs(u"A"), u"A");
  EXPECT_EQ(TrimSpacesAndTabs(u" \t "), u"");
  EXPECT_EQ(TrimSpacesAndTabs(u""), u"");
  EXPECT_EQ(TrimSpacesAndTabs(u"\u3000A\u00A0"), u"\u3000A\u00A0");
}

}  // namespace
}  // namespace quorvane
