#include "snippet/choice_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <regex>
#include <set>

#include "document/error.h"
#include "document_builders.h"
#include "recording_document.h"
#include "snippet/vote_snippet.h"
#include "snippet/wiki_safe_choice.h"
#include "u16string_printer.h"
#include "wiki_safe_reference.h"

namespace quorvane {

// A report prints its fields, so that a failure shows which differs.
void PrintTo(const AffectedChoices& a, std::ostream* os) {
  *os << "{" << a.count << ", " << testing::Utf16Literal(a.first) << "}";
}
void PrintTo(const ChoiceReport& r, std::ostream* os) {
  *os << "{lineBreaks ";
  PrintTo(r.lineBreaks, os);
  *os << ", controls ";
  PrintTo(r.controls, os);
  *os << ", commas ";
  PrintTo(r.commas, os);
  *os << ", countMarks ";
  PrintTo(r.countMarks, os);
  *os << ", quoteRuns ";
  PrintTo(r.quoteRuns, os);
  *os << ", duplicates ";
  PrintTo(r.duplicates, os);
  *os << ", emptyChoices " << r.emptyChoices << ", saveTimeRules ";
  PrintTo(r.saveTimeRules, os);
  *os << ", unreadable ";
  PrintTo(r.unreadable, os);
  *os << ", noChoices " << r.noChoices << "}";
}

namespace {

using testing::RecordingDocument;
using testing::Rows;
using testing::Table;

struct ScanCase {
  const char* name;
  std::vector<TableData> tables;
  std::u16string expected;
};

const TableData kAny = Table({{u"対象", u"見出し"}, {u"先頭の表", u"読まれない"}});

const std::vector<ScanCase> kScanCases = {
    {"no tables", {}, u""},
    {"the first table is never examined", {kAny}, u""},
    {"only the first table mentions the keyword", {kAny, Table({{u"種類"}, {u"A"}})}, u""},
    {"rows after the first", {kAny, Table({{u"対象"}, {u"A", u"B"}, {u"C"}})}, u"A B,C"},
    {"leading empty cells leave no trace, later ones a space",
     {kAny, Table({{u"対象"}, {u"", u"A", u"", u"B"}})},
     u"A  B"},
    {"an empty last cell leaves a trailing space", {kAny, Table({{u"対象"}, {u"A", u""}})}, u"A "},
    {"empty rows before the first choice leave no trace", {kAny, Table({{u"対象"}, {}, {u"", u""}, {u"X"}})}, u"X"},
    {"so do rows of control characters alone", {kAny, Table({{u"対象"}, {u"\x1b\x7f"}, {u"X"}})}, u"X"},
    {"an empty row in the middle", {kAny, Table({{u"対象"}, {u"X"}, {}, {u"Y"}})}, u"X,,Y"},
    {"an empty row at the end", {kAny, Table({{u"対象"}, {u"X"}, {u""}})}, u"X,"},
    {"only empty rows", {kAny, Table({{u"対象"}, {u"", u""}, {}})}, u""},
    {"the list runs on across tables",
     {kAny, Table({{u"対象"}, {u"a"}, {u"b"}}), Table({{u"種類"}, {u"skip"}}), Table({{u"対象"}, {u"c"}})},
     u"a,b,c"},
    {"empty rows of an earlier table come before the first choice",
     {kAny, Table({{u"対象"}, {u""}, {}}), Table({{u"対象"}, {u"a"}})},
     u"a"},
    {"tables of one row or none add nothing",
     {kAny, Table({{u"対象"}, {u"a"}}), Table({{u"対象"}}), Table(u"対象", {}), Table({{u"対象"}, {u"b"}})},
     u"a,b"},
    {"the keyword may stand anywhere in the table's text",
     {kAny, Table(u"見出し 参加対象 など", {{u"見出し"}, {u"a"}})},
     u"a"},
    {"the two characters apart do not count", {kAny, Table({{u"対", u"象"}, {u"A"}})}, u""},
    {"parentheses, marks and spaces stand as they are",
     {kAny, Table({{u"対象"}, {u"x)(y"}, {u" a ", u"#--"}})},
     u"x)(y, a  #--"},
    {"a comma in a cell is no separator", {kAny, Table({{u"対象"}, {u"p,q"}, {u"r"}})}, u"p，q,r"},
    {"characters above U+FFFF", {kAny, Table({{u"対象"}, {u"\U0001F3AE", u"\U00020BB7"}})}, u"\U0001F3AE \U00020BB7"},
    // T1 encloses T2 in a cell of its row 1; the only keyword is inside T2.
    {"an enclosing table is scanned too, then the inner one",
     {kAny, Table(u"外側\n対象\ny\n", {{u"外側"}, {u"対象\ny\n"}}), Table(u"対象\ny\n", {{u"対象"}, {u"y"}})},
     u"対象 y ,y"},
};

// A case prints as its name, in test lists and in failures alike.
void PrintTo(const ScanCase& c, std::ostream* os) { *os << c.name; }

class ScanTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanTest, BuildsTheChoiceList) {
  const ScanCase& c = GetParam();
  MemoryDocument document(c.tables);
  EXPECT_EQ(BuildChoiceList(&document), c.expected);
}

TEST_P(ScanTest, NeverAsksForTheFirstTableOrTheFirstRow) {
  RecordingDocument document(GetParam().tables);
  EXPECT_EQ(BuildChoiceList(&document), GetParam().expected);
  for (const char* call : {"tables.Item(0)", "tables(0)", "rows.Item(0)"})
    EXPECT_EQ(std::count(document.calls.begin(), document.calls.end(), call), 0) << call;
}

TEST_P(ScanTest, GivesTheSameListTwice) {
  MemoryDocument document(GetParam().tables);
  EXPECT_EQ(BuildChoiceList(&document), BuildChoiceList(&document));
}

INSTANTIATE_TEST_SUITE_P(Cases, ScanTest, ::testing::ValuesIn(kScanCases), [](const auto& info) {
  std::string name;
  for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
});

// A row of the page, given as its cells' texts as the document model gives
// them, and the choice it makes.
struct RowCase {
  const char* name;
  std::vector<std::u16string> cells;
  std::u16string choice;
};

const std::vector<RowCase> kRowCases = {
    {"ordinary rows stand as they are", {u"初級", u"ゴブリン討伐", u"100G"}, u"初級 ゴブリン討伐 100G"},
    {"an ordinary row with an empty cell", {u"中級", u"", u"200G"}, u"中級  200G"},
    {"parentheses and a trailing space", {u"全員(初心者歓迎)", u""}, u"全員(初心者歓迎) "},
    // innerText gives a <br> as LF.
    {"a br in a prize cell", {u"1位", u"トロフィー×1\n称号「覇者」"}, u"1位 トロフィー×1 称号「覇者」"},
    {"a pre cell with CR LF", {u"手順", u"集合\r\n出発"}, u"手順 集合 出発"},
    {"a lone CR", {u"A\rB"}, u"A B"},
    {"a comma", {u"A,B"}, u"A，B"},
    {"a comma in a cell of the event page", {u"", u"ドラゴン,討伐", u"300G"}, u"ドラゴン，討伐 300G"},
    {"a count at the end", {u"ボス[2]"}, u"ボス[2][0]"},
    {"a count before a trailing space", {u"Lv[10] "}, u"Lv[10] [0]"},
    {"a count made by an empty last cell", {u"Lv[10]", u""}, u"Lv[10] [0]"},
    {"an address", {u"倍率=2"}, u"倍率=2[0]"},
    {"an address with a letter", {u"HP=100b"}, u"HP=100b[0]"},
    {"an address across cells", {u"倍率", u"=2"}, u"倍率 =2[0]"},
    {"a name and a word", {u"a=b"}, u"a=b"},
    {"notimestamp", {u"notimestamp"}, u"notimestamp[0]"},
    {"nonumber", {u"nonumber"}, u"nonumber[0]"},
    {"nolabel", {u"nolabel"}, u"nolabel[0]"},
    {"notitle", {u"notitle"}, u"notitle[0]"},
    {"barchart", {u"barchart"}, u"barchart[0]"},
    {"an option in another case", {u"NoLabel"}, u"NoLabel"},
    {"an option after a line break", {u"\nnolabel"}, u" nolabel[0]"},
    {"a text in double quotes", {u"\"Q\""}, u"\"Q\"[0]"},
    {"a comma in double quotes", {u"\"a,b\""}, u"\"a，b\"[0]"},
    {"a lone double quote", {u"\""}, u"\""},
    {"the vote line's own format argument", {u"format=votenum[0]"}, u"format=votenum[0][0]"},
    // Its name without the count: no mark, and told as a duplicate instead.
    {"the vote line's own format name", {u"format=votenum"}, u"format=votenum"},
    {"the vote line's own format name, padded", {u" format=votenum "}, u" format=votenum "},
    // Pasted from a word processor, whose manual line break is a VT; and a
    // NUL that a page's script left.
    {"a trailing VT after nolabel", {u"nolabel\v"}, u"nolabel [0]"},
    {"a trailing VT after a count", {u"ボス[2]\v"}, u"ボス[2] [0]"},
    {"a trailing VT after an address", {u"倍率=2\v"}, u"倍率=2 [0]"},
    {"a trailing NUL after nolabel", {std::u16string(u"nolabel\0", 8)}, u"nolabel[0]"},
    {"a trailing NUL after a count", {std::u16string(u"ボス[2]\0", 6)}, u"ボス[2][0]"},
    {"a trailing NUL after an address", {std::u16string(u"倍率=2\0", 5)}, u"倍率=2[0]"},
    // The quotes are tested as the choice stands, untrimmed, as the wiki's
    // split tests them.
    {"a quoted choice padded by an empty cell", {u"\"Q\"", u""}, u"\"Q\" "},
    {"a quoted choice after an empty cell", {u"", u"\"Q\""}, u"\"Q\"[0]"},
    // Each class of control character.
    {"a form feed, NEL and the separators", {u"a\fb\u0085c\u2028d\u2029e"}, u"a b c d e"},
    {"a terminal's title sequence", {u"\x1b]0;owned\x07ボス"}, u"]0;ownedボス"},
    {"C0, DEL and C1", {u"a\x01\x08\x0e\x1f\x7f\u0080\u009fb"}, u"ab"},
    {"a tab stays", {u"a\tb"}, u"a\tb"},
    // Read as the wiki holds it once saved: "&t;" is a tab, which the trim
    // takes off; the rules' dates and names read as text.
    {"a count before a tab rule", {u"ボス[2]&t;"}, u"ボス[2]&t;[0]"},
    {"an address before a tab rule", {u"倍率=2&t;"}, u"倍率=2&t;[0]"},
    {"an option before a tab rule", {u"nolabel&t;"}, u"nolabel&t;[0]"},
    {"an option after a tab rule", {u"&t;", u"nolabel"}, u"&t; nolabel[0]"},
    {"a tab rule in a cell of its own", {u"ボス[2]", u"&t;"}, u"ボス[2] &t;[0]"},
    {"a tab rule made by step 1", {u"nolabel&\x1bt;"}, u"nolabel&t;[0]"},
    {"a name-less address once saved", {u"&t;=2"}, u"&t;=2"},
    {"a count before a time rule", {u"ボス[2]&now;"}, u"ボス[2]&now;"},
    {"a tab rule in another case", {u"nolabel&T;"}, u"nolabel&T;"},
};

void PrintTo(const RowCase& c, std::ostream* os) { *os << c.name; }

class RowTest : public ::testing::TestWithParam<RowCase> {};

// The row between two plain ones: its choice stands between theirs, each
// joined by one ",".
TEST_P(RowTest, MakesItsChoice) {
  const RowCase& c = GetParam();
  MemoryDocument document({kAny, Table({{u"対象"}, {u"前"}, c.cells, {u"後"}})});
  EXPECT_EQ(BuildChoiceList(&document), u"前," + c.choice + u",後");
  EXPECT_EQ(ScanChoices(&document).list, u"前," + c.choice + u",後");
}

// Its snippet keeps one vote line, the sixteen lines and the length of 94
// code units plus that of the list.
TEST_P(RowTest, KeepsTheVoteLineWhole) {
  MemoryDocument document({kAny, Table({{u"対象"}, {u"前"}, GetParam().cells, {u"後"}})});
  const std::u16string list = ScanChoices(&document).list;
  const std::u16string snippet = BuildVoteSnippet(list);
  EXPECT_EQ(snippet.size(), 94 + list.size());
  std::vector<std::u16string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = snippet.find(u"\r\n", start)) != std::u16string::npos; start = end + 2)
    lines.push_back(snippet.substr(start, end - start));
  lines.push_back(snippet.substr(start));
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(lines[3], u"#vote2(前," + GetParam().choice + u",後,format=votenum[0])");
  for (const std::u16string& line : lines) EXPECT_EQ(line.find_first_of(u"\r\n"), std::u16string::npos);
  // The wiki's split gives one argument for each choice, and the markup's own.
  const std::u16string arguments = testing::VoteArguments(list);
  const std::vector<testing::CsvArgument> split = testing::CsvExplode(arguments);
  ASSERT_EQ(split.size(), 4u);
  EXPECT_EQ(arguments.substr(split[1].begin, split[1].end - split[1].begin), GetParam().choice);
}

