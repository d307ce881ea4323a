/*
 * While alive, lowers the process's soft limit on open descriptors to the lowest free number, so
 * the next open, socket or dup fails; the hard limit stays, and the destructor restores both saved
 * limits.
 */
#include <sys/resource.h>
#include <unistd.h>

#include <stdexcept>

#include "support/descriptor_limit.h"

struct DescriptorLimit::Saved {
    rlimit full;
};

const char* DescriptorLimit::unavailable() {
    return nullptr;
}

DescriptorLimit::DescriptorLimit() : saved_(std::make_unique<Saved>()) {
    if (::getrlimit(RLIMIT_NOFILE, &saved_->full) != 0)
        throw std::runtime_error("getrlimit failed");
    // Descriptors are numbered from the lowest free one: below it, every number is taken.
    const int lowestFree = ::dup(0);
    if (lowestFree < 0) throw std::runtime_error("dup failed");
    ::close(lowestFree);
    rlimit limit = saved_->full;
    // With 0, 1 and 2 open, dup gives 3, and a limit of 3 leaves no number free for a new
    // descriptor.
    limit.rlim_cur = static_cast<rlim_t>(lowestFree);
    if (::setrlimit(RLIMIT_NOFILE, &limit) != 0) throw std::runtime_error("setrlimit failed");
}

DescriptorLimit::~DescriptorLimit() {
    ::setrlimit(RLIMIT_NOFILE, &saved_->full);
}
