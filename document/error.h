// The one error that the tool raises: a number and a description, reported
// as a whole by whoever catches it. Every number and wording lives here.
#pragma once

#include <stdexcept>
#include <string>

namespace quorvane {

enum class ErrorCode : int {
  Overflow = 6,         // a loop counter went past 2147483647
  IndexOutOfRange = 9,  // a collection was asked for an item it does not have
  NoDocument = 91,      // the browser control holds no document
  NotSupported = 438,   // the object does not answer to that member
  OutOfMemory = 7,      // memory ran out
  Internal = 51,        // anything else that escaped a handler
};

class Error : public std::runtime_error {
 public:
  // `detail`, when given, names what failed (a member, an index) after the
  // standard description.
  explicit Error(ErrorCode code, const std::string& detail = {});

  ErrorCode code() const noexcept { return code_; }
  int number() const noexcept { return static_cast<int>(code_); }
  // UTF-8, the same text as what().
  std::string description() const { return what(); }

 private:
  ErrorCode code_;
};

}  // namespace quorvane
