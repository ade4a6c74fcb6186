// What becomes of an error that escapes an event handler: it is reported, by
// number and description, and the program ends. No exception is let through
// to Qt's event loop.
#pragma once

#include <functional>

#include "page/error.h"

namespace quorvane {

using ErrorReport = std::function<void(const Error&)>;

// Shows the error in a message box, then ends the program.
void ShowErrorAndQuit(const Error& error);

// Runs `handler`; an error that escapes it goes to `report`.
void RunHandler(const ErrorReport& report, const std::function<void()>& handler);

}  // namespace quorvane
