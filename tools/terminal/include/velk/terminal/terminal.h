#pragma once
// Runs commands, in order, in one connection to the device's command port: the device
// releases the robot when the connection ends, so the terminal keeps it open from the
// first command to the last. Prints a line for every command sent and every reply, waits
// a bounded time for the replies the protocol has, and confirms the commands the device
// does not answer with a keepalive before release and at the end, so that a terminal the
// device turned away, or a connection that broke, is never reported as success.
//
// Threads: one thread uses a Terminal; run() and finish() block for at most the time-out
// per reply awaited (a watch for its duration).

#include <iosfwd>
#include <memory>
#include <string>
#include <vector>

#include "velk/terminal/command_line.h"
#include "velk/terminal/command_link.h"

namespace velk::terminal {

class Terminal {
  public:
    // Lines for the user go to `out`; warnings and the one line saying why a command
    // failed to `err`.
    Terminal(Options options, std::ostream& out, std::ostream& err);
    ~Terminal();

    // Descriptors that end a watch without a duration when they become readable (an
    // interrupt's pipe, standard input that has more commands).
    void setWatchStops(std::vector<int> stops) { watchStops_ = std::move(stops); }

    // Runs `command`, connecting first if no connection is open. False when it failed;
    // the reason is then on `err` and the connection is closed.
    bool run(const Command& command);

    // Confirms the commands sent since the last reply and closes the connection. False
    // when the device does not confirm them.
    bool finish();

  private:
    void execute(const Command& command);
    void watch(const Command& command);
    // Sends `command` and prints it; returns its message id.
    int send(const Command& command);
    void awaitReply(const Command& command, int id);
    void awaitClose();
    void confirm();
    // Handles what has arrived unasked; raises LinkError if the device has ended the
    // connection (`when` says when, for the message).
    void takeArrived(const std::string& when);
    // Prints a message that arrived, or that a frame which does not read was ignored.
    void show(const CommandLink::Incoming& incoming);
    bool fail(const std::exception& error);

    const Options options_;
    std::ostream& out_;
    std::ostream& err_;
    std::vector<int> watchStops_;
    std::unique_ptr<CommandLink> link_;
    int nextId_ = 1;
    bool unconfirmed_ = false;  // commands without a reply sent since the last reply
    bool released_ = false;
};

// Runs options.commands and finishes; the exit status: 0 when all went through, else 1.
int runCommands(const Options& options, std::ostream& out, std::ostream& err);

}  // namespace velk::terminal
