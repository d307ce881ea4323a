#pragma once
// A program a launcher (tavrin-demo, tavrin-soak) starts: its standard input is a pipe the
// launcher writes lines to, its standard output a pipe read line by line on a thread of its
// own, which hands every line to a shared LineBoard; standard error goes to a file of its
// own (diagnostics a user reads only when something went wrong). The child runs in a
// process group of its own, so a Ctrl-C at the terminal reaches the launcher alone, which
// then stops its children in order; and it dies with the launcher should that be killed.
//
// Threads: constructed, written to, stopped and destroyed on the launcher's main thread.
// The destructor stops the child (SIGTERM, then SIGKILL after a grace period) and joins the
// reader.

#include <sys/types.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tavrin/launch/line_board.h"

namespace tavrin::launch {

class ChildProcess {
  public:
    // Starts `args[0]` (a path) with the rest as its arguments; its lines go to `board`
    // under `name`, its standard error to `errorLog` (none: the launcher's). Throws
    // std::runtime_error when it cannot be started.
    ChildProcess(std::string name, const std::vector<std::string>& args, LineBoard& board,
                 const std::string& errorLog = std::string());
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    const std::string& name() const { return name_; }
    // Its process id; -1 when it could not be started.
    pid_t pid() const { return pid_; }
    // Writes one line to its standard input; false when it no longer reads.
    bool send(const std::string& line);
    // Closes its standard input, as at the end of a script.
    void closeInput();
    // Asks it to end (SIGTERM), waits up to `grace`, then kills it. Returns its exit
    // status, or 128 + the signal that ended it.
    int stop(std::chrono::milliseconds grace = std::chrono::seconds(5));
    // Waits up to `timeout` for it to end by itself; its status, or none.
    std::optional<int> waitExit(std::chrono::milliseconds timeout);

  private:
    void readLines();

    std::string name_;
    LineBoard& board_;
    pid_t pid_ = -1;
    int input_ = -1;
    int output_ = -1;
    std::optional<int> status_;
    std::thread reader_;
};

}  // namespace tavrin::launch
