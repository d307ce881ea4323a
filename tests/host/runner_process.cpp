/*
 * Gives RunnerProcess its line handling on top of a Child: standard output is gathered into a
 * buffer and cut at newlines, and finish closes input, then drains output and error and waits for
 * the exit status, all under one deadline. runRunner does a whole run with no input.
 */
#include "runner_process.h"

#include <algorithm>

#include "runner_child.h"

namespace {

// The time left, clamped at zero, so a passed deadline gives 0 ms instead of a negative wait.
std::chrono::milliseconds left(std::chrono::steady_clock::time_point deadline) {
    return std::max(std::chrono::milliseconds(0),
                    std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now()));
}

}  // namespace

RunnerProcess::RunnerProcess(const std::vector<std::string>& args, const std::string& stdoutPath)
    : child_(std::make_unique<Child>(args, stdoutPath)) {}

RunnerProcess::~RunnerProcess() = default;

void RunnerProcess::send(const std::string& line) {
    child_->write(line + "\n");
}

void RunnerProcess::interrupt() {
    child_->interrupt();
}

const char* RunnerProcess::interruptUnavailable() {
    return Child::interruptUnavailable();
}

std::optional<std::string> RunnerProcess::readLine(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        // A buffered line is returned before reading more; a chunk may hold several lines or part
        // of one, and a partial line stays buffered when the read gives up.
        const auto newline = stdoutBuffer_.find('\n');
        if (newline != std::string::npos) {
            std::string line = stdoutBuffer_.substr(0, newline);
            stdoutBuffer_.erase(0, newline + 1);
            return line;
        }
        if (!child_->read(Child::Stream::Output, stdoutBuffer_, deadline)) return std::nullopt;
    }
}

int RunnerProcess::finish(std::chrono::milliseconds timeout) {
    child_->closeInput();
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (auto line = readLine(left(deadline))) remaining_.push_back(*line);
    while (child_->read(Child::Stream::Error, stderr_, deadline)) {
    }
    return child_->wait(deadline);
}

RunResult runRunner(const std::vector<std::string>& args, const std::string& stdoutPath) {
    RunnerProcess process(args, stdoutPath);
    const int status = process.finish();
    return {status, process.remainingLines(), process.errorText()};
}
