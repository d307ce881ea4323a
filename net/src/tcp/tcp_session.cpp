#include "velk/net/tcp/tcp_session.h"

#include <tinyxml.h>

namespace velk::net::tcp {

Session::Pointer TCPSession::clone(Socket socket) {
    return attachedTo<TCPSession>(std::move(socket), owner_);
}

void TCPSession::commandReceived(const TiXmlElement& command, int id) {
    if (command.ValueStr() == "KeepAlive") {
        TiXmlElement status("Status");
        status.InsertEndChild(TiXmlText("ok"));
        sendReply(id, status);
        return;
    }
    owner_.logMessage("New Command: " + command.ValueStr());
}

void TCPSession::internalCommandReceived(const TiXmlElement&, int) {}

void TCPSession::connectionStateChanged(ConnectionState) {}

}  // namespace velk::net::tcp
