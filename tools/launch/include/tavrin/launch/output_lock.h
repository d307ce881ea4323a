#pragma once
// Holds OUT/.lock for as long as a run writes into OUT, so that a second run given the same
// folder refuses at once instead of mixing its logs and picture with the first one's.
//
// Threads: constructed and destroyed on the main thread. The lock is an flock on a file
// that stays behind; it ends with the holder, even when the holder is killed.

#include <string>

namespace tavrin::launch {

class OutputLock {
  public:
    // Creates `folder` when needed and locks it; throws std::runtime_error naming the
    // folder when another run holds it, or when it cannot be made.
    explicit OutputLock(const std::string& folder);
    ~OutputLock();
    OutputLock(const OutputLock&) = delete;
    OutputLock& operator=(const OutputLock&) = delete;

  private:
    int file_ = -1;
};

}  // namespace tavrin::launch
