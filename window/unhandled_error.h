// The window's report of an error that escaped one of its handlers: the
// error's number and description in a message box, then the program ends.
#pragma once

#include "document/run_handler.h"

namespace quorvane {

// Shows the error in a message box, then ends the program.
void ShowErrorAndQuit(const Error& error);

}  // namespace quorvane
