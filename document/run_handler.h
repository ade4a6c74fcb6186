// What becomes of an error that escapes an event handler: it goes, whole, to
// the report that the handler's owner names. No exception is let through to
// the event loop that called the handler.
#pragma once

#include <functional>

#include "document/error.h"

namespace quorvane {

using ErrorReport = std::function<void(const Error&)>;

// Runs `handler`; an error that escapes it goes to `report`.
void RunHandler(const ErrorReport& report, const std::function<void()>& handler);

}  // namespace quorvane
