#pragma once
// Host time helpers: a millisecond stopwatch, a sleep and deadlines for timed waits.

#include <boost/thread/thread_time.hpp>
#include <chrono>

namespace velk::core {

// Stopwatch on a monotonic clock. Not shared between threads.
class Timer {
  public:
    Timer() { start(); }
    void start() { started_ = std::chrono::steady_clock::now(); }
    float msecsElapsed() const {
        return std::chrono::duration<float, std::milli>(std::chrono::steady_clock::now() - started_)
            .count();
    }

  private:
    std::chrono::steady_clock::time_point started_;
};

// Blocks the calling thread for ms milliseconds.
void msleep(unsigned long ms);

// Absolute deadline `seconds` from now, for boost timed waits.
boost::system_time getTimeoutXTime(unsigned long seconds);

}  // namespace velk::core
