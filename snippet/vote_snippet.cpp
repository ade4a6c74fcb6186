/*
 * Builds the poll markup in one pass, fixed text around a choice list that must arrive wiki-safe,
 * as nothing is escaped here.
 */
#include "snippet/vote_snippet.h"

namespace quorvane {
namespace {

constexpr std::u16string_view kLineBreak = u"\r\n";

}  // namespace

std::u16string BuildVoteSnippet(std::u16string_view choices) {
  std::u16string snippet;
  snippet.reserve(94 + choices.size());

  snippet.append(u"一人一票｡").append(kLineBreak);
  snippet.append(u"期限は団長が投票するまで｡").append(kLineBreak).append(kLineBreak);
  // An empty list still leaves its comma: "#vote2(,format=votenum[0])".
  snippet.append(u"#vote2(").append(choices).append(u",").append(kOwnLastChoice).append(u")");
  snippet.append(kLineBreak).append(kLineBreak).append(u"#comment(,below)");
  // The first break ends the comment line, the other nine make the empty lines.
  for (int i = 0; i < 10; ++i) snippet.append(kLineBreak);
  snippet.append(u"----");
  return snippet;
}

}  // namespace quorvane
