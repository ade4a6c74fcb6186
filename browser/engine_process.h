// The settings of the browser engine for this process, made before the
// QApplication exists.
#pragma once

namespace quorvane {

// Call once, before the QApplication is made. True when the user's engine
// flags (QTWEBENGINE_CHROMIUM_FLAGS) ask for the engine's log, which is then
// left on.
bool PrepareEngineProcess();

// The kernel's limit on the memory mappings of one process (vm.max_map_count),
// which a very large page can exhaust in its renderer; -1 when unknown.
long long MemoryMapLimit();

}  // namespace quorvane
