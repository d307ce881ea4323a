/*
 * Writes and reads recordings of one line per map: the time in milliseconds, a tab, then the map
 * document with its line breaks turned into spaces. Recorder truncates its file, then writes and
 * flushes each line as it comes, throwing RecordingError on any stream failure; loadRecording
 * reads a whole file back, checking each line's time and that times never go backwards.
 */
#include "tavrin/observer/recording.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace tavrin::observer {

Recorder::Recorder(const std::string& path) : path_(path), file_(path, std::ios::trunc) {
    if (!file_)
        throw RecordingError(path + ": cannot be written (" + std::strerror(errno) + ")");
}

void Recorder::write(std::int64_t milliseconds, const std::string& document) {
    std::string line = document;
    // A line break inside the document would split one entry into lines the loader reads apart.
    std::replace(line.begin(), line.end(), '\n', ' ');
    std::replace(line.begin(), line.end(), '\r', ' ');
    // Flushed per line so a write error is caught at this call.
    file_ << milliseconds << '\t' << line << '\n' << std::flush;
    if (!file_) throw RecordingError(path_ + ": cannot be written");
}

std::vector<RecordedMap> loadRecording(const std::string& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file) throw RecordingError(path + ": cannot open (" + std::strerror(errno) + ")");
    std::vector<RecordedMap> entries;
    std::string line;
    for (std::size_t number = 1; std::getline(file, line); ++number) {
        // Accepts CRLF line ends.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Blank lines are skipped but still counted for error positions.
        if (line.empty()) continue;
        const auto where = [&] { return path + ":" + std::to_string(number) + ": "; };
        const auto tab = line.find('\t');
        if (tab == std::string::npos) throw RecordingError(where() + "no tab after the time");
        const std::string time = line.substr(0, tab);
        // Only digits means no sign, and fifteen at most keeps stoll well inside int64; e.g.
        // "1500" passes, "-5" and "1.5" do not.
        if (time.empty() || time.size() > 15 ||
            time.find_first_not_of("0123456789") != std::string::npos)
            throw RecordingError(where() + "the time \"" + time + "\" is not milliseconds");
        RecordedMap entry{std::stoll(time), line.substr(tab + 1)};
        // Equal times are allowed.
        if (!entries.empty() && entry.milliseconds < entries.back().milliseconds)
            throw RecordingError(where() + "the time goes backwards");
        entries.push_back(std::move(entry));
    }
    // bad, not fail: getline sets fail at the normal end of file.
    if (file.bad()) throw RecordingError(path + ": cannot be read");
    return entries;
}

}  // namespace tavrin::observer
