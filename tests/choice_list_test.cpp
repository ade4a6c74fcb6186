#include "snippet/choice_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>

#include "document/error.h"
#include "document_builders.h"
#include "recording_document.h"
#include "snippet/vote_snippet.h"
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
  *os << ", commas ";
  PrintTo(r.commas, os);
  *os << ", countMarks ";
  PrintTo(r.countMarks, os);
  *os << ", duplicates ";
  PrintTo(r.duplicates, os);
  *os << ", emptyChoices " << r.emptyChoices << ", noChoices " << r.noChoices << "}";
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
}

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
                                        {u"2位\r\n盾", u"A,B"},
                                        {u"ボス[2]"},
                                        {u"\"a,b\""}})});
  const ChoiceScan scan = ScanChoices(&document);
  EXPECT_EQ(scan.list, u"初級,1位 トロフィー 称号,ドラゴン，討伐,2位 盾 A，B,ボス[2][0],\"a，b\"[0]");
  ChoiceReport expected;
  expected.lineBreaks = {2, u"1位 トロフィー 称号"};
  expected.commas = {3, u"ドラゴン，討伐"};
  expected.countMarks = {2, u"ボス[2][0]"};
  EXPECT_EQ(scan.report, expected);
  EXPECT_FALSE(scan.report.IsClean());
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
  // nothing; blanks and tabs alone make an empty choice too.
  MemoryDocument document({kAny, Table({{u"対象"}, {}, {u"X"}, {}, {u" ", u"\t"}, {u"\n"}, {u""}})});
  const ChoiceScan scan = ScanChoices(&document);
  EXPECT_EQ(scan.list, u"X,,  \t, ,");
  ChoiceReport expected;
  expected.emptyChoices = 4;
  expected.lineBreaks = {1, u" "};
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

std::u16string Trimmed(std::u16string text) {
  while (!text.empty() && (text.back() == u' ' || text.back() == u'\t')) text.pop_back();
  while (!text.empty() && (text.front() == u' ' || text.front() == u'\t')) text.erase(0, 1);
  return text;
}

ChoiceScan ReferenceScan(const std::vector<TableData>& tables) {
  std::vector<std::u16string> rowTexts;
  for (std::size_t t = 1; t < tables.size(); ++t) {
    if (tables[t].text.find(u"対象") == std::u16string::npos) continue;
    for (std::size_t r = 1; r < tables[t].rows.size(); ++r)
      rowTexts.push_back(JoinFromFirstNonEmpty(tables[t].rows[r], u' '));
  }
  ChoiceScan scan;
  std::vector<std::u16string> choices;
  std::set<std::u16string> seen;
  auto count = [](AffectedChoices& affected, const std::u16string& choice) {
    if (affected.count++ == 0) affected.first = choice;
  };
  const auto first = std::find_if(rowTexts.begin(), rowTexts.end(), [](const auto& p) { return !p.empty(); });
  for (auto row = first; row != rowTexts.end(); ++row) {
    const std::u16string choice = testing::ReferenceWikiSafe(*row);
    choices.push_back(choice);
    if (row->find_first_of(u"\r\n") != std::u16string::npos) count(scan.report.lineBreaks, choice);
    if (row->find(u',') != std::u16string::npos) count(scan.report.commas, choice);
    if (choice != testing::ReferenceOneLineNoCommas(*row)) count(scan.report.countMarks, choice);
    if (Trimmed(choice).empty())
      ++scan.report.emptyChoices;
    else if (!seen.insert(Trimmed(choice)).second)
      count(scan.report.duplicates, choice);
  }
  scan.list = JoinFromFirstNonEmpty(choices, u',');
  scan.report.noChoices = scan.list.empty();
  return scan;
}

TEST(ScanDifferential, AgreesWithTheDefinitionOnRandomDocuments) {
  const std::vector<std::u16string> texts = {u"",   u"",   u"A",    u"参加者",  u"対象",      u"対", u"象",
                                             u",",  u" ",  u"\r\n", u")",       u"\n",        u"\t", u"[1]",
                                             u"=2", u"\"", u"\r",   u"nolabel", u"\U0001F3AE"};
  const unsigned seed = 20261218;
  std::mt19937 random(seed);
  auto below = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };

  for (int round = 0; round < 2000; ++round) {
    std::vector<TableData> tables(below(6));
    for (TableData& table : tables) {
      table.rows.resize(below(5));
      for (auto& row : table.rows) {
        row.resize(below(4));
        for (auto& cell : row) cell = texts[below(static_cast<int>(texts.size()))];
      }
      for (int piece = below(3); piece >= 0; --piece) table.text += texts[below(static_cast<int>(texts.size()))];
    }
    MemoryDocument document(tables);
    const ChoiceScan expected = ReferenceScan(tables);
    ASSERT_EQ(BuildChoiceList(&document), expected.list) << "seed " << seed << ", round " << round;
    const ChoiceScan scan = ScanChoices(&document);
    ASSERT_EQ(scan.list, expected.list) << "seed " << seed << ", round " << round;
    ASSERT_EQ(scan.report, expected.report) << "seed " << seed << ", round " << round;
  }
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
