#pragma once
// What a host prints ("log: ...", "event: connected", ...), recorded line by line for a
// test to wait on. The device's threads print while the test reads.

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <streambuf>
#include <string>
#include <vector>

// Collects whole lines written to it; any thread may write, any thread may wait.
class LineRecorder : public std::streambuf {
  public:
    std::vector<std::string> lines() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }
    // Lines that begin with `prefix`.
    std::vector<std::string> linesStartingWith(const std::string& prefix) const {
        std::vector<std::string> found;
        for (const auto& line : lines())
            if (line.compare(0, prefix.size(), prefix) == 0) found.push_back(line);
        return found;
    }
    // Waits until `count` lines begin with `prefix`; false after `timeout`.
    bool waitForLines(const std::string& prefix, std::size_t count = 1,
                      std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        std::unique_lock<std::mutex> lock(mutex_);
        return arrived_.wait_for(lock, timeout, [&] {
            std::size_t found = 0;
            for (const auto& line : lines_)
                if (line.compare(0, prefix.size(), prefix) == 0) ++found;
            return found >= count;
        });
    }

  protected:
    int_type overflow(int_type c) override {
        if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
        std::lock_guard<std::mutex> lock(mutex_);
        if (c == '\n') {
            lines_.push_back(partial_);
            partial_.clear();
            arrived_.notify_all();
        } else {
            partial_ += traits_type::to_char_type(c);
        }
        return c;
    }

  private:
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<std::string> lines_;
    std::string partial_;
};
