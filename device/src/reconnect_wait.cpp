/*
 * Runs one reconnect wait on its own thread. run() sleeps until the deadline unless stop() raises
 * the stopping flag, and only a wait that runs out posts the event. stop() lowers the flag again
 * after the join, so a later start() waits afresh.
 */
#include "reconnect_wait.h"

namespace tavrin::device {

// Joins the thread before events_ and the mutex are destroyed.
ReconnectWait::~ReconnectWait() {
    stop();
}

void ReconnectWait::setDeadline(std::chrono::steady_clock::time_point deadline) {
    std::lock_guard<std::mutex> lock(mutex_);
    deadline_ = deadline;
}

void ReconnectWait::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    velk::core::Thread::stop();
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = false;
}

void ReconnectWait::run() {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        // wait_until returns the predicate's value, so true means stop() ended the wait and
        // nothing is posted.
        if (wake_.wait_until(lock, deadline_, [this] { return stopping_; })) return;
    }
    // Never blocks: the event thread joins this thread when the link comes back.
    events_.postState(channel_, event_, velk::core::variant::Variant());
}

}  // namespace tavrin::device
