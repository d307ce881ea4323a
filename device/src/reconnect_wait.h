#pragma once
// ReconnectWait: the wait a lost observer link is given to come back. Its thread sleeps
// until the deadline, then posts the wait-over event without blocking; stop() ends the
// wait at once.
//
// Threads: the event thread sets the deadline and starts the wait; the event thread, the
// host thread (disconnect) and the device's destructor stop it. The wait's own thread
// only posts: the event thread joins it when the link comes back, so it must never wait
// for the event thread.
// Locks: its own mutex, held briefly; the event queue's post takes the queue's lock.
// Ownership: a member of the device, which stops (and so joins) it before the queue ends.

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "velk/core/event_queue.h"
#include "velk/core/thread.h"

namespace tavrin::device {

class ReconnectWait : public velk::core::Thread {
  public:
    // Posts `event` on `channel` of `events` when a wait runs out.
    ReconnectWait(velk::core::EventQueue& events, int channel, int event)
        : events_(events), channel_(channel), event_(event) {}
    ~ReconnectWait();
    // Takes effect at the next start() of a thread that is not running.
    void setDeadline(std::chrono::steady_clock::time_point deadline);
    void stop() override;

  protected:
    void run() override;

  private:
    velk::core::EventQueue& events_;
    const int channel_;
    const int event_;
    std::mutex mutex_;  // guards deadline_ and stopping_
    std::chrono::steady_clock::time_point deadline_;
    std::condition_variable wake_;
    bool stopping_ = false;
};

}  // namespace tavrin::device
