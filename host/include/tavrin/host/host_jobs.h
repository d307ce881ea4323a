#pragma once
// Work that other threads (the device dialog's GUI thread) hand to the host's simulation
// thread. The device assumes one host thread, so every request that reaches the device
// runs on that thread, between cycles and between script commands, never during one.
//
// Threads: post and stop from any thread; runPending and serveUntil on the host's
// simulation thread only. Jobs run on that thread in the order they were posted; a job
// must not throw and must not wait for the thread that posted it.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>

namespace tavrin::host {

class HostJobs {
  public:
    using Job = std::function<void()>;
    using Clock = std::chrono::steady_clock;

    void post(Job job);
    // Runs the jobs posted so far.
    void runPending();
    // Runs jobs as they arrive until `deadline`. Returns false, early, once stopped.
    bool serveUntil(Clock::time_point deadline);
    // Ends every serveUntil at once, now and later; jobs no longer run.
    void stop();
    bool stopped() const;

  private:
    mutable std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<Job> jobs_;
    bool stopped_ = false;
};

}  // namespace tavrin::host