// Rows of a page, each given as its one cell's text, and the list they make.
struct QuoteRunCase {
  const char* name;
  std::vector<std::u16string> rows;
  std::u16string list;
  std::u16string mended;  // the choice told as mended, if one is
};

const std::vector<QuoteRunCase> kQuoteRunCases = {
    {"a ditto mark, then an inch mark in the next row",
     {u"\" 同上", u"ゲーミングモニター 27\""},
     u"\" 同上,ゲーミングモニター 27\"[0]",
     u"ゲーミングモニター 27\"[0]"},
    {"a ditto mark, then an inch mark rows later",
     {u"1位 ゲーム機", u"\"", u"3位 ケーブル", u"4位 ゲーミングモニター 27\"", u"5位 ステッカー"},
     u"1位 ゲーム機,\",3位 ケーブル,4位 ゲーミングモニター 27\"[0],5位 ステッカー",
     u"4位 ゲーミングモニター 27\"[0]"},
    {"a closing quote at the end of the last row",
     {u"\"限定", u"参加賞 「記念品\""},
     u"\"限定,参加賞 「記念品\"[0]",
     u"参加賞 「記念品\"[0]"},
    {"a pair of quotes carries the run on",
     {u"\"大会", u"賞品 \"\"金\"\" 盾", u"27\"", u"後"},
     u"\"大会,賞品 \"\"金\"\" 盾,27\"[0],後",
     u"27\"[0]"},
    {"a lone opening quote that nothing closes", {u"\" 同上", u"中級", u"上級"}, u"\" 同上,中級,上級", u""},
    {"a comma in the run is widened first", {u"\"a", u"b,c\""}, u"\"a,b，c\"[0]", u"b，c\"[0]"},
};

