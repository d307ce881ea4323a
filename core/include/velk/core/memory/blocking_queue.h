#pragma once
// An unbounded first-in-first-out queue of shared pointers whose pop() sleeps while it
// is empty, and which can be aborted at shutdown to release every sleeping pop().
//
// Threads: any number of pushers and poppers. push() never blocks beyond the mutex;
// pop() blocks while empty; abort() blocks until no thread waits in pop() any more.
// Ownership: the queue holds one reference to each element until it is popped or the
// queue is destroyed.

#include <atomic>
#include <boost/core/noncopyable.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/thread/condition_variable.hpp>
#include <boost/thread/mutex.hpp>
#include <deque>
#include <utility>

#include "velk/core/exception.h"
#include "velk/core/time.h"

namespace velk::core::memory {

// Raised by pop() once the queue has been aborted.
class WaitAbortedException : public velk::core::Exception {
  public:
    WaitAbortedException() : Exception("Queue wait aborted") {}
};

template <class T>
class BlockingQueue : private boost::noncopyable {
  public:
    using Element = boost::shared_ptr<T>;

    BlockingQueue() = default;
    // Releases blocked poppers first (with WaitAbortedException), then the elements.
    ~BlockingQueue() {
        abort();
        // A released popper may still hold the mutex while it raises; wait for it to let
        // go before the mutex is destroyed.
        boost::lock_guard<boost::mutex> lastPopper(mutex_);
    }

    void push(Element element) {
        boost::lock_guard<boost::mutex> lock(mutex_);
        elements_.push_back(std::move(element));
        wakeUp_.notify_one();
    }

    // The front element. Elements present are returned even after an abort; an aborted
    // queue that is empty raises WaitAbortedException at once, so a popper arriving
    // just after the shutdown broadcast cannot sleep until the next push.
    Element pop() {
        boost::unique_lock<boost::mutex> lock(mutex_);
        while (elements_.empty()) {
            if (aborted_) throw WaitAbortedException();
            ++waiters_;
            wakeUp_.wait(lock);
            --waiters_;
            if (aborted_) throw WaitAbortedException();
        }
        Element front = std::move(elements_.front());
        elements_.pop_front();
        return front;
    }

    // Removes and returns every element at once, without waiting: what an owner
    // shutting down still has to release.
    std::deque<Element> takeAll() {
        boost::lock_guard<boost::mutex> lock(mutex_);
        return std::exchange(elements_, {});
    }

    // Wakes every thread blocked in pop() into WaitAbortedException and returns once none
    // is left. The broadcast repeats every 50 ms, which also reaches a popper that was
    // between counting itself and sleeping during the previous one. With no popper
    // waiting it returns at once and leaves the queue open.
    void abort() {
        while (waiters_ != 0) {
            aborted_ = true;
            wakeUp_.notify_all();
            msleep(50);
        }
    }

    // Number of threads currently blocked in pop().
    int waiting() const { return waiters_; }

  private:
    std::atomic<bool> aborted_{false};  // set by abort(), never reset
    boost::mutex mutex_;                // guards elements_ and changes of waiters_
    std::atomic<int> waiters_{0};       // also read by abort() without the mutex
    boost::condition_variable wakeUp_;
    std::deque<Element> elements_;
};

}  // namespace velk::core::memory
