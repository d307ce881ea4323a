#pragma once
// Interrupts (SIGINT, SIGTERM) as a readable descriptor, so that an open-ended `watch`
// can wait for one beside its sockets. Armed for one interrupt at a time: the signal's
// default action comes back as soon as one arrives, so a second interrupt ends the
// program at once even in the middle of a wait for a reply.
//
// Threads: the main thread arms and asks; the handler runs on whichever thread the
// signal interrupts and only writes to the pipe.

namespace velk::terminal {

class InterruptPipe {
  public:
    InterruptPipe();  // raises std::runtime_error when no pipe can be made
    InterruptPipe(const InterruptPipe&) = delete;
    InterruptPipe& operator=(const InterruptPipe&) = delete;
    ~InterruptPipe();  // restores the default actions

    // Forgets an earlier interrupt and catches the next one.
    void arm();
    // Whether an interrupt came since arm().
    bool interrupted() const;
    // Readable once an interrupt came.
    int descriptor() const;
};

}  // namespace velk::terminal
