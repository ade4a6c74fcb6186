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
  // Empty once trimmed as the wiki trims: a vote removes them, or writes
  // them back as choices named "[0]", as the wiki goes.
  std::size_t emptyChoices = 0;
  // Choices that hold one of the rules that the wiki applies when the page
  // is saved (HoldsSaveTimeRule): the wiki will hold them changed. The
  // markup keeps them, since a page may mean them.
  AffectedChoices saveTimeRules;
  // Choices that open an argument over which the wiki's split walks
  // kWikiPairLimit pairs of quotes or more: the wiki cannot read the list
  // and shows no poll. The markup keeps them, since the mend would change
  // what the voters read.
  AffectedChoices unreadable;
  // The choice list is empty: a poll with nothing to vote for.
  bool noChoices = false;

  // Nothing changed and nothing is worth a word.
  bool IsClean() const { return *this == ChoiceReport{}; }

  bool operator==(const ChoiceReport&) const = default;
};

}  // namespace quorvane
