#include "app/platform_start.h"

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>

#include <QDir>
#include <QtGlobal>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/exit_status.h"
#include "app/standard_error.h"
#include "window/messages.h"

namespace quorvane {
namespace {

// The Debian packages of Qt's platform plug-ins, by the plug-in's name.
struct PluginPackage {
  const char* plugin;
  const char* package;
};
constexpr PluginPackage kPluginPackages[] = {
    {"wayland", "qt6-wayland"}, {"wayland-egl", "qt6-wayland"}, {"xcb", "libqt6gui6"},   {"offscreen", "libqt6gui6"},
    {"minimal", "libqt6gui6"},  {"minimalegl", "libqt6gui6"},   {"eglfs", "libqt6gui6"}, {"linuxfb", "libqt6gui6"},
    {"vnc", "libqt6gui6"},      {"vkkhrdisplay", "libqt6gui6"}};

QtMessageHandler qtHandler = nullptr;  // Qt's own, for what is let through
bool notesAskedFor = false;
QStringList missingPlugins;  // in the order that Qt tried them

// Standard error while the platform starts: `held` takes its place, and
// `standardError` keeps it; both -1 once the platform has started.
int standardError = -1;
int held = -1;

// Standard error back in its place, with what was held back if asked for.
void EndHolding() {
  if (standardError < 0) return;
  ::dup2(standardError, STDERR_FILENO);
  ::close(standardError);
  standardError = -1;
  if (notesAskedFor) {
    char buffer[4096];
    ::lseek(held, 0, SEEK_SET);
    for (ssize_t n; (n = ::read(held, buffer, sizeof buffer)) > 0;)
      if (::write(STDERR_FILENO, buffer, static_cast<size_t>(n)) != n) break;
  }
  ::close(held);
  held = -1;
}

// Qt's words, as a warning, for a connection to the display that is gone;
// the platform plug-in then ends the program.
bool DisplayLost(const QString& message) {
  return message.startsWith(u"The Wayland connection") || message.startsWith(u"The X11 connection broke");
}

void WindowMessages(QtMsgType type, const QMessageLogContext& context, const QString& message) {
  static const QString notFound = QStringLiteral("Could not find the Qt platform plugin \"");
  if (message.startsWith(notFound)) missingPlugins << message.mid(notFound.size()).section(u'"', 0, 0);
  // Instead of Qt's account of the plug-ins that it tried, and its abort.
  if (type == QtFatalMsg && message.contains(u"Qt platform plugin")) {
    EndHolding();
    WriteToolLine(stderr, NoPlatformProblem(missingPlugins));
    std::_Exit(Code(ExitStatus::Failed));
  }
  const bool error = type == QtCriticalMsg || type == QtFatalMsg;
  const bool platform = context.category && std::strncmp(context.category, "qt.qpa.", 7) == 0;
  const bool started = standardError < 0;
  // Once the window shows, Qt's errors and the loss of the display, after
  // which Qt ends the program, are each told in one line of the tool's:
  // standard error is the tool's alone by then (KeepStandardErrorForTheTool),
  // and the engine's chatter stays off it.
  if (started && !notesAskedFor && (error || DisplayLost(message))) {
    WriteToolLine(ToolErrors(), QtErrorLine(message));
    // Qt ends the program next, with a status of its own that differs by
    // release: the tool's is 1.
    if (DisplayLost(message)) std::_Exit(Code(ExitStatus::Failed));
    return;
  }
  if (!notesAskedFor && type != QtFatalMsg && !(error && !platform)) return;
  if (ToolErrors() == stderr) {
    qtHandler(type, context, message);
    return;
  }
  std::fprintf(ToolErrors(), "%s\n", qUtf8Printable(qFormatLogMessage(type, context, message)));
  std::fflush(ToolErrors());
}

}  // namespace

void StartPlatformQuietly() {
  notesAskedFor = !qEnvironmentVariableIsEmpty("QT_LOGGING_RULES");
  qtHandler = qInstallMessageHandler(WindowMessages);
  std::fflush(stderr);
  held = ::memfd_create("quorvane-platform-start", MFD_CLOEXEC);
  if (held < 0) return;
  standardError = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
  if (standardError < 0 || ::dup2(held, STDERR_FILENO) < 0) {
    if (standardError >= 0) ::close(standardError);
    standardError = -1;
    ::close(held);
    held = -1;
  }
}

void PlatformStarted() {
  std::fflush(stderr);
  EndHolding();
}

QByteArray QtErrorLine(const QString& message) { return QtErrorText(message.toUtf8(), DisplayLost(message)); }

QByteArray NoScreenDeviceProblem(const QString& devices) {
  // The plug-ins that draw on a device of the machine, and what they need.
  struct DevicePlugin {
    const char* plugin;
    const char* folder;  // under `devices`
    const char* prefix;  // of the devices' names there
  };
  static constexpr DevicePlugin kDevicePlugins[] = {
      {"eglfs", "dri", "card"}, {"minimalegl", "dri", "card"}, {"vkkhrdisplay", "dri", "card"}, {"linuxfb", "", "fb"}};
  const QByteArray platform = qgetenv("QT_QPA_PLATFORM").split(':').first();
  for (const auto& [plugin, folder, prefix] : kDevicePlugins) {
    if (platform != plugin) continue;
    const QDir where(devices + u'/' + QString::fromLatin1(folder));
    if (!where.entryList({QString::fromLatin1(prefix) + u'*'}, QDir::System | QDir::Files | QDir::Dirs).isEmpty())
      return {};
    const QByteArray path = QDir::cleanPath(where.filePath(QString::fromLatin1(prefix))).toUtf8() + '*';
    return NoScreenDeviceText(platform, "QT_QPA_PLATFORM=" + qgetenv("QT_QPA_PLATFORM"), path);
  }
  return {};
}

QByteArray NoPlatformProblem(const QStringList& missingPlugins) {
  QByteArrayList settings;
  for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
    if (const QByteArray value = qgetenv(name); !value.isEmpty()) settings << name + QByteArray("=") + value;
  if (missingPlugins.isEmpty()) return NoDisplayText(settings);
  QByteArrayList packages;
  for (const QString& plugin : missingPlugins)
    for (const auto& [name, package] : kPluginPackages)
      if (plugin == QLatin1String(name) && !packages.contains(package)) packages << package;
  QByteArrayList plugins;
  for (const QString& plugin : missingPlugins) plugins << plugin.toUtf8();
  return MissingPluginsText(plugins, settings, packages);
}

}  // namespace quorvane
