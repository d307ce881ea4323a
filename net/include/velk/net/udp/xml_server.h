#pragma once
// A UDP server whose peers send framed XML messages: the datagrams are cut into documents
// and handed on as elements. A message may span consecutive datagrams of one sender, and one
// datagram may hold several messages.
//
// Unterminated bytes are kept only while they can still be completed: a datagram from
// another sender, or one that opens a new document with an XML declaration, first discards
// them with one DatagramFormatError. So a stray or truncated datagram costs only itself, never
// the message that follows it.
//
// Threads: dataReceived(), xmlReceived() and error() run on the receiving thread (see
// Server); the framing buffer is that thread's alone.
// Ownership: the element passed to xmlReceived() lives only for that call.

#include <string>

#include "velk/net/udp/server.h"
#include "velk/net/xml_framer.h"

class TiXmlElement;

namespace velk::net::udp {

class XMLServer : public Server {
  public:
    void dataReceived(const char* bytes, std::size_t count, const Endpoint& sender) override;

    // A framing error: MessageTooLongError or DatagramFormatError.
    virtual void error(const std::string& text) = 0;
    // One decoded message. Exceptions propagate to the receiving thread.
    virtual void xmlReceived(const TiXmlElement& element) = 0;

  protected:
    explicit XMLServer(std::uint16_t port);

  private:
    XmlFramer framer_{DatagramFormatError};
    Endpoint pendingSender_;  // sender of the unterminated bytes in the framer
};

}  // namespace velk::net::udp
