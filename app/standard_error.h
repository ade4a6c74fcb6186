// Standard error for the tool alone. The engine's processes write to it of
// their own accord, as V8 does when a page runs out of memory: they get
// /dev/null for it instead, and the tool keeps the stream for itself, open
// in no other process.
#pragma once

#include <QByteArray>
#include <cstdio>

namespace quorvane {

// Call before the engine starts its processes.
void KeepStandardErrorForTheTool();

// Where the tool's own lines go: standard error as the tool was given it.
std::FILE* ToolErrors();

// Writes `line` to `to` as one line of the tool's, after "quorvane: ". Each
// control character in it shows as an escape: a line that quotes a page, an
// address or an argument stays one line and says nothing to the terminal.
void WriteToolLine(std::FILE* to, const QByteArray& line);

}  // namespace quorvane
