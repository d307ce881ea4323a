#pragma once
// A session kind for tests: every session cloned from one prototype writes what happens
// to it into a shared journal, as lines "<session number> <what>", e.g. "1 Connected",
// "2 message Ping", "1 error command too long". A message element named "Throw" makes
// the session throw from its callback.

#include <tinyxml.h>

#include <boost/make_shared.hpp>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "velk/net/tcp/xml_session.h"

class Journal {
  public:
    void add(const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.push_back(line);
        changed_.notify_all();
    }
    std::vector<std::string> lines() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return lines_;
    }
    // Waits until `line` was written; false after `timeout`.
    bool waitFor(const std::string& line,
                 std::chrono::milliseconds timeout = std::chrono::seconds(5)) {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, timeout, [&] { return contains(line); });
    }
    bool has(const std::string& line) const {
        std::lock_guard<std::mutex> lock(mutex_);
        return contains(line);
    }
    // Lines of one session, without its number.
    std::vector<std::string> of(int session) const {
        const std::string prefix = std::to_string(session) + " ";
        std::vector<std::string> found;
        for (const auto& line : lines())
            if (line.compare(0, prefix.size(), prefix) == 0)
                found.push_back(line.substr(prefix.size()));
        return found;
    }
    int nextSessionNumber() {
        std::lock_guard<std::mutex> lock(mutex_);
        return ++sessions_;
    }

  private:
    bool contains(const std::string& line) const {
        for (const auto& l : lines_)
            if (l == line) return true;
        return false;
    }

    mutable std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
    int sessions_ = 0;
};

class RecordingSession : public velk::net::tcp::XMLSession {
  public:
    RecordingSession(Journal& journal, int number) : journal_(journal), number_(number) {}

    // The prototype a server clones; it is session 0 itself.
    static boost::shared_ptr<RecordingSession> prototype(Journal& journal) {
        return boost::make_shared<RecordingSession>(journal, 0);
    }

    Pointer clone(Socket socket) override {
        const auto session =
            attachedTo<RecordingSession>(std::move(socket), journal_, journal_.nextSessionNumber());
        std::lock_guard<std::mutex> lock(clonesMutex_);
        clones_.push_back(session);
        return session;
    }
    // The n-th clone (1-based), or null.
    boost::shared_ptr<RecordingSession> clone(int n) const {
        std::lock_guard<std::mutex> lock(clonesMutex_);
        return n >= 1 && n <= static_cast<int>(clones_.size()) ? clones_[n - 1] : nullptr;
    }

    void error(const std::string& text) override { write("error " + text); }
    void stateChanged(velk::net::tcp::ConnectionState state) override {
        static const char* const names[] = {"Disconnected", "Connected", "ConnectionLost",
                                            "Reconnected"};
        write(names[state]);
    }
    void xmlReceived(const TiXmlElement& element) override {
        if (element.ValueStr() == "Throw") throw std::runtime_error("told to throw");
        write("message " + element.ValueStr());
    }

  private:
    void write(const std::string& what) { journal_.add(std::to_string(number_) + " " + what); }

    Journal& journal_;
    const int number_;
    mutable std::mutex clonesMutex_;
    std::vector<boost::shared_ptr<RecordingSession>> clones_;
};
