// The settings of the browser engine for this process, made before the
// QApplication exists.
#pragma once

namespace quorvane {

// Call once, before the QApplication is made.
void PrepareEngineProcess();

}  // namespace quorvane
