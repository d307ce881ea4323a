#pragma once
// A session whose peer speaks framed XML messages: received bytes are cut into
// documents and handed on as elements; outgoing elements are printed and terminated.
//
// Threads: dataReceived(), xmlReceived(), error() and restartFraming() run on the thread
// serving the session (see Session), so the framing buffer needs no lock; sendMessage()
// from any thread, like send().
// Ownership: the element passed to xmlReceived() lives only for that call.

#include <cstddef>

#include "velk/net/tcp/session.h"
#include "velk/net/xml_framer.h"

class TiXmlElement;

namespace velk::net::tcp {

class XMLSession : public Session {
  public:
    void dataReceived(const char* bytes, std::size_t count) override;
    // One decoded message. Exceptions propagate to the serving thread.
    virtual void xmlReceived(const TiXmlElement& element) = 0;

    // Prints, terminates and sends the element; "not connected" as send().
    void sendMessage(const TiXmlElement& element);

  protected:
    XMLSession() = default;

    // Drops the bytes of an unfinished message, for a new connection that starts to feed
    // the session. On the thread serving the session, before the connection's first data.
    void restartFraming();

  private:
    XmlFramer framer_{StreamFormatError};
};

}  // namespace velk::net::tcp
