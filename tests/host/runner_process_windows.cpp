// The runner as a child of CreateProcess. Its output and error come through named pipes
// whose test ends are overlapped, so that a read can wait with a bound and be cancelled;
// its input is an ordinary pipe, written whole as the posix side does.

#include <windows.h>

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "runner_child.h"

namespace {

std::wstring wide(const std::string& text) {
    if (text.empty()) return std::wstring();
    const int size = MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()),
                                         nullptr, 0);
    std::wstring result(static_cast<std::size_t>(size), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), result.data(),
                        size);
    return result;
}

// One argument as the C runtime of the child splits its command line again: quoted, with
// the backslashes before a quote (and before the closing quote) doubled.
std::wstring quoted(const std::wstring& argument) {
    if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos)
        return argument;
    std::wstring result = L"\"";
    std::size_t backslashes = 0;
    for (const wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        if (c == L'"') backslashes = backslashes * 2 + 1;
        result.append(backslashes, L'\\');
        backslashes = 0;
        result.push_back(c);
    }
    result.append(backslashes * 2, L'\\');
    result.push_back(L'"');
    return result;
}

DWORD millisecondsLeft(std::chrono::steady_clock::time_point deadline) {
    return static_cast<DWORD>(std::max<long long>(
        0, std::chrono::duration_cast<std::chrono::milliseconds>(
               deadline - std::chrono::steady_clock::now())
               .count()));
}

void closeHandle(HANDLE& handle) {
    if (handle != nullptr && handle != INVALID_HANDLE_VALUE) CloseHandle(handle);
    handle = nullptr;
}

// A pipe from the child to the test: the child's end inheritable and blocking, the test's
// end overlapped. Anonymous pipes cannot be overlapped, hence a named one of a unique name.
void makeOutputPipe(HANDLE& testEnd, HANDLE& childEnd) {
    static std::atomic<unsigned> made{0};
    const std::wstring name = L"\\\\.\\pipe\\tavrin-runner-test-" +
                              std::to_wstring(GetCurrentProcessId()) + L"-" +
                              std::to_wstring(made++);
    testEnd = CreateNamedPipeW(name.c_str(),
                               PIPE_ACCESS_INBOUND | FILE_FLAG_OVERLAPPED |
                                   FILE_FLAG_FIRST_PIPE_INSTANCE,
                               PIPE_TYPE_BYTE | PIPE_READMODE_BYTE | PIPE_WAIT, 1, 65536, 65536,
                               0, nullptr);
    if (testEnd == INVALID_HANDLE_VALUE) throw std::runtime_error("CreateNamedPipe failed");
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    childEnd = CreateFileW(name.c_str(), GENERIC_WRITE, 0, &inherited, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (childEnd == INVALID_HANDLE_VALUE) {
        closeHandle(testEnd);
        throw std::runtime_error("cannot open the child's end of a pipe");
    }
}

}  // namespace

struct RunnerProcess::Child::Handles {
    HANDLE process = nullptr;
    HANDLE in = nullptr;
    HANDLE out = nullptr;
    HANDLE err = nullptr;
    HANDLE readDone = nullptr;  // the event of the one overlapped read in flight
};

