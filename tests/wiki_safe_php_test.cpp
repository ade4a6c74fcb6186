// The scan's markup read by PHP itself, whose regular-expression engine the
// wiki runs: the wiki's rules for saved text, its split and the plug-in's
// patterns (wiki_safe_reading.php). What the scan tells of a list must be
// what PHP makes of it.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "document_builders.h"
#include "snippet/choice_list.h"
#include "snippet/wiki_safe_choice.h"
#include "wiki_safe_reference.h"

namespace quorvane {
namespace {

using testing::Rows;
using testing::Table;

const TableData kAny = Table({{u"対象"}, {u"先頭の表"}});

// What PHP printed for the vote line of `list`, one line for each argument.
std::vector<std::string> ReadByPhp(const std::u16string& list) {
  char path[] = "/tmp/quorvane-vote-line-XXXXXX";
  const int fd = mkstemp(path);
  EXPECT_GE(fd, 0);
  close(fd);
  std::ofstream(path, std::ios::binary) << testing::Utf8(testing::VoteArguments(list));
  const std::string command = std::string("php ") + QUORVANE_TEST_SOURCES "/wiki_safe_reading.php " + path;
  std::FILE* php = popen(command.c_str(), "r");
  EXPECT_NE(php, nullptr) << command;
  std::string out;
  char buffer[1 << 16];
  for (std::size_t n; php && (n = std::fread(buffer, 1, sizeof buffer, php)) > 0;) out.append(buffer, n);
  const int status = php ? pclose(php) : -1;
  std::remove(path);
  EXPECT_EQ(status, 0) << command << " (is php installed? scripts/install-deps.sh --tests)";
  std::vector<std::string> lines;
  std::istringstream stream(out);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

ChoiceScan ScanRows(const std::vector<std::u16string>& texts) {
  Rows rows = {{u"対象"}};
  for (const std::u16string& text : texts) rows.push_back({text});
  MemoryDocument document({kAny, Table(rows)});
  return ScanChoices(&document);
}

TEST(WikiSafePhp, ChoicesWithSaveTimeRulesAreReadAsChoicesWithNoVotes) {
  const std::vector<std::u16string> rows = {u"ボス[2]&t;",     u"倍率=2&t;",    u"nolabel&t;",   u"&t;nolabel",
                                            u"&t; Lv[10] &t;", u"ボス[2]&now;", u"Did you know?"};
  const ChoiceScan scan = ScanRows(rows);
  EXPECT_EQ(scan.report.saveTimeRules.count, rows.size());
  const std::vector<std::string> read = ReadByPhp(scan.list);
  ASSERT_EQ(read.size(), rows.size() + 1);
  for (std::size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(read[i].rfind("choice\t0\t", 0), 0u) << read[i] << " from " << testing::Utf8(rows[i]);
  EXPECT_EQ(read.back(), "choice\t0\tformat=votenum");
}

TEST(WikiSafePhp, TheScanTellsTheListsThatThePatternCannotRead) {
  for (const std::size_t pairs : {kWikiPairLimit - 1, kWikiPairLimit, kWikiPairLimit + 50}) {
    // An open ditto mark, then rows that end in a ditto mark of two quotes.
    std::vector<std::u16string> rows = {u"\" 同上"};
    for (std::size_t i = 0; i < pairs; ++i) {
      const std::string digits = std::to_string(i);
      rows.push_back(u"賞品" + std::u16string(digits.begin(), digits.end()) + u"\"\"");
    }
    const ChoiceScan scan = ScanRows(rows);
    const std::vector<std::string> read = ReadByPhp(scan.list);
    ASSERT_FALSE(read.empty());
    // PHP 8.2 names its error 6, PREG_JIT_STACKLIMIT_ERROR.
    const bool unreadable = read.front() == "unreadable\t6";
    EXPECT_EQ(unreadable, pairs >= kWikiPairLimit) << pairs << " pairs: " << read.front();
    EXPECT_EQ(scan.report.unreadable.count > 0, unreadable) << pairs << " pairs";
    if (!unreadable) {
      EXPECT_EQ(read.size(), rows.size() + 1);
    }
  }
}

}  // namespace
}  // namespace quorvane
