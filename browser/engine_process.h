// The settings of the browser engine for this process, made before the
// QApplication exists.
#pragma once

#include <QByteArray>

namespace quorvane {

// Call once, before the QApplication is made. True when the user's engine
// flags (QTWEBENGINE_CHROMIUM_FLAGS) ask for the engine's log, which is then
// left on.
bool PrepareEngineProcess();

// The kernel's limit on the memory mappings of one process (vm.max_map_count),
// which a very large page can exhaust in its renderer; -1 when unknown.
long long MemoryMapLimit();

// The engine that reads the page, in one line: the versions of Qt WebEngine,
// of the Chromium it is built on and of the Chromium whose security fixes it
// has.
QByteArray EngineVersion();

}  // namespace quorvane
