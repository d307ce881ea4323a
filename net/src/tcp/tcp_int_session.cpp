/*
 * A TCP session that sends internal commands and refuses ordinary ones: each outgoing command is
 * wrapped in an InternalCommand carrying an id that counts up, and link changes reach the owner's
 * event queue as LinkStateChannel events.
 */
#include "velk/net/tcp/tcp_int_session.h"

#include <tinyxml.h>

#include "velk/core/exception.h"
#include "velk/core/variant.h"
#include "velk/core/xml_text.h"

namespace velk::net::tcp {

Session::Pointer TCPIntSession::clone(Socket socket) {
    return attachedTo<TCPIntSession>(std::move(socket), owner_);
}

void TCPIntSession::sendInternalCommand(const TiXmlElement& command) {
    TiXmlElement message("InternalCommand");
    message.InsertEndChild(command);
    // The lock spans taking the id, sending and counting on, so concurrent senders get distinct
    // ids and their messages leave in id order.
    boost::lock_guard<boost::mutex> lock(sendMutex_);
    message.SetAttribute("id", core::xml::formatInt(nextInternalId_));
    sendMessage(message);
    ++nextInternalId_;
}

void TCPIntSession::sendRobotStatus(bool available) {
    TiXmlElement status("RobotStatus");
    status.SetAttribute("id", core::xml::formatInt(owner_.robotId()));
    status.SetAttribute("available", available ? "1" : "0");
    status.SetAttribute("mapPort", core::xml::formatInt(owner_.mapPort()));
    sendInternalCommand(status);
}

void TCPIntSession::commandReceived(const TiXmlElement&, int) {
    // Any Command from the peer is refused; xmlReceived catches this and logs it.
    throw core::Exception(NotAValidCommand);
}

void TCPIntSession::internalCommandReceived(const TiXmlElement&, int) {}

void TCPIntSession::connectionStateChanged(ConnectionState state) {
    switch (state) {
        // Both kinds of arrival post LinkUpEvent and both kinds of loss post LinkLostEvent, each
        // with an empty value.
        case Connected:
        case Reconnected:
            owner_.eventQueue().postState(LinkStateChannel, LinkUpEvent, core::variant::Variant());
            break;
        case Disconnected:
        case ConnectionLost:
            owner_.eventQueue().postState(LinkStateChannel, LinkLostEvent,
                                          core::variant::Variant());
            break;
    }
}

}  // namespace velk::net::tcp
