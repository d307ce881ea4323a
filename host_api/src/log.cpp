#include "velk/core/log.h"

#include <iostream>
#include <mutex>
#include <thread>
#include <unordered_map>

namespace velk::core {

struct Log::State {
    std::mutex mutex;
    Sink sink = [](const std::string& line) { std::cerr << line << std::endl; };
    // Each thread's unfinished line, kept only while it has one. Here and not in
    // thread-local storage: a string there corrupts the heap at thread exit with the
    // Windows compiler.
    std::unordered_map<std::thread::id, std::string> pending;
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
    std::lock_guard<std::mutex> lock(state_->mutex);
    const std::thread::id thread = std::this_thread::get_id();
    std::string& pending = state_->pending[thread];
    for (std::size_t i = 0; i < size; ++i) {
        if (text[i] != '\n') {
            pending += text[i];
        } else {
            if (state_->sink) state_->sink(pending);
            pending.clear();
        }
    }
    if (pending.empty()) state_->pending.erase(thread);
}

}  // namespace velk::core
