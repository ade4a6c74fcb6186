#include "page/engine_process.h"

#include <unistd.h>

#include <QCoreApplication>

namespace quorvane {

void PrepareEngineProcess() {
  // Chromium's sandbox cannot run as root, so only then is it off.
  if (::geteuid() == 0) qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  // Qt would keep the shaders that it compiles for the window in ~/.cache.
  QCoreApplication::setAttribute(Qt::AA_DisableShaderDiskCache);
}

}  // namespace quorvane
