// How long tests wait for the real engine, in one place: long enough for a
// loaded machine, since a wait that ends early is a failure.
#pragma once

namespace quorvane::testing {

constexpr int kLoadTimeoutMs = 30000;      // a small page loaded and read
constexpr int kBigPageTimeoutMs = 240000;  // a page of a million cells
constexpr int kToolTimeoutMs = 180000;     // the tool run as a program

}  // namespace quorvane::testing
