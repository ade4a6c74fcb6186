#include "browser/engine_process.h"

#include <QtWebEngineCore/qtwebenginecoreglobal.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QFile>
#include <QLoggingCategory>

#include "browser/engine_version.h"

namespace quorvane {
namespace {

// Chromium's switches of the tool, each for what a page's tables never need
// and the request filter cannot refuse. A switch that the user's own engine
// flags name takes their value instead.
struct EngineSwitch {
  const char* name;
  const char* value;
};
constexpr EngineSwitch kEngineSwitches[] = {
    // WebTransport opens connections of its own, which no request shows;
    // the File System Access API and the page's private file system would
    // keep what a page writes.
    {"--disable-blink-features", "WebTransport,FileSystemAccess"},
    // WebRTC looks for a way through over UDP (STUN, ICE), which no request
    // shows either; without a proxy this leaves it none.
    {"--force-webrtc-ip-handling-policy", "disable_non_proxied_udp"},
    // No sound: no sound server is opened, so none is asked for the devices
    // it has, and nothing of it is left in the user's home or in /tmp.
    {"--disable-audio-output", nullptr},
    {"--disable-audio-input", nullptr},
};

}  // namespace

bool PrepareEngineProcess() {
  // Chromium's sandbox cannot run as root, so only then is it off.
  if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  // Qt would keep the shaders that it compiles for the window in ~/.cache,
  // and so would Mesa, for the window and the engine's GPU process alike.
  QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
  if (!qEnvironmentVariableIsSet("MESA_SHADER_CACHE_DISABLE")) qputenv("MESA_SHADER_CACHE_DISABLE", "true");

  // The engine's own log (certificate and GPU errors, its notes on OpenGL and
  // the sandbox) stays off standard error, unless the user asks for a log.
  QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false\ndefault.info=false"));
  QByteArray flags = qgetenv("QTWEBENGINE_CHROMIUM_FLAGS");
  const bool log = flags.contains("--log-level") || flags.contains("--enable-logging");
  if (!log) flags += " --log-level=3";
  for (const EngineSwitch& engineSwitch : kEngineSwitches) {
    if (flags.contains(engineSwitch.name)) continue;
    flags += QByteArray(" ") + engineSwitch.name;
    if (engineSwitch.value) flags += QByteArray("=") + engineSwitch.value;
  }
  // V8 runs the page's scripts without its compilers, where most of the
  // engine's exploited bugs have been, and so without WebAssembly. V8 flags
  // of the user's own (--js-flags) take the place of these.
  if (!flags.contains("--js-flags"))
    flags += V8KnowsExposeWasm() ? " --js-flags=\"--jitless --no-expose-wasm\"" : " --js-flags=--jitless";
  qputenv("QTWEBENGINE_CHROMIUM_FLAGS", flags.trimmed());
  return log;
}

QByteArray EngineVersion() {
  return QByteArray("Qt WebEngine ") + qWebEngineVersion() + " (Chromium " + qWebEngineChromiumVersion() +
         ", security fixes up to Chromium " + qWebEngineChromiumSecurityPatchVersion() + ")";
}

long long MemoryMapLimit() {
  QFile limit(QStringLiteral("/proc/sys/vm/max_map_count"));
  if (!limit.open(QIODevice::ReadOnly)) return -1;
  bool ok = false;
  const long long value = limit.readAll().trimmed().toLongLong(&ok);
  return ok ? value : -1;
}

}  // namespace quorvane