RunnerProcess::Child::Child(const std::vector<std::string>& args, const std::string& stdoutPath)
    : handles_(std::make_unique<Handles>()) {
    SECURITY_ATTRIBUTES inherited{sizeof(SECURITY_ATTRIBUTES), nullptr, TRUE};
    HANDLE childIn = nullptr, childOut = nullptr, childErr = nullptr;
    if (!CreatePipe(&childIn, &handles_->in, &inherited, 0))
        throw std::runtime_error("CreatePipe failed");
    SetHandleInformation(handles_->in, HANDLE_FLAG_INHERIT, 0);
    makeOutputPipe(handles_->out, childOut);
    makeOutputPipe(handles_->err, childErr);
    if (!stdoutPath.empty()) {
        closeHandle(childOut);
        childOut = CreateFileW(wide(stdoutPath).c_str(), GENERIC_WRITE,
                               FILE_SHARE_READ | FILE_SHARE_WRITE, &inherited, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
    }
    handles_->readDone = CreateEventW(nullptr, TRUE, FALSE, nullptr);

    std::wstring commandLine;
    for (const std::string& arg : args) {
        if (!commandLine.empty()) commandLine += L' ';
        commandLine += quoted(wide(arg));
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = childIn;
    startup.hStdOutput = childOut;
    startup.hStdError = childErr;
    PROCESS_INFORMATION started{};
    const bool ok = childOut != INVALID_HANDLE_VALUE &&
                    CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, TRUE, 0,
                                   nullptr, nullptr, &startup, &started);
    const DWORD error = GetLastError();
    // The child holds its ends now: once it ends, the test's reads see the end of the pipe.
    closeHandle(childIn);
    closeHandle(childOut);
    closeHandle(childErr);
    if (!ok) {
        closeHandle(handles_->in);
        closeHandle(handles_->out);
        closeHandle(handles_->err);
        closeHandle(handles_->readDone);
        throw std::runtime_error("cannot start " + args.front() + ": error " +
                                 std::to_string(error));
    }
    CloseHandle(started.hThread);
    handles_->process = started.hProcess;
}

RunnerProcess::Child::~Child() {
    if (handles_->process) {
        TerminateProcess(handles_->process, 137);
        WaitForSingleObject(handles_->process, INFINITE);
    }
    closeHandle(handles_->process);
    closeHandle(handles_->in);
    closeHandle(handles_->out);
    closeHandle(handles_->err);
    closeHandle(handles_->readDone);
}

void RunnerProcess::Child::write(const std::string& text) {
    DWORD written = 0;
    if (!WriteFile(handles_->in, text.data(), static_cast<DWORD>(text.size()), &written,
                   nullptr) ||
        written != text.size())
        throw std::runtime_error("cannot write to the runner");
}

void RunnerProcess::Child::closeInput() {
    closeHandle(handles_->in);
}

void RunnerProcess::Child::interrupt() {}

const char* RunnerProcess::Child::interruptUnavailable() {
    return "Ctrl-C reaches a Windows program only through a console it shares with the "
           "sender, and a test run by CTest has none to share";
}

bool RunnerProcess::Child::read(Stream stream, std::string& buffer, Deadline deadline) {
    const HANDLE pipe = stream == Stream::Output ? handles_->out : handles_->err;
    char chunk[4096];
    OVERLAPPED overlapped{};
    overlapped.hEvent = handles_->readDone;
    ResetEvent(overlapped.hEvent);
    DWORD count = 0;
    if (!ReadFile(pipe, chunk, sizeof chunk, nullptr, &overlapped)) {
        if (GetLastError() != ERROR_IO_PENDING) return false;  // the child's end closed
        if (WaitForSingleObject(overlapped.hEvent, millisecondsLeft(deadline)) != WAIT_OBJECT_0)
            CancelIoEx(pipe, &overlapped);
    }
    // Waits for the read to end, cancelled or not: what it read meanwhile counts.
    if (!GetOverlappedResult(pipe, &overlapped, &count, TRUE) || count == 0) return false;
    buffer.append(chunk, count);
    // Read as text, the way the child's C runtime wrote it: CR LF ends a line. A CR at the
    // end of a chunk waits for the LF of the next.
    for (std::size_t at = buffer.find("\r\n"); at != std::string::npos;
         at = buffer.find("\r\n", at))
        buffer.erase(at, 1);
    return true;
}

int RunnerProcess::Child::wait(Deadline deadline) {
    if (WaitForSingleObject(handles_->process, millisecondsLeft(deadline)) != WAIT_OBJECT_0) {
        TerminateProcess(handles_->process, 137);
        WaitForSingleObject(handles_->process, INFINITE);
    }
    DWORD status = 0;
    GetExitCodeProcess(handles_->process, &status);
    closeHandle(handles_->process);
    return static_cast<int>(status);
}
