/*
 * Finds the sibling programs and shipped scenarios from the running program's own path. It also
 * turns stop signals into a board interruption on a thread of its own, and checks whole-number
 * options.
 */
#include "tavrin/launch/launch_support.h"

#include <pthread.h>

#include <filesystem>

namespace tavrin::launch {

namespace fs = std::filesystem;

namespace {

fs::path runningProgram() {
    std::error_code ignored;
    // With the error ignored, a failed read gives an empty path, and programsFolder then an empty
    // string.
    return fs::read_symlink("/proc/self/exe", ignored);
}

}  // namespace

std::string programsFolder() {
    return runningProgram().parent_path().string();
}

std::string observerScenario(const std::string& file) {
    const fs::path installed =
        runningProgram().parent_path().parent_path() / "share/tavrin/observer/scenarios" / file;
    return fs::exists(installed) ? installed.string()
                                 : (fs::path(TAVRIN_OBSERVER_SOURCE_SCENARIOS) / file).string();
}

StopSignalsInterrupt::StopSignalsInterrupt(LineBoard& board) {
    sigemptyset(&signals_);
    sigaddset(&signals_, SIGINT);
    sigaddset(&signals_, SIGTERM);
    // Threads started later inherit this mask, the waiter included, so the signals wait to be
    // taken by sigtimedwait.
    pthread_sigmask(SIG_BLOCK, &signals_, nullptr);
    waiter_ = std::thread([this, &board] {
        const timespec tick{0, 200'000'000};
        while (!finished_)
            if (sigtimedwait(&signals_, nullptr, &tick) > 0) board.interrupt();
    });
}

StopSignalsInterrupt::~StopSignalsInterrupt() {
    finished_ = true;
    waiter_.join();
}

long positiveWholeNumber(const std::string& option, const std::string& text) {
    std::size_t used = 0;
    long value = 0;
    try {
        value = std::stol(text, &used);
    } catch (const std::exception&) {
        used = 0;
    }
    // used stays 0 when stol threw; "12x" uses 2 of 3 characters, and "0" or "-4" are not above 0,
    // so each of these is a UsageError.
    if (used == 0 || used != text.size() || value <= 0)
        throw UsageError(option + " needs a whole number above 0, not \"" + text + "\"");
    return value;
}

}  // namespace tavrin::launch
