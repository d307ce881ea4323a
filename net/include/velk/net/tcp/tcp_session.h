#pragma once
// The session of one terminal on the device's command port. The device builds one as the
// prototype of its command server; the server clones it for every accepted terminal.
// A KeepAlive is answered "ok" and nothing else is said about it; every other command is
// shown in the device's log as "New Command: <name>" and then carried out: AquireVandrel
// takes the robot for this terminal (answered "ok", or an Error while another terminal has
// it; asked again by the terminal that has it, "ok" and it keeps it), DrivePath hands the
// device the points of its Polyline, ObjectFetch and Stop become command pulses, and
// ReleaseVandrel or ReleaseRobot closes the connection, after the answers sent before.
// Only AquireVandrel and KeepAlive are answered.
//
// While the robot is taken, a terminal that connects is turned away at once. A terminal
// that was served is dropped by the device when its session ends, and the robot is free
// again: the terminal that had it can no longer command it.
//
// Threads: the callbacks run on the server worker serving the session (see Session), and
// so do all calls to the owner; sendReply() from any thread.
// Ownership: shared like every session; refers to its owner, which outlives it. The owner
// keeps only a weak reference to the session that acquired the robot.

#include <optional>
#include <string>

#include "velk/navigation/pose_list.h"
#include "velk/net/tcp/terminal_session_owner.h"
#include "velk/net/tcp/xml_command_session.h"

namespace velk::net::tcp {

class TCPSession : public XMLCommandSession {
  public:
    explicit TCPSession(TerminalSessionOwner& owner) : owner_(owner) {}

    // Another terminal session of the same owner, on an accepted socket.
    Pointer clone(Socket socket) override;

  protected:
    // Exceptions (a missing "terminalId", a failing owner) are logged by xmlReceived() and
    // leave the command unanswered; those of a DrivePath are dropped without a word.
    void commandReceived(const TiXmlElement& command, int id) override;
    // Accepted and ignored.
    void internalCommandReceived(const TiXmlElement& command, int id) override;
    // Connected registers the terminal with the owner, or closes the session while the robot
    // is taken; Disconnected drops a registered terminal and frees the robot. A takeover
    // (ConnectionLost, Reconnected) is the same terminal going on and changes nothing.
    void connectionStateChanged(ConnectionState state) override;

  private:
    void acquire(const TiXmlElement& command, int id);
    void drivePath(const TiXmlElement& command);
    void terminalEnded();

    // The poses of the Polyline's child elements, whatever their names, in document order;
    // each reads "x" and "y". Raises velk::core::Exception for a Polyline without points
    // ("No path found") and for a point that lacks a coordinate.
    static velk::navigation::PoseList posesOf(const TiXmlElement& polyline);

    TerminalSessionOwner& owner_;
    // The address the owner registered the terminal under, kept from Connected for the
    // Disconnected that undoes it: the owner finds the terminal by this text, so both must
    // get the same one whatever the connection looks like by then. Empty for a session that
    // was turned away, which registered nothing and took nothing. Serving thread only.
    std::optional<std::string> registeredAddress_;
    // The terminal id last applied while this session holds the robot; empty while it does
    // not. Only this session frees the robot once it took it, when it ends. Serving thread
    // only.
    std::optional<int> heldAs_;
};

}  // namespace velk::net::tcp
