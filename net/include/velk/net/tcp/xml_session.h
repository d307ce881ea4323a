#pragma once
// A session whose peer speaks framed XML messages: received bytes are cut into
// documents and handed on as elements; outgoing elements are printed and terminated.
//
// Threads: dataReceived(), xmlReceived() and error() run on the thread serving the
// session (see Session); sendMessage() from any thread, like send().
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

  private:
    XmlFramer framer_{StreamFormatError};
};

}  // namespace velk::net::tcp
