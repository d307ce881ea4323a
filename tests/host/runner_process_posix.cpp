// The runner as a child of fork and exec, its streams on pipes; bounded waits with poll,
// and on the child's exit through a pidfd.

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <stdexcept>

#include "runner_child.h"

namespace {

void makePipe(int fds[2]) {
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("pipe failed");
}

int millisecondsLeft(std::chrono::steady_clock::time_point deadline) {
    return static_cast<int>(std::max<long long>(
        0, std::chrono::duration_cast<std::chrono::milliseconds>(
               deadline - std::chrono::steady_clock::now())
               .count()));
}

}  // namespace

// -1 means no child or a closed descriptor; closeInput, wait and the destructor rely on it.
struct RunnerProcess::Child::Handles {
    pid_t pid = -1;
    int in = -1;
    int out = -1;
    int err = -1;
};

RunnerProcess::Child::Child(const std::vector<std::string>& args, const std::string& stdoutPath)
    : handles_(std::make_unique<Handles>()) {
    // The pipes are opened with O_CLOEXEC so the started program keeps only the descriptors dup2
    // puts at 0, 1 and 2, which do not inherit that flag.
    int in[2], out[2], err[2];
    makePipe(in);
    makePipe(out);
    makePipe(err);
    handles_->pid = fork();
    if (handles_->pid == 0) {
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
    // The parent closes the child's ends; without closing out[1] and err[1], reads would never see
    // end of stream after the runner exits.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    handles_->in = in[1];
    handles_->out = out[0];
    handles_->err = err[0];
    // A runner that ended early must fail the write, not end the test.
    signal(SIGPIPE, SIG_IGN);
}

RunnerProcess::Child::~Child() {
    if (handles_->pid > 0) {
        kill(handles_->pid, SIGKILL);
        waitpid(handles_->pid, nullptr, 0);
    }
    for (int fd : {handles_->in, handles_->out, handles_->err})
        if (fd >= 0) close(fd);
}

void RunnerProcess::Child::write(const std::string& text) {
    // A short write counts as failure just as an error does.
    if (::write(handles_->in, text.data(), text.size()) != static_cast<ssize_t>(text.size()))
        throw std::runtime_error("cannot write to the runner");
}

void RunnerProcess::Child::closeInput() {
    if (handles_->in >= 0) close(handles_->in);
    // Setting -1 keeps a second closeInput or the destructor from closing the descriptor again.
    handles_->in = -1;
}

void RunnerProcess::Child::interrupt() {
    // SIGINT is what Ctrl-C sends to the terminal's process, which is why interruptUnavailable
    // returns null here.
    kill(handles_->pid, SIGINT);
}

const char* RunnerProcess::Child::interruptUnavailable() {
    return nullptr;
}

bool RunnerProcess::Child::read(Stream stream, std::string& buffer, Deadline deadline) {
    const int fd = stream == Stream::Output ? handles_->out : handles_->err;
    const int wait = millisecondsLeft(deadline);
    pollfd p{fd, POLLIN, 0};
    // No time left, a poll timeout or a poll error all give false without reading; a read of 0
    // bytes, end of stream, also gives false, and at most 4096 bytes are taken per call.
    if (wait <= 0 || poll(&p, 1, wait) <= 0) return false;
    char chunk[4096];
    const ssize_t n = ::read(fd, chunk, sizeof chunk);
    if (n <= 0) return false;
    buffer.append(chunk, static_cast<std::size_t>(n));
    return true;
}

int RunnerProcess::Child::wait(Deadline deadline) {
    // Through syscall(): Debian 12's <sys/pidfd.h> lacks C linkage for C++.
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, handles_->pid, 0));
    if (pidfd >= 0) {  // else no way to wait with a bound: wait without one
        pollfd p{pidfd, POLLIN, 0};
        if (poll(&p, 1, millisecondsLeft(deadline)) <= 0) kill(handles_->pid, SIGKILL);
        close(pidfd);
    }
    int status = 0;
    waitpid(handles_->pid, &status, 0);
    // Reset so the destructor does not kill and wait for an already reaped child.
    handles_->pid = -1;
    // A normal exit gives its code and a signal gives 128 plus its number, e.g. SIGKILL, 9, gives
    // 137.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}
