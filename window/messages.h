// What the tool says to the user, in Japanese, kept in one place so that the
// window and --print say the same.
#pragma once

#include <QStringList>

#include "browser/web_browser.h"
#include "snippet/choice_report.h"

namespace quorvane {

// One line for each kind of change or finding in `report`, in a fixed order:
// line breaks, commas, "[0]", duplicate choices, empty choices, no choice at
// all. Each says how many choices, and names the first of them, shortened.
// None for a clean report.
QStringList ChoiceNotices(const ChoiceReport& report);

// Why a load failed, with the engine's code after a reason of our own.
QString LoadFailureReason(const LoadFailure& failure);
// The renderer's end as a sentence, with what may help.
QString RendererEndedText(const RendererEnd& end);
// That the page could not be loaded and why: for the window, which shows the
// address on a line of its own, and for --print's one line.
QString CannotLoad(const QString& reason);
QString CannotLoadLine(const QString& address, const QString& reason);
// That --print waited `seconds` for the page at `address`.
QString TimedOutLine(double seconds, const QString& address);

// An address or path as a message shows it: without the user name and
// password of an address, and one longer than kLongestAddress characters
// shortened to that many in the middle, with "…".
inline constexpr qsizetype kLongestAddress = 200;
QString ShownAddress(const QString& address);

// The box's hint while the page loads, with how far it has got when that is
// known (0 to 100), and once the page is ready.
QString LoadingHint(int percent = -1);
QString ReadyHint();

// While a press waits for a read that takes a while.
QString ReadingNotice();
// A press whose read gave no document.
QString ReadFailedNotice(ReadFailure why);

}  // namespace quorvane
