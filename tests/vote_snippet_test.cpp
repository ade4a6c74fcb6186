/*
 * Pins down the text that BuildVoteSnippet makes: whole for an empty list, line by line for a
 * short one, and by length and position for a range of lists. The fixed text has 94 UTF-16 code
 * units and 16 lines, and the list cases expect these plus what the choices add. Lines does the
 * splitting for the checks by line.
 */
#include "snippet/vote_snippet.h"

#include <gtest/gtest.h>

#include <vector>

#include "u16string_printer.h"

namespace quorvane {
namespace {

// Splits at CR LF pairs only; a lone CR or LF stays in its line. The rest after the last pair is
// added even when empty, so "a\r\n" gives "a" and "", and n pairs always give n + 1 lines.
std::vector<std::u16string> Lines(const std::u16string& text) {
  std::vector<std::u16string> lines;
  std::size_t start = 0;
  for (std::size_t end; (end = text.find(u"\r\n", start)) != std::u16string::npos; start = end + 2)
    lines.push_back(text.substr(start, end - start));
  lines.push_back(text.substr(start));
  return lines;
}

TEST(VoteSnippetTest, ForTheEmptyListIsExactly) {
  const std::u16string expected =
      u"\u4E00\u4EBA\u4E00\u7968\uFF61\r\n"
      u"\u671F\u9650\u306F\u56E3\u9577\u304C\u6295\u7968\u3059\u308B\u307E\u3067\uFF61\r\n"
      u"\r\n"
      u"#vote2(,format=votenum[0])\r\n"
      u"\r\n"
      u"#comment(,below)\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n\r\n"
      u"----";
  const std::u16string snippet = BuildVoteSnippet(u"");
  EXPECT_EQ(snippet, expected);
  EXPECT_EQ(snippet.size(), 94u);
  std::u16string tail;
  for (int i = 0; i < 10; ++i) tail += u"\r\n";
  // The last 24 code units are ten CR LF pairs and four hyphens.
  EXPECT_EQ(snippet.substr(snippet.size() - 24), tail + u"----");
}

TEST(VoteSnippetTest, LinesAndNoticeStops) {
  const auto lines = Lines(BuildVoteSnippet(u"A,B"));
  ASSERT_EQ(lines.size(), 16u);
  EXPECT_EQ(lines[0], u"一人一票｡");
  EXPECT_EQ(lines[1], u"期限は団長が投票するまで｡");
  EXPECT_EQ(lines[0].back(), u'\uFF61');  // halfwidth, not U+3002
  EXPECT_EQ(lines[1].back(), u'\uFF61');
  EXPECT_EQ(lines[3], u"#vote2(A,B,format=votenum[0])");
  EXPECT_EQ(lines[5], u"#comment(,below)");
  // The ten line breaks after the comment call leave nine empty lines, 6 to 14.
  for (std::size_t i : {2u, 4u, 6u, 7u, 8u, 9u, 10u, 11u, 12u, 13u, 14u}) EXPECT_EQ(lines[i], u"") << i;
  EXPECT_EQ(lines[15], u"----");
}

struct ListCase {
  const char* name;
  std::u16string choices;
  std::size_t lineBreaks;  // CR LF pairs inside the list
};

// Without this, GoogleTest would show the struct as raw bytes.
void PrintTo(const ListCase& c, std::ostream* os) { *os << c.name; }

class VoteSnippetList : public ::testing::TestWithParam<ListCase> {};

TEST_P(VoteSnippetList, StandsVerbatimInTheVoteCall) {
  const auto& [name, choices, lineBreaks] = GetParam();
  const std::u16string snippet = BuildVoteSnippet(choices);
  // Sizes count code units: the one character of AboveUFFFF adds 2, for 96 in all.
  EXPECT_EQ(snippet.size(), 94 + choices.size());
  // The list "x\r\ny,z\r\n" holds two pairs, so its snippet has 18 lines.
  EXPECT_EQ(Lines(snippet).size(), 16 + lineBreaks);

  const std::u16string head = u"一人一票｡\r\n期限は団長が投票するまで｡\r\n\r\n#vote2(";
  ASSERT_EQ(snippet.substr(0, head.size()), head);
  EXPECT_EQ(snippet.substr(head.size(), choices.size()), choices);
  // These 19 code units must follow the list directly, even when the list is empty or itself
  // contains a closing bracket.
  EXPECT_EQ(snippet.substr(head.size() + choices.size(), 19), u",format=votenum[0])");
  // A second call must give the same text, so nothing may carry over from the first.
  EXPECT_EQ(snippet, BuildVoteSnippet(choices));
}

INSTANTIATE_TEST_SUITE_P(Lists, VoteSnippetList,
                         ::testing::Values(ListCase{"Empty", u"", 0}, ListCase{"TwoChoices", u"A,B", 0},
                                           ListCase{"SpacesAtBothEnds", u" 先頭と末尾に空白 ", 0},
                                           ListCase{"MarkupCharacters", u"a(b),#c,----", 0},
                                           ListCase{"AboveUFFFF", u"\U0001F3AE", 0},
                                           ListCase{"LineBreaks", u"x\r\ny,z\r\n", 2},
                                           ListCase{"Long", std::u16string(100000, u'あ'), 0}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace quorvane
