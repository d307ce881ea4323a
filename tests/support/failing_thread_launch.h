#pragma once
// While alive, every new thread of the process fails to launch for want of memory:
// the default stack size is set far beyond the address space, so pthread_create (and
// so boost::thread) fails with EAGAIN as under a lowered address-space limit. Threads
// that already run are not touched. Use it only while no other thread starts threads.

#include <pthread.h>

#include <cstddef>

class FailingThreadLaunch {
  public:
    FailingThreadLaunch() {
        pthread_getattr_default_np(&saved_);
        pthread_attr_t huge;
        pthread_attr_init(&huge);
        pthread_attr_setstacksize(&huge, std::size_t(1) << 47);
        pthread_setattr_default_np(&huge);
        pthread_attr_destroy(&huge);
    }
    ~FailingThreadLaunch() {
        pthread_setattr_default_np(&saved_);
        pthread_attr_destroy(&saved_);
    }
    FailingThreadLaunch(const FailingThreadLaunch&) = delete;
    FailingThreadLaunch& operator=(const FailingThreadLaunch&) = delete;

  private:
    pthread_attr_t saved_;
};