void PrintTo(const QuoteRunCase& c, std::ostream* os) { *os << c.name; }

class QuoteRunTest : public ::testing::TestWithParam<QuoteRunCase> {};

TEST_P(QuoteRunTest, KeepsTheRowsApart) {
  const QuoteRunCase& c = GetParam();
  Rows rows = {{u"対象"}};
  for (const std::u16string& row : c.rows) rows.push_back({row});
  MemoryDocument document({kAny, Table(rows)});
  const ChoiceScan scan = ScanChoices(&document);
  EXPECT_EQ(scan.list, c.list);
  EXPECT_EQ(BuildChoiceList(&document), c.list);
  const std::u16string arguments = testing::VoteArguments(scan.list);
  EXPECT_EQ(testing::CsvExplode(arguments).size(), c.rows.size() + 1);
  EXPECT_EQ(testing::FirstRun(testing::CsvExplode(arguments), arguments), nullptr);
  const AffectedChoices told = c.mended.empty() ? AffectedChoices{} : AffectedChoices{1, c.mended};
  EXPECT_EQ(scan.report.quoteRuns, told);
}

INSTANTIATE_TEST_SUITE_P(Rows, QuoteRunTest, ::testing::ValuesIn(kQuoteRunCases), [](const auto& info) {
  std::string name;
  for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
});

