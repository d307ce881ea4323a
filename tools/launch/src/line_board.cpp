/*
 * A mutex-guarded queue of lines with one condition variable. post and interrupt wake every
 * waiter, and next takes the oldest line.
 */
#include "tavrin/launch/line_board.h"

namespace tavrin::launch {

void LineBoard::post(Line line) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.push_back(std::move(line));
    }
    posted_.notify_all();
}

std::optional<Line> LineBoard::next(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock<std::mutex> lock(mutex_);
    posted_.wait_until(lock, deadline, [this] { return interrupted_ || !lines_.empty(); });
    // Once interrupted, next returns none even with lines still queued, and keeps doing so because
    // nothing clears the flag.
    if (interrupted_ || lines_.empty()) return std::nullopt;
    Line line = std::move(lines_.front());
    lines_.pop_front();
    return line;
}

void LineBoard::interrupt() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        interrupted_ = true;
    }
    posted_.notify_all();
}

bool LineBoard::interrupted() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return interrupted_;
}

}  // namespace tavrin::launch
