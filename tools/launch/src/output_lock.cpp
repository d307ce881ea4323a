/*
 * Takes an exclusive, non-blocking flock on .lock inside the output folder and keeps the
 * descriptor open until destruction, when closing it releases the lock. The file is created once
 * and reused by later runs.
 */
#include "tavrin/launch/output_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <stdexcept>

namespace tavrin::launch {

OutputLock::OutputLock(const std::string& folder) {
    std::filesystem::create_directories(folder);
    const std::string path = (std::filesystem::path(folder) / ".lock").string();
    file_ = open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (file_ < 0) throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
    if (flock(file_, LOCK_EX | LOCK_NB) != 0) {
        // errno is saved first because close may overwrite it. EWOULDBLOCK alone means another
        // holder; any other failure is reported with its own message.
        const int error = errno;
        close(file_);
        if (error == EWOULDBLOCK)
            throw std::runtime_error("another run is writing into " + folder + " (it holds " +
                                     path + "); wait for it to end or give this one another --out");
        throw std::runtime_error("cannot lock " + path + ": " + std::strerror(error));
    }
}

OutputLock::~OutputLock() {
    close(file_);
}

}  // namespace tavrin::launch