INSTANTIATE_TEST_SUITE_P(Rows, RowTest, ::testing::ValuesIn(kRowCases), [](const auto& info) {
  std::string name;
  for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return name;
});

TEST(ScanReport, IsCleanForAPlainPage) {
  MemoryDocument document({kAny, Table({{u"対象"}, {u"初級", u"ゴブリン討伐"}, {u"中級", u"", u"200G"}})});
  const ChoiceScan scan = ScanChoices(&document);
  EXPECT_EQ(scan.list, u"初級 ゴブリン討伐,中級  200G");
  EXPECT_TRUE(scan.report.IsClean());
}

TEST(ScanReport, CountsEachChangeWithItsFirstChoice) {
  MemoryDocument document({kAny, Table({{u"対象"},
                                        {u"初級"},
                                        {u"1位", u"トロフィー\n称号"},
                                        {u"ドラゴン,討伐"},
                                        {u"\"", u"同上"},
                                        {u"2位\r\n盾", u"A,B"},
                                        {u"ボス[2]"},
                                        {u"\x1b[31m赤\x1b[0m"},
                                        {u"モニター 27\""},
                                        {u"\"a,b\""},
                                        {u"\x7f\"x", u"y\""}})});
  const ChoiceScan scan = ScanChoices(&document);
  EXPECT_EQ(scan.list,
            u"初級,1位 トロフィー 称号,ドラゴン，討伐,\" 同上,2位 盾 A，B,ボス[2][0],[31m赤[0m,モニター 27\"[0],"
            u"\"a，b\"[0],\"x y\"[0]");
  ChoiceReport expected;
  expected.lineBreaks = {2, u"1位 トロフィー 称号"};
  expected.controls = {2, u"[31m赤[0m"};
  expected.commas = {3, u"ドラゴン，討伐"};
  expected.countMarks = {3, u"ボス[2][0]"};
  // The "[0]" that a quote run took is told apart, with the choice as it
  // stands in the list.
  expected.quoteRuns = {1, u"モニター 27\"[0]"};
  EXPECT_EQ(scan.report, expected);
  EXPECT_FALSE(scan.report.IsClean());
}

TEST(ScanReport, TellsEachChoiceAsTheFinishedListHasIt) {
  // Every mended choice moves those after it: the first of each kind is
  // still told whole, with its own "[0]" if it took one.
  MemoryDocument document({kAny, Table({{u"対象"}, {u"\"a"}, {u"b\""}, {u"\"c"}, {u"d,\n\""}, {u"e,f"}, {u"b\""}})});
  const ChoiceScan scan = ScanChoices(&document);
  EXPECT_EQ(scan.list, u"\"a,b\"[0],\"c,d， \"[0],e，f,b\"");
  ChoiceReport expected;
  expected.lineBreaks = {1, u"d， \"[0]"};
  expected.commas = {2, u"d， \"[0]"};
  expected.quoteRuns = {2, u"b\"[0]"};
  // "b\"" and "b\"[0]" are one name to the wiki.
  expected.duplicates = {1, u"b\""};
  EXPECT_EQ(scan.report, expected);
}

