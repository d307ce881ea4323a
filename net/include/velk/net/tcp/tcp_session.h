#pragma once
// The session of one terminal on the device's command port. The device builds one as the
// prototype of its command server; the server clones it for every accepted terminal.
// A KeepAlive is answered "ok" and nothing else is said about it; every other command is
// shown in the device's log as "New Command: <name>".
//
// Threads: the callbacks run on the server worker serving the session (see Session);
// sendReply() from any thread.
// Ownership: shared like every session; refers to its owner, which outlives it.

#include "velk/net/tcp/terminal_session_owner.h"
#include "velk/net/tcp/xml_command_session.h"

namespace velk::net::tcp {

class TCPSession : public XMLCommandSession {
  public:
    explicit TCPSession(TerminalSessionOwner& owner) : owner_(owner) {}

    // Another terminal session of the same owner, on an accepted socket.
    Pointer clone(Socket socket) override;

  protected:
    void commandReceived(const TiXmlElement& command, int id) override;
    // Accepted and ignored.
    void internalCommandReceived(const TiXmlElement& command, int id) override;
    void connectionStateChanged(ConnectionState state) override;

  private:
    TerminalSessionOwner& owner_;
};

}  // namespace velk::net::tcp
