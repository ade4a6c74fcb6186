// The block of wiki markup that sets up the guild poll.
#pragma once

#include <string>
#include <string_view>

namespace quorvane {

// The markup's own last argument of the vote call, after the choices: it
// shows the counts as numbers, and starts at 0 votes.
inline constexpr std::u16string_view kOwnLastChoice = u"format=votenum[0]";

// The two notice lines, the vote plug-in call with `choices` inserted
// verbatim, the comment plug-in call, nine empty lines and a horizontal rule;
// lines end in CR LF and nothing follows the final "----". Its length is
// 94 + choices.size().
std::u16string BuildVoteSnippet(std::u16string_view choices);

}  // namespace quorvane
