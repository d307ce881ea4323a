// Boost.Thread starts its threads with _beginthreadex and the stack size of the program's
// header; nothing the process can set makes the next launch fail. The tests that need a
// failing launch skip.

#include "support/failing_thread_launch.h"

struct FailingThreadLaunch::Saved {};

const char* FailingThreadLaunch::unavailable() {
    return "failing a thread launch changes glibc's thread defaults, which Windows lacks";
}

FailingThreadLaunch::FailingThreadLaunch() = default;
FailingThreadLaunch::~FailingThreadLaunch() = default;