TEST(ScanReport, ComparesTheNamesThatTheWikiCountsUnder) {
  // Trimmed as PHP trims, a count taken off; the markup's own
  // last choice, format=votenum[0], counts as well, told by the row's name.
  MemoryDocument document(
      {kAny,
       Table(
           {{u"対象"}, {u"ボス"}, {u"ボス[3]"}, {u"中級\v"}, {u"中級"}, {u" format=votenum "}, {u"format=votenum"}})});
  const ChoiceScan scan = ScanChoices(&document);
  EXPECT_EQ(scan.list, u"ボス,ボス[3][0],中級 ,中級, format=votenum ,format=votenum");
  // "ボス[3][0]" shows as "ボス[3]", apart from "ボス".
  EXPECT_EQ(scan.report.duplicates, (AffectedChoices{3, u"中級"}));

  MemoryDocument alone({kAny, Table({{u"対象"}, {u"初級"}, {u"format=votenum"}})});
  EXPECT_EQ(ScanChoices(&alone).report.duplicates, (AffectedChoices{1, u"format=votenum"}));
  MemoryDocument counted({kAny, Table({{u"対象"}, {u"format=votenum[0]"}})});
  EXPECT_EQ(ScanChoices(&counted).report.duplicates, (AffectedChoices{}));  // "format=votenum[0]" is its name
}

TEST(ScanReport, NamesTheChoicesThatHoldASaveTimeRule) {
  MemoryDocument document({kAny, Table({{u"対象"},
                                        {u"初級"},
                                        {u"集合", u"&time;"},
                                        {u"ボス[2]&t;"},
                                        {u"Did you know?"},
                                        {u"&amp;t;"},
                                        {u"&T;"},
                                        {u"&\x7fpage;"}})});
  const ChoiceScan scan = ScanChoices(&document);
  // The markup keeps them: a page that writes "&now;" may mean it.
  EXPECT_EQ(scan.list, u"初級,集合 &time;,ボス[2]&t;[0],Did you know?,&amp;t;,&T;,&page;");
  ChoiceReport expected;
  expected.saveTimeRules = {4, u"集合 &time;"};
  expected.countMarks = {1, u"ボス[2]&t;[0]"};
  expected.controls = {1, u"&page;"};
  EXPECT_EQ(scan.report, expected);
}

ChoiceScan ReferenceScan(const std::vector<TableData>& tables);

struct LimitCase {
  const char* name;
  std::vector<std::u16string> rows;
  AffectedChoices unreadable;
  AffectedChoices quoteRuns;
};

// The rows of the page, each one cell: an open ditto mark, then rows that
// end in a ditto mark written as two quotes.
std::vector<std::u16string> DittoRows(std::u16string first, std::size_t pairs, std::u16string last = u"") {
  std::vector<std::u16string> rows = {std::move(first)};
  for (std::size_t i = 0; i < pairs; ++i) rows.push_back(u"賞品\"\"");
  if (!last.empty()) rows.push_back(std::move(last));
  return rows;
}

TEST(ScanReport, SaysWhenTheWikisPatternCannotReadTheList) {
  const std::size_t limit = kWikiPairLimit;
  for (const LimitCase& c : std::vector<LimitCase>{
           {"one pair too few", DittoRows(u"\" 同上", limit - 1), {}, {}},
           {"as many pairs as the stack holds", DittoRows(u"\" 同上", limit), {1, u"\" 同上"}, {}},
           {"and a row that closes the quote",
            DittoRows(u"\" 同上", limit, u"モニター 27\""),
            {1, u"\" 同上"},
            {1, u"モニター 27\"[0]"}},
           {"pairs that no quote opens", DittoRows(u"同上", limit), {}, {}},
           {"a quote that opens after the pairs", DittoRows(u"同上", limit, u"\"後"), {}, {}},
       }) {
    Rows rows = {{u"対象"}};
    for (const std::u16string& row : c.rows) rows.push_back({row});
    const std::vector<TableData> tables = {kAny, Table(rows)};
    MemoryDocument document(tables);
    const ChoiceScan scan = ScanChoices(&document);
    EXPECT_EQ(scan.report.unreadable, c.unreadable) << c.name;
    EXPECT_EQ(scan.report.quoteRuns, c.quoteRuns) << c.name;
    // The markup stays: the rows as they read, but for a run's "[0]".
    std::u16string list;
    for (const std::u16string& row : c.rows) list += (list.empty() ? u"" : u",") + row;
    EXPECT_EQ(scan.list.size(), list.size() + 3 * c.quoteRuns.count) << c.name;
    testing::OnLargeStack([&] { EXPECT_EQ(scan.report, ReferenceScan(tables).report) << "reference, " << c.name; });
  }
}

