// The tool's own scripts, kept as resources under :/quorvane/, each put into
// a page's documents as they are created.
#pragma once

#include <QString>
#include <QWebEngineScript>

namespace quorvane {

// The script `name`.js, in `world`, for the main frame's documents and, when
// `inSubFrames`, for every frame's.
QWebEngineScript ToolScript(const QString& name, quint32 world, bool inSubFrames);

}  // namespace quorvane
