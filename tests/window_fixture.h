// The main window on a browser control of the test's choosing, with an error
// report that records instead of ending the test.
#pragma once

#include <vector>

#include "window/frm_main.h"

namespace quorvane::testing {

template <class Browser>
struct WindowFixture {
  Browser* browser = new Browser;  // owned by the window
  std::vector<Error> errors;
  frm_Main window{browser, [this](const Error& error) { errors.push_back(error); }};
};

}  // namespace quorvane::testing
