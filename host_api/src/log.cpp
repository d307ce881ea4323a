#include "velk/core/log.h"

#include <iostream>
#include <mutex>

namespace velk::core {

struct Log::State {
    std::mutex mutex;
    Sink sink = [](const std::string& line) { std::cerr << line << std::endl; };
};

Log::Log() : state_(new State) {}

Log& Log::singleton() {
    // Never destroyed: threads may still log while static destructors run at exit.
    static Log* const log = new Log;
    return *log;
}

Log::Sink Log::setSink(Sink sink) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    std::swap(state_->sink, sink);
    return sink;
}

Log& Log::operator<<(char c) {
    append(&c, 1);
    return *this;
}

Log& Log::operator<<(const char* text) {
    if (text) append(text, std::char_traits<char>::length(text));
    return *this;
}

Log& Log::operator<<(const std::string& text) {
    append(text.data(), text.size());
    return *this;
}

void Log::append(const char* text, std::size_t size) {
    thread_local std::string pending;
    for (std::size_t i = 0; i < size; ++i) {
        if (text[i] == '\n') {
            emit(pending);
            pending.clear();
        } else {
            pending += text[i];
        }
    }
}

void Log::emit(const std::string& line) {
    std::lock_guard<std::mutex> lock(state_->mutex);
    if (state_->sink) state_->sink(line);
}

}  // namespace velk::core
