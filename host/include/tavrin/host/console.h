#pragma once
// Line output shared by the runner's thread and the device's threads: each line is
// written whole and flushed at once, so a program driving the runner through a pipe sees
// every answer as soon as it is printed. A line that could not be written leaves the
// console failed for good.

#include <mutex>
#include <ostream>
#include <string>

namespace tavrin::host {

class Console {
  public:
    explicit Console(std::ostream& out) : out_(out) {}

    // Any thread; blocks only while another line is being written.
    void line(const std::string& text) {
        std::lock_guard<std::mutex> lock(mutex_);
        out_ << text << '\n' << std::flush;
    }

    // Any thread; whether some line could not be written.
    bool failed() {
        std::lock_guard<std::mutex> lock(mutex_);
        return !out_;
    }

  private:
    std::mutex mutex_;
    std::ostream& out_;
};

}  // namespace tavrin::host
