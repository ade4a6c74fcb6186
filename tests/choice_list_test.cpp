#include "snippet/choice_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "document_builders.h"
#include "document/error.h"
#include "recording_document.h"
#include "u16string_printer.h"

namespace quorvane {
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
     {kAny, Table({{u"対象"}, {u"", u"A", u"", u"B"}})}, u"A  B"},
    {"an empty last cell leaves a trailing space", {kAny, Table({{u"対象"}, {u"A", u""}})}, u"A "},
    {"empty rows before the first choice leave no trace",
     {kAny, Table({{u"対象"}, {}, {u"", u""}, {u"X"}})}, u"X"},
    {"an empty row in the middle", {kAny, Table({{u"対象"}, {u"X"}, {}, {u"Y"}})}, u"X,,Y"},
    {"an empty row at the end", {kAny, Table({{u"対象"}, {u"X"}, {u""}})}, u"X,"},
    {"only empty rows", {kAny, Table({{u"対象"}, {u"", u""}, {}})}, u""},
    {"the list runs on across tables",
     {kAny, Table({{u"対象"}, {u"a"}, {u"b"}}), Table({{u"種類"}, {u"skip"}}), Table({{u"対象"}, {u"c"}})},
     u"a,b,c"},
    {"empty rows of an earlier table come before the first choice",
     {kAny, Table({{u"対象"}, {u""}, {}}), Table({{u"対象"}, {u"a"}})}, u"a"},
    {"tables of one row or none add nothing",
     {kAny, Table({{u"対象"}, {u"a"}}), Table({{u"対象"}}), Table(u"対象", {}), Table({{u"対象"}, {u"b"}})},
     u"a,b"},
    {"the keyword may stand anywhere in the table's text",
     {kAny, Table(u"見出し 参加対象 など", {{u"見出し"}, {u"a"}})}, u"a"},
    {"the two characters apart do not count", {kAny, Table({{u"対", u"象"}, {u"A"}})}, u""},
    {"commas, parentheses, line breaks and spaces stand as they are",
     {kAny, Table({{u"対象"}, {u"p,q"}, {u"x)\r\ny"}, {u" a ", u"#--"}})}, u"p,q,x)\r\ny, a  #--"},
    {"characters above U+FFFF", {kAny, Table({{u"対象"}, {u"\U0001F3AE", u"\U00020BB7"}})},
     u"\U0001F3AE \U00020BB7"},
    // T1 encloses T2 in a cell of its row 1; the only keyword is inside T2.
    {"an enclosing table is scanned too, then the inner one",
     {kAny, Table(u"外側\n対象\ny\n", {{u"外側"}, {u"対象\ny\n"}}), Table(u"対象\ny\n", {{u"対象"}, {u"y"}})},
     u"対象\ny\n,y"},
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

TEST(ScanCalls, WalkTheChainAgainForEveryCell) {
  RecordingDocument document({kAny, Table({{u"対象"}, {u"a", u"b"}}), Table({{u"種類"}}),
                              Table({{u"対象"}, {u"c"}, {}})});
  EXPECT_EQ(BuildChoiceList(&document), u"a b,c,");
  const std::vector<std::string> expected = {
      "getElementsByTagName", "tables.length",
      // T1: tested, taken, its rows counted; row 1 with two cells.
      "tables.Item(1)", "table.innertext", "tables(1)", "table.rows", "rows.length",
      "table.rows", "rows.Item(1)", "row.cells", "cells.length",
      "table.rows", "rows.Item(1)", "row.cells", "cells.Item(0)", "cell.innertext",
      "table.rows", "rows.Item(1)", "row.cells", "cells.Item(1)", "cell.innertext",
      // T2: tested only.
      "tables.Item(2)", "table.innertext",
      // T3: row 1 with one cell, row 2 with none.
      "tables.Item(3)", "table.innertext", "tables(3)", "table.rows", "rows.length",
      "table.rows", "rows.Item(1)", "row.cells", "cells.length",
      "table.rows", "rows.Item(1)", "row.cells", "cells.Item(0)", "cell.innertext",
      "table.rows", "rows.Item(2)", "row.cells", "cells.length"};
  EXPECT_EQ(document.calls, expected);
}

// The choice list as its definition states it, written without the scan's
// loops: the row texts of the scanned rows, each joined from its first
// non-empty cell on, joined in turn from the first non-empty row text on.
std::u16string JoinFromFirstNonEmpty(const std::vector<std::u16string>& parts, char16_t separator) {
  auto first = std::find_if(parts.begin(), parts.end(), [](const auto& p) { return !p.empty(); });
  std::u16string joined;
  for (auto it = first; it != parts.end(); ++it) {
    if (it != first) joined += separator;
    joined += *it;
  }
  return joined;
}

std::u16string ReferenceChoiceList(const std::vector<TableData>& tables) {
  std::vector<std::u16string> rowTexts;
  for (std::size_t t = 1; t < tables.size(); ++t) {
    if (tables[t].text.find(u"対象") == std::u16string::npos) continue;
    for (std::size_t r = 1; r < tables[t].rows.size(); ++r)
      rowTexts.push_back(JoinFromFirstNonEmpty(tables[t].rows[r], u' '));
  }
  return JoinFromFirstNonEmpty(rowTexts, u',');
}

TEST(ScanDifferential, AgreesWithTheDefinitionOnRandomDocuments) {
  const std::vector<std::u16string> texts = {u"",  u"",  u"A",   u"参加者", u"対象", u"対", u"象",
                                             u",", u" ", u"\r\n", u")",     u"\U0001F3AE"};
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
    ASSERT_EQ(BuildChoiceList(&document), ReferenceChoiceList(tables)) << "seed " << seed << ", round " << round;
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
