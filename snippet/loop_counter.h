// The counter of the scan's loops: a signed 32-bit integer whose increment
// past 2147483647 is an error rather than a wrap.
#pragma once

#include <cstdint>
#include <limits>

#include "document/error.h"

namespace quorvane {

class LoopCounter {
 public:
  constexpr explicit LoopCounter(std::int32_t value) : value_(value) {}

  constexpr std::int32_t value() const { return value_; }
  constexpr operator std::int32_t() const { return value_; }

  LoopCounter& operator++() {
    if (value_ == std::numeric_limits<std::int32_t>::max()) throw Error(ErrorCode::Overflow);
    ++value_;
    return *this;
  }

 private:
  std::int32_t value_;
};

}  // namespace quorvane
