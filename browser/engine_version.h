// Where the Qt WebEngine that the browser layer is built against changed its
// API. Every test of the engine's version is here, so that the rest of the
// layer reads the same on each: Debian 12's 6.4, Debian 13's 6.8 and the 6.10
// of Debian 13's backports (which runs on Debian 13's Qt 6.8, so its version
// is the engine's own, never Qt's).
#pragma once

#include <QtWebEngineCore/qtwebenginecoreglobal.h>
#include <QtWebEngineCore/qtwebenginecoreversion.h>

#include <QVersionNumber>
#include <QtGlobal>

// From 6.8 a page asks for every permission through QWebEnginePermission,
// and no longer for a storage quota at all.
#define QUORVANE_ENGINE_ASKS_THROUGH_QWEBENGINEPERMISSION (QTWEBENGINECORE_VERSION >= QT_VERSION_CHECK(6, 8, 0))

// From 6.9 a stopped load says whether it goes on as a download; before, only
// the download request that follows it (in its own time) does.
#define QUORVANE_ENGINE_TELLS_A_STOP_FOR_A_DOWNLOAD (QTWEBENGINECORE_VERSION >= QT_VERSION_CHECK(6, 9, 0))

namespace quorvane {

// The engine that the process runs, which can be newer than the one it was
// built against.
inline QVersionNumber RunningEngineVersion() { return QVersionNumber::fromString(QLatin1String(qWebEngineVersion())); }

// V8 before the 6.10 engine's (Chromium 134) warns that --jitless leaves
// WebAssembly on unless --no-expose-wasm says otherwise; the later one has
// no such flag, rejects it, and has no WebAssembly without its JIT anyway.
inline bool V8KnowsExposeWasm() { return RunningEngineVersion() < QVersionNumber(6, 10); }

// The 6.10 engine lays out a page of a million table cells in some 4,000
// memory mappings of its renderer; 6.4 and 6.8 need 53,000 to 64,000, close
// to the kernel's default limit of 65,530.
inline bool LaysOutLargePagesInFewMappings() { return RunningEngineVersion() >= QVersionNumber(6, 10); }

}  // namespace quorvane
