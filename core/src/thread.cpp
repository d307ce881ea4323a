#include "velk/core/thread.h"

#include <exception>

#include "velk/core/log.h"

namespace velk::core {

Thread::~Thread() {
    Thread::stop();
}

void Thread::start() {
    boost::unique_lock<boost::mutex> lock(mutex_);
    finished_.wait(lock, [this] { return running_ || !alive_; });
    if (alive_) return;
    // The previous worker has left run() but may still be unwinding: join before reuse.
    if (worker_ && worker_->joinable()) worker_->join();
    // Set before the launch, so that run() never sees running() false at its start, and
    // undone if the launch fails: stop() would otherwise wait for a worker that never was.
    running_ = true;
    alive_ = true;
    try {
        worker_ = std::make_unique<boost::thread>([this] { threadMain(); });
    } catch (...) {
        running_ = false;
        alive_ = false;
        throw;
    }
    ++generation_;
}

void Thread::stop() {
    boost::unique_lock<boost::mutex> lock(mutex_);
    if (!alive_ && !(worker_ && worker_->joinable())) return;
    running_ = false;
    // A start() may slip in between the end of this worker and our wake-up; its worker
    // is not ours to wait for, and start() has joined ours already.
    const auto stopping = generation_;
    finished_.wait(lock, [&] { return !alive_ || generation_ != stopping; });
    // The worker takes the mutex no more after clearing alive_, so joining under it is
    // safe and keeps two concurrent stop() calls from joining the same thread.
    if (generation_ == stopping && worker_->joinable()) worker_->join();
}

void Thread::threadMain() {
    // An exception leaving a thread function ends the process, and a worker that never
    // reports its end would block stop() for ever.
    try {
        run();
    } catch (const std::exception& e) {
        Log::singleton() << "thread ended by exception: " << e.what() << '\n';
    } catch (...) {
        Log::singleton() << "thread ended by unknown exception\n";
    }
    boost::lock_guard<boost::mutex> lock(mutex_);
    running_ = false;
    alive_ = false;
    finished_.notify_all();
}

}  // namespace velk::core
