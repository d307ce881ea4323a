/*
 * Sets glibc's default thread stack size to 2^47 bytes while the object lives, so a launch that
 * takes the defaults must get a huge stack; the destructor puts the saved defaults back.
 */
#include <pthread.h>

#include <cstddef>

#include "support/failing_thread_launch.h"

struct FailingThreadLaunch::Saved {
    pthread_attr_t attributes;
};

const char* FailingThreadLaunch::unavailable() {
    return nullptr;
}

FailingThreadLaunch::FailingThreadLaunch() : saved_(std::make_unique<Saved>()) {
    // The defaults are saved before any change so that the destructor can restore them exactly.
    pthread_getattr_default_np(&saved_->attributes);
    pthread_attr_t huge;
    pthread_attr_init(&huge);
    pthread_attr_setstacksize(&huge, std::size_t(1) << 47);
    pthread_setattr_default_np(&huge);
    pthread_attr_destroy(&huge);
}

FailingThreadLaunch::~FailingThreadLaunch() {
    pthread_setattr_default_np(&saved_->attributes);
    pthread_attr_destroy(&saved_->attributes);
}
