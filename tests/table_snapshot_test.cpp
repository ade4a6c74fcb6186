#include "page/table_snapshot.h"

#include <gtest/gtest.h>

#include "page/error.h"
#include "u16string_printer.h"

namespace quorvane {
namespace {

std::u16string TableText(const MemoryDocument& document, std::int32_t table) {
  return std::u16string(document.getElementsByTagName(u"TABLE").Item(table).innertext());
}

std::u16string CellText(const MemoryDocument& document, std::int32_t table, std::int32_t row, std::int32_t cell) {
  return std::u16string(document.getElementsByTagName(u"TABLE").Item(table).rows().Item(row).cells().Item(cell).innertext());
}

TEST(TableSnapshotTest, ReadsTablesRowsAndCells) {
  // Two tables: one with a row of two cells and an empty row, then an empty one.
  TableSnapshot snapshot;
  const auto document = snapshot.Read(u"2;+1;7:対象\ta;b\n2;2;2:a;3:b:;0;+2;0:0;", 1);
  const Collection& tables = document->getElementsByTagName(u"table");
  ASSERT_EQ(tables.length(), 2);
  EXPECT_EQ(TableText(*document, 0), u"対象\ta;b\n");
  ASSERT_EQ(tables.Item(0).rows().length(), 2);
  EXPECT_EQ(CellText(*document, 0, 0, 0), u"a;");
  EXPECT_EQ(CellText(*document, 0, 0, 1), u"b:;");
  EXPECT_EQ(tables.Item(0).rows().Item(1).cells().length(), 0);
  EXPECT_EQ(TableText(*document, 1), u"");
  EXPECT_EQ(tables.Item(1).rows().length(), 0);
  EXPECT_EQ(snapshot.token(), 1u);
}

TEST(TableSnapshotTest, CountsLengthsInUtf16CodeUnits) {
  TableSnapshot snapshot;
  const auto document = snapshot.Read(u"1;+1;2:\U0001F3AE1;1;3:\U0001F3AE\r", 1);
  EXPECT_EQ(TableText(*document, 0), u"\U0001F3AE");
  EXPECT_EQ(CellText(*document, 0, 0, 0), u"\U0001F3AE\r");
}

TEST(TableSnapshotTest, KeepsTheTablesThatALaterReadNamesByKey) {
  TableSnapshot snapshot;
  const auto first = snapshot.Read(u"3;+7;1:a0;+8;1:b0;+9;1:c0;", 1);
  // Table 8 changed, 7 stays, 9 is gone and 10 is new, before 7.
  const auto second = snapshot.Read(u"3;+10;1:d0;=7;+8;2:bb0;", 2);
  const Collection& tables = second->getElementsByTagName(u"TABLE");
  ASSERT_EQ(tables.length(), 3);
  EXPECT_EQ(TableText(*second, 0), u"d");
  EXPECT_EQ(&tables.Item(1), &first->getElementsByTagName(u"TABLE").Item(0));  // shared, not copied
  EXPECT_EQ(TableText(*second, 2), u"bb");
  EXPECT_EQ(TableText(*first, 1), u"b");  // the earlier document is unchanged
  // Table 9 was dropped with the second read.
  EXPECT_THROW(snapshot.Read(u"1;=9;", 3), Error);
}

TEST(TableSnapshotTest, RefusesWhatDoesNotFollowTheForm) {
  // Each is cut short, has a stray or missing character, a count that the
  // text cannot hold, or names a table that is not held.
  for (const std::u16string bad : {u"", u"1;", u"x;", u"1;+1;3:ab", u"0;extra", u"1;+1;0:1;1;", u"99999999999999999999;",
                                   u"-1;", u"1;+1;0:0", u"1;1;0:0;", u"1;=1;", u"1;+99999999999999999999;0:0;"}) {
    TableSnapshot snapshot;
    EXPECT_THROW(snapshot.Read(bad, 1), Error) << std::string(bad.begin(), bad.end());
  }
  TableSnapshot snapshot;
  EXPECT_EQ(snapshot.Read(u"1;+1;0:0;", 1)->getElementsByTagName(u"TABLE").length(), 1);  // one table without rows
}

TEST(TableSnapshotTest, AFailedReadDropsWhatItHeldSoTheNextWritesEveryTable) {
  TableSnapshot snapshot;
  const auto first = snapshot.Read(u"1;+1;1:a0;", 1);
  EXPECT_THROW(snapshot.Read(u"1;=1;junk", 2), Error);
  EXPECT_EQ(snapshot.token(), 0u);  // asks for every table
  EXPECT_THROW(snapshot.Read(u"1;=1;", 3), Error);
  EXPECT_EQ(TableText(*first, 0), u"a");  // a document made before stays whole
  EXPECT_EQ(TableText(*snapshot.Read(u"1;+1;1:b0;", 4), 0), u"b");
}

}  // namespace
}  // namespace quorvane
