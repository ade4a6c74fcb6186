// Starting the window's platform quietly: what its run does with Qt's own
// messages. Standard error carries the tool's lines and Qt's errors, each
// error of the running window, and the loss of its display, in one line of
// the tool's; Qt's notes (a missing XDG_RUNTIME_DIR, the graphics back end,
// the platform plug-ins that it tried) stay off it unless QT_LOGGING_RULES
// asks for some. A platform that cannot start is
// told in one line, and the program ends with status 1.
#pragma once

#include <QByteArray>
#include <QStringList>

namespace quorvane {

// Call once, just before the QApplication is made, and PlatformStarted once
// it is. Meanwhile whatever is written to standard error, by Qt or by the
// libraries of a platform plug-in (libwayland-client, libxcb), is held
// back, and told only if asked for: a platform that does not start is told
// in the one line instead.
void StartPlatformQuietly();
void PlatformStarted();

// Why no platform plug-in could start, in words for the user: those that Qt
// was asked for and did not find (`missingPlugins`), with the package that
// holds them, or else the display that could not be opened; both with the
// settings that chose them.
QByteArray NoPlatformProblem(const QStringList& missingPlugins);

// Qt's error `message`, or its word that the display is gone, as the tool
// tells it once the window shows: in its own words, with Qt's after them.
QByteArray QtErrorLine(const QString& message);

// Why the platform that QT_QPA_PLATFORM asks for cannot show the window, when
// it draws on a screen's own device (eglfs, minimalegl, vkkhrdisplay on a
// DRM card under `devices`/dri, linuxfb on a frame buffer) and the device is
// not there; empty otherwise. Without it those plug-ins abort or crash.
QByteArray NoScreenDeviceProblem(const QString& devices = QStringLiteral("/dev"));

}  // namespace quorvane
