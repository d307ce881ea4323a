#pragma once
// The session on the device's outgoing link to the observer. The device announces its robot
// with internal commands, numbered 1, 2, 3 ... per session object; the observer is not
// allowed to command the device, so every Command it sends is logged and dropped. The
// link's state becomes device events: LinkUpEvent when it comes up or back, LinkLostEvent
// when it ends or breaks.
//
// Threads: sendInternalCommand() and sendRobotStatus() from any device thread, also from
// several at once; they never block on the network. The callbacks run on the thread serving
// the session (see Session); stateChanged() may block while the owner's event queue is full.
// Lock order: the send mutex, then the session mutex of Session. The owner is called with
// no lock held.
// Ownership: shared like every session; refers to its owner, which outlives it.

#include <boost/thread/mutex.hpp>
#include <cstdint>

#include "velk/net/tcp/int_session_owner.h"
#include "velk/net/tcp/xml_command_session.h"

class TiXmlElement;

namespace velk::net::tcp {

class TCPIntSession : public XMLCommandSession {
  public:
    explicit TCPIntSession(IntSessionOwner& owner) : owner_(owner) {}

    // Another observer session of the same owner, on an accepted socket.
    Pointer clone(Socket socket) override;

    // Sends an InternalCommand holding a copy of `command`, with the next id; raises
    // velk::core::Exception("not connected") without a connection, and the id is then
    // not used up. Ids reach the wire in the order they are taken.
    void sendInternalCommand(const TiXmlElement& command);

    // Announces the robot: a RobotStatus with the owner's robot id, "available" 1 or 0 and
    // the owner's map port, sent with sendInternalCommand().
    void sendRobotStatus(bool available);

  protected:
    // Raises velk::core::Exception("not a valid command"): logged, never answered.
    void commandReceived(const TiXmlElement& command, int id) override;
    // Accepted and ignored.
    void internalCommandReceived(const TiXmlElement& command, int id) override;
    // Posts LinkUpEvent for Connected and Reconnected, LinkLostEvent for Disconnected and
    // ConnectionLost.
    void connectionStateChanged(ConnectionState state) override;

  private:
    IntSessionOwner& owner_;
    // The device's event thread and the terminal worker both announce the robot: taking an
    // id and handing the message to the connection happen together, so ids never repeat
    // and never go out of order on the wire.
    boost::mutex sendMutex_;           // guards nextInternalId_
    std::int32_t nextInternalId_ = 1;  // the id of the next internal command sent
};

}  // namespace velk::net::tcp