TEST(ScanReport, FindsDuplicatesAfterTrimmingAndAcrossTables) {
  MemoryDocument document({kAny, Table({{u"対象"}, {u"A"}, {u"B"}, {u" A\t"}}), Table({{u"対象"}, {u"A"}, {u"B "}})});
  const ChoiceScan scan = ScanChoices(&document);
  EXPECT_EQ(scan.list, u"A,B, A\t,A,B ");
  ChoiceReport expected;
  expected.duplicates = {3, u" A\t"};
  EXPECT_EQ(scan.report, expected);
}

TEST(ScanReport, FindsDuplicatesAmongManyChoices) {
  Rows rows = {{u"対象"}};
  for (int i = 0; i < 1000; ++i) {
    const std::string digits = std::to_string(i % 300);
    rows.push_back({u"選択肢" + std::u16string(digits.begin(), digits.end())});
  }
  MemoryDocument document({kAny, Table(rows)});
  EXPECT_EQ(ScanChoices(&document).report.duplicates, (AffectedChoices{700, u"選択肢0"}));
}

TEST(ScanReport, DuplicatesAreComparedAsTheWikiGetsThem) {
  // "A,B" becomes "A，B", the same as a row that has it so; "x[1]" gets its
  // mark, "x" does not: they stay apart.
  MemoryDocument document({kAny, Table({{u"対象"}, {u"A,B"}, {u"A，B"}, {u"x"}, {u"x[1]"}})});
  const ChoiceScan scan = ScanChoices(&document);
  EXPECT_EQ(scan.list, u"A，B,A，B,x,x[1][0]");
  EXPECT_EQ(scan.report.duplicates, (AffectedChoices{1, u"A，B"}));
}

TEST(ScanReport, CountsEmptyChoicesWhichAreNoDuplicates) {
  // The empty rows before the first choice leave no trace, and count for
  // nothing; blanks and tabs alone make an empty choice too, and so does a
  // control character, which goes.
  MemoryDocument document(
      {kAny, Table({{u"対象"}, {}, {u"X"}, {}, {u" ", u"\t"}, {u"\n"}, {u""}, {std::u16string(1, u'\0')}})});
  const ChoiceScan scan = ScanChoices(&document);
  EXPECT_EQ(scan.list, u"X,,  \t, ,,");
  ChoiceReport expected;
  expected.emptyChoices = 5;
  expected.lineBreaks = {1, u" "};
  expected.controls = {1, u""};
  EXPECT_EQ(scan.report, expected);
}

TEST(ScanReport, SaysWhenThereIsNoChoice) {
  for (const std::vector<TableData>& tables : {std::vector<TableData>{}, std::vector<TableData>{kAny},
                                               std::vector<TableData>{kAny, Table({{u"対象"}, {}, {u"", u""}})}}) {
    MemoryDocument document(tables);
    const ChoiceScan scan = ScanChoices(&document);
    EXPECT_EQ(scan.list, u"");
    ChoiceReport expected;
    expected.noChoices = true;
    EXPECT_EQ(scan.report, expected);
  }
}

TEST(ScanCalls, WalkTheChainAgainForEveryCell) {
  RecordingDocument document(
      {kAny, Table({{u"対象"}, {u"a", u"b"}}), Table({{u"種類"}}), Table({{u"対象"}, {u"c"}, {}})});
  EXPECT_EQ(BuildChoiceList(&document), u"a b,c,");
  const std::vector<std::string> expected = {
      "getElementsByTagName", "tables.length",
      // T1: tested, taken, its rows counted; row 1 with two cells.
      "tables.Item(1)", "table.innertext", "tables(1)", "table.rows", "rows.length", "table.rows", "rows.Item(1)",
      "row.cells", "cells.length", "table.rows", "rows.Item(1)", "row.cells", "cells.Item(0)", "cell.innertext",
      "table.rows", "rows.Item(1)", "row.cells", "cells.Item(1)", "cell.innertext",
      // T2: tested only.
      "tables.Item(2)", "table.innertext",
      // T3: row 1 with one cell, row 2 with none.
      "tables.Item(3)", "table.innertext", "tables(3)", "table.rows", "rows.length", "table.rows", "rows.Item(1)",
      "row.cells", "cells.length", "table.rows", "rows.Item(1)", "row.cells", "cells.Item(0)", "cell.innertext",
      "table.rows", "rows.Item(2)", "row.cells", "cells.length"};
  EXPECT_EQ(document.calls, expected);
}

// The choice list as its definition states it, written without the scan's
// loops: the row texts of the scanned rows, each joined from its first
// non-empty cell on and made wiki-safe, joined in turn from the first
// non-empty row text on; and the report on them, counted the plain way.
std::u16string JoinFromFirstNonEmpty(const std::vector<std::u16string>& parts, char16_t separator) {
  auto first = std::find_if(parts.begin(), parts.end(), [](const auto& p) { return !p.empty(); });
  std::u16string joined;
  for (auto it = first; it != parts.end(); ++it) {
    if (it != first) joined += separator;
    joined += *it;
  }
  return joined;
}

