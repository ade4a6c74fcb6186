// The block of wiki markup that sets up the guild poll.
#pragma once

#include <string>
#include <string_view>

namespace quorvane {

// The two notice lines, the vote plug-in call with `choices` inserted
// verbatim, the comment plug-in call, nine empty lines and a horizontal rule;
// lines end in CR LF and nothing follows the final "----". Its length is
// 94 + choices.size().
std::u16string BuildVoteSnippet(std::u16string_view choices);

}  // namespace quorvane
