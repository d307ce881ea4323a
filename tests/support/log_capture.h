#pragma once
// Collects the lines written to the host log while it is alive, for tests that check
// what was logged. Lines may arrive from any thread.

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "velk/core/log.h"

class LogCapture {
  public:
    LogCapture()
        : previous_(velk::core::Log::singleton().setSink([this](const std::string& line) {
              std::lock_guard<std::mutex> lock(mutex_);
              lines_.push_back(line);
          })) {}
    ~LogCapture() { velk::core::Log::singleton().setSink(previous_); }

    std::vector<std::string> lines() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }
    // Lines that contain `text`.
    std::vector<std::string> linesWith(const std::string& text) const {
        std::vector<std::string> found;
        for (const auto& line : lines())
            if (line.find(text) != std::string::npos) found.push_back(line);
        return found;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> lines_;
    velk::core::Log::Sink previous_;
};
