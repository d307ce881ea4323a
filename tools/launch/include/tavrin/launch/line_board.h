#pragma once
// Where the lines of every program the launcher started meet, in the order they came, with
// the name of the program that printed each. The demo waits here for the line that ends
// a phase; an interruption (Ctrl-C) wakes every wait.
//
// Threads: post and interrupt from any thread; next on the launcher's main thread.

#include <chrono>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>

namespace tavrin::launch {

struct Line {
    std::string from;
    std::string text;
    // The program's output ended (it closed it or exited).
    bool ended = false;
};

class LineBoard {
  public:
    void post(Line line);
    // The next line, or none once `deadline` passed or the launcher was interrupted.
    std::optional<Line> next(std::chrono::steady_clock::time_point deadline);
    void interrupt();
    bool interrupted() const;

  private:
    mutable std::mutex mutex_;
    std::condition_variable posted_;
    std::deque<Line> lines_;
    bool interrupted_ = false;
};

}  // namespace tavrin::launch
