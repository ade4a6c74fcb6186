// What the tool says to the user, in Japanese, kept in one place so that the
// window and --print say the same.
#pragma once

#include <QByteArray>
#include <QStringList>
#include <optional>

#include "browser/web_browser.h"
#include "snippet/choice_report.h"
#include "window/event_page_loading.h"

namespace quorvane {

// `text` (UTF-8) as it may be shown on a terminal or on one line of the
// window: each control character (U+0000 to U+001F, U+007F to U+009F) as
// "\x" and two hex digits, the line and paragraph separators as "\u2028" and
// "\u2029", and each byte that is no part of UTF-8 as "\x" and its two hex
// digits; all else as it is. Whatever a page's text, an address or a file
// name holds, a line stays one line and the terminal takes no command from it.
// For every such text in a line that the tool writes to standard error and
// in the window's notice line, tooltip and hint; never for the markup.
QByteArray VisibleControls(const QByteArray& text);
QString VisibleControls(const QString& text);

// One line for each kind of change or finding in `report`, the most serious
// first: no choice at all, duplicate choices, empty choices, then line
// breaks, control characters, commas, "[0]" and "[0]" after a quote. Each
// says how many choices, and names the first of them, shortened. None for a
// clean report.
QStringList ChoiceNotices(const ChoiceReport& report);
// Where the notice line has no room for the rest: how many more there are.
QString MoreNotices(qsizetype count);
// A press while the control shows the error of a later load: the poll comes
// from the page read before it.
QString PageBeforeFailureNotice(const LoadFailure& failure);

// Why a load failed, with the engine's code after a reason of our own.
QString LoadFailureReason(const LoadFailure& failure);
// The renderer's end as a sentence, with what may help.
QString RendererEndedText(const RendererEnd& end);
// A size of memory as the tool tells it: "4 GiB", "13.8 GiB", "800 MiB".
QString MemorySize(long long bytes);
// That the page could not be loaded and why: for the window, which shows the
// address on a line of its own, and for --print's one line.
QString CannotLoad(const QString& reason);
QString CannotLoadLine(const QString& address, const QString& reason);
// The same of an address or path given as bytes (ShownAddress).
QByteArray CannotLoadLine(const QByteArray& address, const QByteArray& reason);

// Why the file that --url names is no page to load.
enum class PageFileFault { Missing, Folder, Pipe, Device, NotAFile, NotReadable };
QByteArray PageFileFaultText(PageFileFault fault);
// That --print waited `seconds` for the page at `address`.
QString TimedOutLine(double seconds, const QString& address);
// --print's line for a load that did not move on for `seconds`.
QString StalledLine(double seconds, const QString& address);

// An address or path as a message shows it: a file by its path, an address
// without its user name and password, and one longer than kLongestAddress
// characters shortened to that many in the middle, with "…".
inline constexpr qsizetype kLongestAddress = 200;
QString ShownAddress(const QString& address);
// The same of an address or path given as bytes: its text when it is UTF-8,
// its bytes, shortened alike, when it is not.
QByteArray ShownAddress(const QByteArray& address);

// The tool's line for an error that Qt reported, `said` in its own words;
// `displayLost` when it is the loss of the display, after which Qt ends the
// program.
QByteArray QtErrorText(const QByteArray& said, bool displayLost);
// No window can be shown: the device that the platform plug-in `platform`
// draws on, at `path`, is missing, as `setting` chose it.
QByteArray NoScreenDeviceText(const QByteArray& platform, const QByteArray& setting, const QByteArray& path);
// No display could be opened, with the `settings` (NAME=value) that chose it.
QByteArray NoDisplayText(const QByteArrayList& settings);
// The platform plug-ins `plugins` are not installed; `packages` hold them.
QByteArray MissingPluginsText(const QByteArrayList& plugins, const QByteArrayList& settings,
                              const QByteArrayList& packages);

// The heading of a run-time error's report, "実行時エラー 'N':", in the
// window's dialog and in --print's line alike.
QString RunTimeErrorHeading(int number);

// The box's hint while the page loads, with how far it has got when that is
// known (0 to 100), and once the page is ready.
QString LoadingHint(std::optional<int> percent = {});
QString ReadyHint();
// What the box holds, for a screen reader, and what "作成" does in `state`,
// or why it is off.
QString BoxDescription();
QString RunDescription(PageState state);
// Below the failure of the first load or the renderer's end: what the user
// can do.
QString ReloadHint();

// While a press waits for a read that takes a while.
QString ReadingNotice();
// A press whose read gave no document.
QString ReadFailedNotice(ReadFailure why);

}  // namespace quorvane
