#pragma once
// A restartable worker thread: derive, implement run(), then start() and stop().
//
// Threads: start() and stop() may be called from any thread except the worker itself
// (stop() from inside run() would wait for its own end). run() executes on the worker.
// Ownership: the Thread owns its worker and joins it in stop() and in the destructor.

#include <atomic>
#include <boost/core/noncopyable.hpp>
#include <boost/thread/condition_variable.hpp>
#include <boost/thread/mutex.hpp>
#include <boost/thread/thread.hpp>
#include <memory>

namespace velk::core {

class Thread : private boost::noncopyable {
  public:
    // Launches a worker unless one is alive; if a stop is in progress, first waits for
    // that worker to end. Returns without waiting for run() to begin. A launch that fails
    // raises boost::thread_resource_error (or std::bad_alloc) and leaves the thread
    // idle, to be started again or stopped at once.
    void start();

    // Asks the worker to end (running() turns false) and blocks until it has left run()
    // and is joined. Returns at once if no worker is alive.
    virtual void stop();

  protected:
    Thread() = default;
    // Stops with the base stop(), never an override: a derived class whose run() needs
    // a wake-up beyond the running() flag must stop itself in its own destructor.
    // Not virtual: a Thread is never deleted through this base.
    ~Thread();

    // The body, on the worker thread. A long-running body loops while running() is true.
    virtual void run() = 0;

    // Polled by run() loops without a lock: true from start() until stop() or the end
    // of run().
    bool running() const { return running_.load(); }

  private:
    void threadMain();

    std::atomic<bool> running_{false};
    boost::mutex mutex_;            // guards alive_ and worker_, and serialises changes of running_
    bool alive_ = false;            // from start() until the worker has left run()
    unsigned long generation_ = 0;  // counts the workers launched, so stop() knows its own
    boost::condition_variable finished_;
    std::unique_ptr<boost::thread> worker_;
};

}  // namespace velk::core
