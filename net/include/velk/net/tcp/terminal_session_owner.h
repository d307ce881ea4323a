#pragma once
// What a terminal's command session needs of the device that owns it.
//
// Threads: called on the server worker that serves the session; may be called from
// several workers' sessions in turn, never two at once per session.
// Lock order: the session holds no lock of its own while calling, so an owner may take
// its own mutexes inside.
// Ownership: the device owns the command server and outlives every session's use of it;
// a session keeps a plain reference to its owner.

#include <string>

namespace velk::net::tcp {

class TerminalSessionOwner {
  public:
    // Shows a text in the device's message log, which the user reads.
    virtual void logMessage(const std::string& text) = 0;

  protected:
    ~TerminalSessionOwner() = default;
};

}  // namespace velk::net::tcp
