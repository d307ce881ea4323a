#pragma once
// A lock that other code can take through an interface, and its scope guard.
//
// Threads: whatever the implementation allows; the device implements Lockable with one
// non-recursive mutex, so a thread must not take it twice. lock() may block.
// Ownership: a ScopedLock refers to its Lockable, which must outlive it.

#include <boost/core/noncopyable.hpp>

namespace velk::core {

class Lockable {
  public:
    virtual void lock() = 0;
    virtual void unlock() = 0;

  protected:
    // Never deleted through this interface.
    ~Lockable() = default;
};

// Holds the lock from construction to destruction.
class ScopedLock : private boost::noncopyable {
  public:
    explicit ScopedLock(Lockable& lockable) : lockable_(lockable) { lockable_.lock(); }
    virtual ~ScopedLock() { lockable_.unlock(); }

  private:
    Lockable& lockable_;
};

}  // namespace velk::core
