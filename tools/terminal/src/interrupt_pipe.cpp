#include "interrupt_pipe.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>

namespace velk::terminal {
namespace {

// One per process: a signal handler can reach nothing else.
int pipeEnds[2] = {-1, -1};

extern "C" void onInterrupt(int) {
    const char byte = 1;
    // Nothing to do if the pipe is full: one byte says it all.
    [[maybe_unused]] const auto written = ::write(pipeEnds[1], &byte, 1);
}

void setAction(void (*handler)(int), int flags) {
    struct sigaction action {};
    action.sa_handler = handler;
    action.sa_flags = flags;
    sigemptyset(&action.sa_mask);
    ::sigaction(SIGINT, &action, nullptr);
    ::sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

InterruptPipe::InterruptPipe() {
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0)
        throw std::runtime_error("cannot create the interrupt pipe");
}

InterruptPipe::~InterruptPipe() {
    setAction(SIG_DFL, 0);
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}

void InterruptPipe::arm() {
    char bytes[64];
    while (::read(pipeEnds[0], bytes, sizeof bytes) > 0) {
    }
    setAction(onInterrupt, SA_RESETHAND | SA_RESTART);
}

bool InterruptPipe::interrupted() const {
    pollfd entry{pipeEnds[0], POLLIN, 0};
    return ::poll(&entry, 1, 0) > 0;
}

int InterruptPipe::descriptor() const {
    return pipeEnds[0];
}

}  // namespace velk::terminal