// The name that the plug-in counts votes under: trimmed, and what
// ^(.+)\[([0-9]+)\]$ leaves of it.
std::u16string ReferenceName(const std::u16string& choice) {
  static const std::wregex count(LR"(^([\s\S]+)\[[0-9]+\]$)");
  const std::u16string trimmed = testing::PhpTrim(choice);
  const std::wstring wide(trimmed.begin(), trimmed.end());
  std::wsmatch match;
  if (!std::regex_match(wide, match, count)) return trimmed;
  const std::wstring name = match[1];
  return std::u16string(name.begin(), name.end());
}

std::vector<std::u16string> SplitAtCommas(const std::u16string& list) {
  std::vector<std::u16string> parts(1);
  for (const char16_t c : list) {
    if (c == u',')
      parts.emplace_back();
    else
      parts.back().push_back(c);
  }
  return parts;
}

ChoiceScan ReferenceScan(const std::vector<TableData>& tables) {
  std::vector<std::u16string> rowTexts;
  for (std::size_t t = 1; t < tables.size(); ++t) {
    if (tables[t].text.find(u"対象") == std::u16string::npos) continue;
    for (std::size_t r = 1; r < tables[t].rows.size(); ++r)
      rowTexts.push_back(JoinFromFirstNonEmpty(tables[t].rows[r], u' '));
  }
  // The choices from the first that is not empty, and their rows; then the
  // list, and the last step over it.
  std::vector<std::u16string> rows, choices;
  for (const std::u16string& row : rowTexts) {
    const std::u16string choice = testing::ReferenceWikiSafe(row);
    if (choices.empty() && choice.empty()) continue;
    rows.push_back(row);
    choices.push_back(choice);
  }
  ChoiceScan scan;
  scan.list = JoinFromFirstNonEmpty(choices, u',');
  const std::vector<std::size_t> mended = testing::ReferenceMendQuoteRuns(scan.list);
  const std::vector<std::u16string> finished =
      scan.list.empty() ? std::vector<std::u16string>{} : SplitAtCommas(scan.list);

  // Each kind counted with its first choice as the finished list has it.
  auto count = [&](AffectedChoices& affected, std::size_t i) {
    if (affected.count++ == 0) affected.first = finished[i];
  };
  const auto has = [](const std::u16string& text, auto test) { return std::any_of(text.begin(), text.end(), test); };
  std::set<std::u16string> seen;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::u16string& row = rows[i];
    if (has(row, [](char16_t c) {
          return std::u16string_view(u"\r\n\v\f\u0085\u2028\u2029").find(c) != std::u16string_view::npos;
        }))
      count(scan.report.lineBreaks, i);
    if (has(row, [](char16_t c) {
          return c != u'\t' && (c < 0x20 || (c >= 0x7F && c <= 0x9F)) &&
                 std::u16string_view(u"\r\n\v\f\u0085").find(c) == std::u16string_view::npos;
        }))
      count(scan.report.controls, i);
    if (row.find(u',') != std::u16string::npos) count(scan.report.commas, i);
    if (choices[i] != testing::ReferenceOneLineNoCommas(row)) count(scan.report.countMarks, i);
    if (testing::ReferenceHoldsSaveTimeRule(choices[i])) count(scan.report.saveTimeRules, i);
    if (testing::PhpTrim(choices[i]).empty())
      ++scan.report.emptyChoices;
    else if (!seen.insert(ReferenceName(choices[i])).second)
      count(scan.report.duplicates, i);
  }
  const std::u16string ownName = ReferenceName(std::u16string(kOwnLastChoice));
  if (seen.count(ownName) && scan.report.duplicates.count++ == 0) scan.report.duplicates.first = ownName;
  for (const std::size_t i : std::set<std::size_t>(mended.begin(), mended.end())) count(scan.report.quoteRuns, i);
  // The wiki reads the finished list, and each choice is one argument of it.
  for (const std::size_t i : testing::OverlongAttempts(testing::VoteArguments(scan.list)))
    count(scan.report.unreadable, i);
  scan.report.noChoices = scan.list.empty();
  return scan;
}

