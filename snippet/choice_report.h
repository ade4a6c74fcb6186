// What a scan changed in the choices to make them wiki-safe, and what the
// finished choices hold that makes a poor poll: facts for the user's notices,
// whose words are the window's.
#pragma once

#include <cstddef>
#include <string>

namespace quorvane {

// How many choices something applies to, and the first of them as it stands
// in the choice list.
struct AffectedChoices {
  std::size_t count = 0;
  std::u16string first;

  bool operator==(const AffectedChoices&) const = default;
};

struct ChoiceReport {
  AffectedChoices lineBreaks;  // a line break became a space
  AffectedChoices controls;    // a control character was removed
  AffectedChoices commas;      // a "," became "，"
  AffectedChoices countMarks;  // "[0]" was appended, for the choice itself
  // "[0]" was appended to the choice that closed a quote opened by an
  // earlier one, so that the wiki's split keeps them apart.
  AffectedChoices quoteRuns;
  // The same name (ChoiceName) as an earlier choice, the markup's own last
  // choice counted too: the poll gives them one button, and a vote counts
  // for each. Empty choices are not counted here.
  AffectedChoices duplicates;
  // Empty once trimmed as the wiki trims: the first vote removes them.
  std::size_t emptyChoices = 0;
  // The choice list is empty: a poll with nothing to vote for.
  bool noChoices = false;

  // Nothing changed and nothing is worth a word.
  bool IsClean() const { return *this == ChoiceReport{}; }

  bool operator==(const ChoiceReport&) const = default;
};

}  // namespace quorvane
