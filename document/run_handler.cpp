/*
 * Runs a handler and hands the report a single Error, whichever standard exception escaped.
 */
#include "document/run_handler.h"

#include <exception>
#include <new>

namespace quorvane {

void RunHandler(const ErrorReport& report, const std::function<void()>& handler) {
  try {
    handler();
  } catch (const Error& error) {
    report(error);
  } catch (const std::bad_alloc&) {
    // Caught ahead of std::exception, its base, which would otherwise report it as Internal.
    report(Error(ErrorCode::OutOfMemory));
  } catch (const std::exception& other) {
    report(Error(ErrorCode::Internal, other.what()));
  }
}

}  // namespace quorvane
