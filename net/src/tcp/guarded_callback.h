#pragma once
// Session callbacks made by the transport: an exception escaping one would end a thread
// of the transport (a server worker, the client thread) and leave its connection unserved,
// or leave a closing client half released.

#include <exception>
#include <optional>
#include <string>

#include "velk/core/log.h"

namespace velk::net::tcp {

// Runs the callback; what it throws is logged and handed back as the logged text, so
// that the caller can end the connection it came from. Empty when the callback returned.
template <class Callback>
std::optional<std::string> guardedCallback(Callback callback) {
    std::string failure;
    try {
        callback();
        return std::nullopt;
    } catch (const std::exception& e) {
        failure = std::string("session callback failed: ") + e.what();
    } catch (...) {
        failure = "session callback failed with an unknown exception";
    }
    core::Log::singleton() << failure << '\n';
    return failure;
}

}  // namespace velk::net::tcp
