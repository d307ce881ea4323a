/*
 * Joins the byte stream to XML: incoming bytes pass through framer_, complete elements go to
 * xmlReceived and framing errors to error, and outgoing elements are framed and then sent.
 */
#include "velk/net/tcp/xml_session.h"

namespace velk::net::tcp {

void XMLSession::dataReceived(const char* bytes, std::size_t count) {
    framer_.deliver(
        bytes, count, [this](const TiXmlElement& element) { xmlReceived(element); },
        [this](const std::string& text) { error(text); });
}

void XMLSession::restartFraming() {
    framer_.discard();
}

void XMLSession::sendMessage(const TiXmlElement& element) {
    send(frameMessage(element));
}

}  // namespace velk::net::tcp
