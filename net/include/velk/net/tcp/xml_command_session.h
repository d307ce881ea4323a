#pragma once
// The command protocol shared by the device's sessions, the terminal's and the observer
// link's: each received message is a Command or an InternalCommand carrying an "id" and one
// command element, answered (where the kind answers at all) by a Reply with the same id.
// This class checks and dispatches what arrives; the kinds decide what a command means.
//
// Threads: xmlReceived(), commandReceived(), internalCommandReceived(), error() and
// stateChanged() run on the thread serving the session (see Session). sendReply() may be
// called from any thread, like send().
// Ownership: the elements handed to the command handlers live only for that call.

#include <string>

#include "velk/net/tcp/xml_session.h"

class TiXmlElement;

namespace velk::net::tcp {

class XMLCommandSession : public XMLSession {
  public:
    // A message that is not a well-formed command (no "id", no command element, neither
    // Command nor InternalCommand) is logged as one "xmlReceived: " line followed by the
    // printed message, and so is whatever a command handler throws. The peer gets no
    // answer, and the session goes on with the next message.
    void xmlReceived(const TiXmlElement& message) final;

    // Framing errors are logged as "TCPSessionError: <text>"; nothing goes to the peer.
    void error(const std::string& text) final;

    // Every new connection of the session, a client's reconnect or a server's takeover,
    // starts with an empty framing buffer: half a message left by a connection that broke
    // must not be glued to the first bytes of the next. Then connectionStateChanged().
    void stateChanged(ConnectionState state) final;

    // Sends a Reply with "id" and a copy of `child`; raises velk::core::Exception("not
    // connected") without a connection.
    void sendReply(int id, const TiXmlElement& child);

  protected:
    static constexpr const char* NotAValidCommand = "not a valid command";

    XMLCommandSession() = default;

    // The first element inside a Command, and its id. Exceptions are logged as above.
    virtual void commandReceived(const TiXmlElement& command, int id) = 0;
    // The first element inside an InternalCommand, and its id.
    virtual void internalCommandReceived(const TiXmlElement& command, int id) = 0;
    // What the kind makes of the connection's state; see Session::stateChanged.
    virtual void connectionStateChanged(ConnectionState state) = 0;

    // core::xml::requiredAttribute() read as a decimal integer by stream extraction: malformed text
    // gives what the extraction produced (0 when nothing could be read).
    static int requiredInt(const TiXmlElement& element, const std::string& name);
};

}  // namespace velk::net::tcp
