// The waits that decide what the tool does: how long a press waits for its
// read, how long a stopped load waits to be told as a download, when the
// window shows that a read runs. Each is read when it is used, from here, so
// that a test can set it short (SetWaits) rather than sit through it.
#pragma once

#include <algorithm>
#include <chrono>

namespace quorvane {

struct Waits {
  // How long a press waits for its read, given how long the page's last
  // read took: far beyond what an ordinary read takes (a read of a million
  // cells takes a few seconds), and a few times a large page's own time.
  std::chrono::milliseconds leastAnswerBound{10000};
  int answerBoundPerLastRead = 4;
  constexpr std::chrono::milliseconds AnswerBound(std::chrono::milliseconds lastRead) const {
    return std::max(leastAnswerBound, answerBoundPerLastRead * lastRead);
  }

  // How long a stopped load waits for the engine to ask for its download
  // before it is told as a stop: on a loaded machine the request may come
  // well after the stop.
  std::chrono::milliseconds downloadWait{5000};

  // How long a press's read runs before the window says that it does.
  std::chrono::milliseconds slowReadHint{300};
};

namespace waits_detail {
inline Waits inForce;
}  // namespace waits_detail

// The waits in force: the defaults above, unless a test set others.
inline const Waits& CurrentWaits() { return waits_detail::inForce; }

// Sets the waits from now on; for tests.
inline void SetWaits(const Waits& waits) { waits_detail::inForce = waits; }

}  // namespace quorvane
