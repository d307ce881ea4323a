#pragma once
// Runs tavrin-host as a child process with its standard streams on pipes, so tests can
// drive it line by line as another program would. Every read waits at most a bounded time.
// How a child is started, fed, read and ended is the system's (runner_child.h, with a
// source file per system); the line handling here is the same everywhere.

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

class RunnerProcess {
  public:
    // With `stdoutPath`, standard output goes to that file instead of a pipe.
    explicit RunnerProcess(const std::vector<std::string>& args,
                           const std::string& stdoutPath = std::string());
    ~RunnerProcess();
    RunnerProcess(const RunnerProcess&) = delete;
    RunnerProcess& operator=(const RunnerProcess&) = delete;

    void send(const std::string& line);
    // Interrupts the runner as Ctrl-C in its terminal would.
    void interrupt();
    // Why this system cannot interrupt the runner so from a test, or null when it can.
    static const char* interruptUnavailable();
    // The next line of standard output, or nothing when none came within `timeout`.
    std::optional<std::string> readLine(
        std::chrono::milliseconds timeout = std::chrono::seconds(10));
    // Closes standard input, collects the remaining output and returns the exit status.
    int finish(std::chrono::milliseconds timeout = std::chrono::seconds(20));

    const std::vector<std::string>& remainingLines() const { return remaining_; }
    const std::string& errorText() const { return stderr_; }

    class Child;  // the running program and the test's ends of its pipes

  private:
    std::unique_ptr<Child> child_;
    std::string stdoutBuffer_;
    std::string stderr_;
    std::vector<std::string> remaining_;
};

// Runs the runner to the end with the given arguments and no input.
struct RunResult {
    int status;
    std::vector<std::string> lines;
    std::string errorText;
};
RunResult runRunner(const std::vector<std::string>& args,
                    const std::string& stdoutPath = std::string());
