// Windows has no limit on a process's handles that a process could lower for itself.

#include "support/descriptor_limit.h"

struct DescriptorLimit::Saved {};

const char* DescriptorLimit::unavailable() {
    return "lowering the descriptor limit needs setrlimit, which Windows lacks";
}

DescriptorLimit::DescriptorLimit() = default;
DescriptorLimit::~DescriptorLimit() = default;
