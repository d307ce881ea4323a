#pragma once
// Recordings of the maps the observer sent, for playing a run back to devices later:
// one line per map, the milliseconds since the observer started, a tab, and the map
// document as sent (declaration and element on one line, without the terminator).
//
// Threads: a Recorder has no lock; one thread writes (the observer's tick thread).
// loadRecording() from any thread.

#include <cstdint>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace tavrin::observer {

class RecordingError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

struct RecordedMap {
    std::int64_t milliseconds = 0;
    std::string document;  // one line, without the terminator
};

class Recorder {
  public:
    // Creates or empties the file; raises RecordingError when it cannot.
    explicit Recorder(const std::string& path);

    // Appends one line and flushes it, so a recording cut short by a crash keeps every map
    // sent until then. Raises RecordingError when the file cannot be written. A line break
    // inside `document` would split the entry, so each is written as a space.
    void write(std::int64_t milliseconds, const std::string& document);

  private:
    std::string path_;
    std::ofstream file_;
};

// Every entry of the recording at `path`, in file order; empty lines are skipped. Raises
// RecordingError naming the file and line when it cannot be read, a line has no tab, its
// time is not a whole number of milliseconds, or the times go backwards.
std::vector<RecordedMap> loadRecording(const std::string& path);

}  // namespace tavrin::observer
