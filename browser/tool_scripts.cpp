/*
 * Turns a named resource into a script set up for injection, which the caller still has to add to
 * a page or profile.
 */
#include "browser/tool_scripts.h"

#include <QFile>

namespace quorvane {

QWebEngineScript ToolScript(const QString& name, quint32 world, bool inSubFrames) {
  QFile file(QStringLiteral(":/quorvane/%1.js").arg(name));
  // qFatal ends the process, so no empty script is ever returned.
  if (!file.open(QIODevice::ReadOnly)) qFatal("missing resource %s.js", qPrintable(name));
  QWebEngineScript script;
  script.setName(name);
  script.setSourceCode(QString::fromUtf8(file.readAll()));
  script.setWorldId(world);
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setRunsOnSubFrames(inSubFrames);
  return script;
}

}  // namespace quorvane