// Gives in how many rounds a quote run was mended.
int ExpectTheDefinitionsList(const std::vector<std::u16string>& texts, unsigned seed, int rounds,
                             bool everyTableScanned) {
  int mended = 0;
  std::mt19937 random(seed);
  auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  for (int round = 0; round < rounds; ++round) {
    std::vector<TableData> tables(below(6));
    for (TableData& table : tables) {
      table.rows.resize(below(5));
      for (auto& row : table.rows) {
        row.resize(below(4));
        for (auto& cell : row) cell = texts[below(static_cast<int>(texts.size()))];
      }
      for (int piece = below(3); piece >= 0; --piece) table.text += texts[below(static_cast<int>(texts.size()))];
      if (everyTableScanned) table.text += u"対象";
    }
    MemoryDocument document(tables);
    const ChoiceScan expected = ReferenceScan(tables);
    EXPECT_EQ(BuildChoiceList(&document), expected.list) << "seed " << seed << ", round " << round;
    const ChoiceScan scan = ScanChoices(&document);
    EXPECT_EQ(scan.list, expected.list) << "seed " << seed << ", round " << round;
    EXPECT_EQ(scan.report, expected.report) << "seed " << seed << ", round " << round;
    if (::testing::Test::HasFailure()) return mended;
    // However the rows read, the wiki's split gives each choice an argument
    // of its own.
    const std::u16string arguments = testing::VoteArguments(scan.list);
    EXPECT_EQ(testing::FirstRun(testing::CsvExplode(arguments), arguments), nullptr)
        << "seed " << seed << ", round " << round;
    mended += scan.report.quoteRuns.count > 0;
  }
  return mended;
}

TEST(ScanDifferential, AgreesWithTheDefinitionOnRandomDocuments) {
  const std::vector<std::u16string> texts = {u"",   u"",   u"A",    u"参加者",  u"対象",      u"対", u"象",
                                             u",",  u" ",  u"\r\n", u")",       u"\n",        u"\t", u"[1]",
                                             u"=2", u"\"", u"\r",   u"nolabel", u"\U0001F3AE"};
  ExpectTheDefinitionsList(texts, 20261218, 2000, false);
}

// Cells of quotes, commas, brackets, spaces and control characters, in
// tables that are all scanned: quote runs across rows and the wiki's trim.
TEST(ScanDifferential, AgreesOnQuotesAndControlCharactersToo) {
  const std::vector<std::u16string> texts = {u"",
                                             u"\"",
                                             u"\"",
                                             u"\"\"",
                                             u"27\"",
                                             u",",
                                             u" ",
                                             u"[",
                                             u"]",
                                             u"[2]",
                                             u"a",
                                             u"\v",
                                             std::u16string(1, u'\0'),
                                             u"\x1b",
                                             u"\u2028",
                                             u"\u0085",
                                             u"nolabel",
                                             u"format=votenum",
                                             u"=2",
                                             u"&t;",
                                             u"&",
                                             u"t;",
                                             u"&now;",
                                             u"now?"};
  EXPECT_GT(ExpectTheDefinitionsList(texts, 20261219, 5000, true), 50);
}

// A document whose "tables" are plain elements without rows.
class RowlessDocument final : public Document {
  struct Plain final : Element {
    std::u16string_view innertext() const override { return u"対象"; }
  };
  struct Plains final : Collection {
    Plain plain;
    std::int32_t length() const override { return 2; }
    const Element& Item(std::int32_t) const override { return plain; }
  };
  Plains plains_;

 public:
  const Collection& getElementsByTagName(std::u16string_view) const override { return plains_; }
};

void ExpectError(ErrorCode code, const std::function<void()>& call) {
  try {
    call();
    ADD_FAILURE() << "no error raised";
  } catch (const Error& error) {
    EXPECT_EQ(error.code(), code) << error.what();
    EXPECT_EQ(error.number(), static_cast<int>(code));
    EXPECT_FALSE(error.description().empty());
  }
}

TEST(ScanErrors, NoDocument) {
  ExpectError(ErrorCode::NoDocument, [] { BuildChoiceList(nullptr); });
}

TEST(ScanErrors, AnObjectWithoutTheMemberStopsTheScan) {
  RowlessDocument document;
  ExpectError(ErrorCode::NotSupported, [&] { BuildChoiceList(&document); });
}

TEST(MemoryDocumentTest, AnswersOnlyTheMembersOfEachKindOfElement) {
  MemoryDocument document({kAny, Table({{u"a", u"b"}})});
  const Collection& tables = document.getElementsByTagName(u"table");
  EXPECT_EQ(tables.length(), 2);
  const Element& table = tables(1);
  EXPECT_EQ(&table, &tables.Item(1));
  const Element& row = table.rows().Item(0);
  EXPECT_EQ(row.innertext(), u"a\tb");
  EXPECT_EQ(row.cells().Item(1).innertext(), u"b");

  ExpectError(ErrorCode::NotSupported, [&] { table.cells(); });
  ExpectError(ErrorCode::NotSupported, [&] { row.rows(); });
  ExpectError(ErrorCode::NotSupported, [&] { row.cells().Item(0).rows(); });
  ExpectError(ErrorCode::NotSupported, [&] { document.getElementsByTagName(u"TD"); });
  ExpectError(ErrorCode::IndexOutOfRange, [&] { tables.Item(2); });
  ExpectError(ErrorCode::IndexOutOfRange, [&] { tables(-1); });
}

}  // namespace
}  // namespace quorvane
