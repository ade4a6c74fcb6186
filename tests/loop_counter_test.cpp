/*
 * Steps a LoopCounter onto the largest 32-bit value and checks that the next increment throws
 * Overflow.
 */
#include "snippet/loop_counter.h"

#include <gtest/gtest.h>

namespace quorvane {
namespace {

TEST(LoopCounterTest, CountsUpToTheLargestValueThenOverflows) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  LoopCounter counter{kMax - 1};
  ++counter;
  EXPECT_EQ(counter.value(), kMax);
  try {
    ++counter;
    ADD_FAILURE() << "no overflow";
  } catch (const Error& error) {
    EXPECT_EQ(error.code(), ErrorCode::Overflow);
  }
  // The increment that throws must leave the value unchanged.
  EXPECT_EQ(counter.value(), kMax);
}

}  // namespace
}  // namespace quorvane
