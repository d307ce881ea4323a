#include "runner_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

namespace {

void makePipe(int fds[2]) {
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
}

std::chrono::milliseconds left(std::chrono::steady_clock::time_point deadline) {
    return std::max(std::chrono::milliseconds(0),
                    std::chrono::duration_cast<std::chrono::milliseconds>(
                        deadline - std::chrono::steady_clock::now()));
}

}  // namespace

RunnerProcess::RunnerProcess(const std::vector<std::string>& args, const std::string& stdoutPath) {
    int in[2], out[2], err[2];
    makePipe(in);
    makePipe(out);
    makePipe(err);
    pid_ = fork();
    if (pid_ == 0) {
        dup2(in[0], 0);
        const int stdoutFd =
            stdoutPath.empty() ? out[1] : open(stdoutPath.c_str(), O_WRONLY | O_CLOEXEC);
        if (stdoutFd < 0) _exit(126);
        dup2(stdoutFd, 1);
        dup2(err[1], 2);
        std::vector<char*> argv;
        for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(in[0]);
    close(out[1]);
    close(err[1]);
    stdin_ = in[1];
    stdout_ = out[0];
    stderrFd_ = err[0];
    signal(SIGPIPE, SIG_IGN);
}

RunnerProcess::~RunnerProcess() {
    if (pid_ > 0) {
        kill(pid_, SIGKILL);
        waitpid(pid_, nullptr, 0);
    }
    for (int fd : {stdin_, stdout_, stderrFd_})
        if (fd >= 0) close(fd);
}

void RunnerProcess::send(const std::string& line) {
    const std::string text = line + "\n";
    if (write(stdin_, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        throw std::runtime_error("cannot write to the runner");
}

void RunnerProcess::sendSignal(int number) {
    kill(pid_, number);
}

bool RunnerProcess::fill(int fd, std::string& buffer,
                         std::chrono::steady_clock::time_point deadline) {
    const auto wait = left(deadline);
    pollfd p{fd, POLLIN, 0};
    if (wait.count() <= 0 || poll(&p, 1, static_cast<int>(wait.count())) <= 0) return false;
    char chunk[4096];
    const ssize_t n = read(fd, chunk, sizeof chunk);
    if (n <= 0) return false;
    buffer.append(chunk, static_cast<std::size_t>(n));
    return true;
}

std::optional<std::string> RunnerProcess::readLine(std::chrono::milliseconds timeout) {
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        const auto newline = stdoutBuffer_.find('\n');
        if (newline != std::string::npos) {
            std::string line = stdoutBuffer_.substr(0, newline);
            stdoutBuffer_.erase(0, newline + 1);
            return line;
        }
        if (!fill(stdout_, stdoutBuffer_, deadline)) return std::nullopt;
    }
}

int RunnerProcess::finish(std::chrono::milliseconds timeout) {
    close(stdin_);
    stdin_ = -1;
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (auto line = readLine(left(deadline))) remaining_.push_back(*line);
    while (fill(stderrFd_, stderr_, deadline)) {
    }
    // A runner still running at the deadline is killed, so a hang fails the test (status
    // 137) instead of hanging it.
    if (!exitsBy(deadline)) kill(pid_, SIGKILL);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

bool RunnerProcess::exitsBy(std::chrono::steady_clock::time_point deadline) const {
    // Through syscall(): Debian 12's <sys/pidfd.h> lacks C linkage for C++.
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
    if (pidfd < 0) return true;  // no way to wait with a bound: wait without one
    pollfd p{pidfd, POLLIN, 0};
    const bool exited = poll(&p, 1, static_cast<int>(left(deadline).count())) > 0;
    close(pidfd);
    return exited;
}

RunResult runRunner(const std::vector<std::string>& args, const std::string& stdoutPath) {
    RunnerProcess process(args, stdoutPath);
    const int status = process.finish();
    return {status, process.remainingLines(), process.errorText()};
}
