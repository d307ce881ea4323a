#include "tavrin_forum.h"

TavrinForum::ReconnectWaitThread::~ReconnectWaitThread() {
    stop();
}

void TavrinForum::ReconnectWaitThread::setWaitTime(std::chrono::milliseconds waitTime) {
    std::lock_guard<std::mutex> lock(mutex_);
    waitTime_ = waitTime;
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
    // Counted in 64-bit milliseconds: the longest timeout the configuration allows,
    // 2147483647 s, still lies far inside the clock's range.
    {
        std::unique_lock<std::mutex> lock(mutex_);
        const auto deadline = std::chrono::steady_clock::now() + waitTime_;
        if (wake_.wait_until(lock, deadline, [this] { return stopping_; })) return;
    }
    device_.events_.postEvent(ReconnectWaitOverEvent, Variant());
}
