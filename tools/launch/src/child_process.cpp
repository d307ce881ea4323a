#include "tavrin/launch/child_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <stdexcept>

namespace tavrin::launch {

namespace {

void makePipe(int fds[2]) {
    if (pipe2(fds, O_CLOEXEC) != 0) throw std::runtime_error("cannot make a pipe");
}

int exitStatus(int status) {
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

}  // namespace

ChildProcess::ChildProcess(std::string name, const std::vector<std::string>& args, LineBoard& board,
                           const std::string& errorLog)
    : name_(std::move(name)), board_(board) {
    // Built before fork(): the child may make only async-signal-safe calls, and allocating
    // is none (another thread may have held the allocator's lock at the fork).
    std::vector<char*> argv;
    argv.reserve(args.size() + 1);
    for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    int in[2], out[2];
    makePipe(in);
    makePipe(out);
    const int error = errorLog.empty()
                          ? -1
                          : open(errorLog.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    const pid_t parent = getpid();
    pid_ = fork();
    if (pid_ < 0) {
        for (int fd : {in[0], in[1], out[0], out[1], error})
            if (fd >= 0) close(fd);
        throw std::runtime_error("cannot start " + args.at(0));
    }
    if (pid_ == 0) {
        // Only async-signal-safe calls from here on.
        setpgid(0, 0);
        prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (getppid() != parent) _exit(126);
        sigset_t none;
        sigemptyset(&none);
        sigprocmask(SIG_SETMASK, &none, nullptr);
        dup2(in[0], 0);
        dup2(out[1], 1);
        if (error >= 0) dup2(error, 2);
        execv(argv[0], argv.data());
        _exit(127);
    }
    // Also here, so that the group exists before stop() signals it.
    setpgid(pid_, pid_);
    close(in[0]);
    close(out[1]);
    if (error >= 0) close(error);
    input_ = in[1];
    output_ = out[0];
    reader_ = std::thread([this] { readLines(); });
}

ChildProcess::~ChildProcess() {
    stop();
    if (reader_.joinable()) reader_.join();
    for (int fd : {input_, output_})
        if (fd >= 0) close(fd);
}

void ChildProcess::readLines() {
    std::string buffer;
    char chunk[4096];
    for (;;) {
        const ssize_t count = read(output_, chunk, sizeof chunk);
        if (count <= 0) break;
        buffer.append(chunk, static_cast<std::size_t>(count));
        for (auto newline = buffer.find('\n'); newline != std::string::npos;
             newline = buffer.find('\n')) {
            // A Windows program (the runner under Wine) ends its lines with CR LF.
            const bool crlf = newline > 0 && buffer[newline - 1] == '\r';
            board_.post({name_, buffer.substr(0, crlf ? newline - 1 : newline)});
            buffer.erase(0, newline + 1);
        }
    }
    if (!buffer.empty()) board_.post({name_, buffer});
    board_.post({name_, "", true});
}

bool ChildProcess::send(const std::string& line) {
    if (input_ < 0) return false;
    const std::string text = line + "\n";
    return write(input_, text.data(), text.size()) == static_cast<ssize_t>(text.size());
}

void ChildProcess::closeInput() {
    if (input_ >= 0) close(input_);
    input_ = -1;
}

std::optional<int> ChildProcess::waitExit(std::chrono::milliseconds timeout) {
    if (status_ || pid_ < 0) return status_;
    // Through syscall(): Debian 12's <sys/pidfd.h> lacks C linkage for C++.
    const int pidfd = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
    if (pidfd >= 0) {
        pollfd exited{pidfd, POLLIN, 0};
        poll(&exited, 1, static_cast<int>(timeout.count()));
        close(pidfd);
    }
    int status = 0;
    if (waitpid(pid_, &status, WNOHANG) == pid_) status_ = exitStatus(status);
    return status_;
}

int ChildProcess::stop(std::chrono::milliseconds grace) {
    if (status_ || pid_ < 0) return status_.value_or(0);
    closeInput();
    // The whole group: whatever the program started holds its output open as well.
    kill(-pid_, SIGTERM);
    if (!waitExit(grace)) {
        kill(-pid_, SIGKILL);
        int status = 0;
        waitpid(pid_, &status, 0);
        status_ = exitStatus(status);
    }
    return *status_;
}

}  // namespace tavrin::launch
