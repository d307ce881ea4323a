#pragma once
// While alive, every new thread of the process fails to launch for want of memory:
// the default stack size is set far beyond the address space, so pthread_create (and
// so boost::thread) fails with EAGAIN as under a lowered address-space limit. Threads
// that already run are not touched. Use it only while no other thread starts threads.
//
// It changes glibc's default thread attributes; where there are none to change, tests
// that need it skip with unavailable()'s reason.

#include <memory>

class FailingThreadLaunch {
  public:
    // Why this system cannot make thread launches fail so, or null when it can.
    static const char* unavailable();

    FailingThreadLaunch();
    ~FailingThreadLaunch();
    FailingThreadLaunch(const FailingThreadLaunch&) = delete;
    FailingThreadLaunch& operator=(const FailingThreadLaunch&) = delete;

  private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
};
