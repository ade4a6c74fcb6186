#include "document/table_snapshot.h"

#include <gtest/gtest.h>

#include "document/error.h"
#include "u16string_printer.h"

namespace quorvane {
namespace {

TEST(TableSnapshotTest, ReadsTablesRowsAndCells) {
  // Two tables: one with a row of two cells and an empty row, then an empty one.
  const std::vector<TableData> tables = ReadTableSnapshot(u"2;7:対象\ta;b\n2;2;2:a;3:b:;0;0:0;");
  ASSERT_EQ(tables.size(), 2u);
  EXPECT_EQ(tables[0].text, u"対象\ta;b\n");
  ASSERT_EQ(tables[0].rows.size(), 2u);
  EXPECT_EQ(tables[0].rows[0], (std::vector<std::u16string>{u"a;", u"b:;"}));
  EXPECT_TRUE(tables[0].rows[1].empty());
  EXPECT_EQ(tables[1].text, u"");
  EXPECT_TRUE(tables[1].rows.empty());
}

TEST(TableSnapshotTest, CountsLengthsInUtf16CodeUnits) {
  const std::vector<TableData> tables = ReadTableSnapshot(u"1;2:\U0001F3AE1;1;3:\U0001F3AE\r");
  ASSERT_EQ(tables.size(), 1u);
  EXPECT_EQ(tables[0].text, u"\U0001F3AE");
  EXPECT_EQ(tables[0].rows.at(0).at(0), u"\U0001F3AE\r");
}

TEST(TableSnapshotTest, RefusesWhatDoesNotFollowTheForm) {
  // Each is cut short, has a stray or missing character, or a count that the
  // text cannot hold.
  for (const std::u16string bad : {u"", u"1;", u"x;", u"1;3:ab", u"0;extra", u"1;0:1;1;", u"99999999999999999999;",
                                   u"-1;", u"1;0:0", u"1;0;0:0;", u"2;0:0;"}) {
    EXPECT_THROW(ReadTableSnapshot(bad), Error) << std::string(bad.begin(), bad.end());
  }
  EXPECT_EQ(ReadTableSnapshot(u"0;").size(), 0u);      // a page without tables
  EXPECT_EQ(ReadTableSnapshot(u"1;0:0;").size(), 1u);  // one table without rows
}

}  // namespace
}  // namespace quorvane
