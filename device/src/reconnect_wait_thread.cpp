/*
 * The device's reconnect wait. Its thread sleeps until the deadline set before start(), returns
 * quietly when stop() wakes it, and otherwise posts the wait-over event on the device's queue.
 * stop() lowers the flag only after the join, so the next start() waits again.
 */
#include "tavrin_forum.h"

TavrinForum::ReconnectWaitThread::~ReconnectWaitThread() {
    stop();
}

void TavrinForum::ReconnectWaitThread::setDeadline(std::chrono::steady_clock::time_point deadline) {
    std::lock_guard<std::mutex> lock(mutex_);
    deadline_ = deadline;
}

void TavrinForum::ReconnectWaitThread::stop() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_all();
    velk::core::Thread::stop();
    std::lock_guard<std::mutex> lock(mutex_);
    stopping_ = false;
}

void TavrinForum::ReconnectWaitThread::run() {
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (wake_.wait_until(lock, deadline_, [this] { return stopping_; })) return;
    }
    // Never blocks: the event thread joins this thread when the link comes back.
    device_.events_.postState(ReconnectWaitChannel, ReconnectWaitOverEvent, Variant());
}
