#pragma once
// While alive, the process can open no further descriptor: its limit is lowered to the
// descriptors it holds, so the next socket or file it opens fails (EMFILE). Use it only
// while no other thread needs a new descriptor.
//
// It lowers the process's resource limit (setrlimit); where there is no such limit, tests
// that need it skip with unavailable()'s reason.

#include <memory>

class DescriptorLimit {
  public:
    // Why this system cannot limit the descriptors so, or null when it can.
    static const char* unavailable();

    // Throws std::runtime_error when the limit cannot be lowered.
    DescriptorLimit();
    ~DescriptorLimit();
    DescriptorLimit(const DescriptorLimit&) = delete;
    DescriptorLimit& operator=(const DescriptorLimit&) = delete;

  private:
    struct Saved;
    std::unique_ptr<Saved> saved_;
};
