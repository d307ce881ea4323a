#pragma once
// The system's side of RunnerProcess: a child program with its standard input and error on
// pipes, and its standard output on a pipe or in a file. runner_process_posix.cpp and
// runner_process_windows.cpp each define it.

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "runner_process.h"

class RunnerProcess::Child {
  public:
    using Deadline = std::chrono::steady_clock::time_point;
    enum class Stream { Output, Error };

    // Starts args[0] with `args`. Throws std::runtime_error when it cannot.
    Child(const std::vector<std::string>& args, const std::string& stdoutPath);
    // Kills a child that still runs.
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    // Throws std::runtime_error when the child does not take all of `text`.
    void write(const std::string& text);
    void closeInput();
    void interrupt();
    static const char* interruptUnavailable();
    // Appends to `buffer` what the stream gives before `deadline`; false when it gave
    // nothing by then or has ended.
    bool read(Stream stream, std::string& buffer, Deadline deadline);
    // The exit status once the child ended; a child still running at `deadline` is killed
    // first (status 137, as for SIGKILL), so that a hang fails a test instead of hanging it.
    int wait(Deadline deadline);

  private:
    struct Handles;
    std::unique_ptr<Handles> handles_;
};
