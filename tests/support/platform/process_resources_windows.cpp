// Every socket, event, thread and file of a process is a handle, so the handle count
// grows with any of them leaking; threads are counted from a snapshot of the system's.

#include <windows.h>
#include <tlhelp32.h>

#include <stdexcept>

#include "support/process_resources.h"

std::size_t openDescriptors() {
    DWORD count = 0;
    if (!GetProcessHandleCount(GetCurrentProcess(), &count))
        throw std::runtime_error("GetProcessHandleCount failed");
    return count;
}

std::size_t runningThreads() {
    const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        throw std::runtime_error("CreateToolhelp32Snapshot failed");
    const DWORD self = GetCurrentProcessId();
    std::size_t count = 0;
    THREADENTRY32 entry{};
    entry.dwSize = sizeof entry;
    for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry))
        if (entry.th32OwnerProcessID == self) ++count;
    CloseHandle(snapshot);
    return count;
}
