#include "velk/net/udp/xml_server.h"

#include <cstring>

namespace velk::net::udp {

namespace {
constexpr char XmlDeclaration[] = "<?xml";
constexpr std::size_t XmlDeclarationLength = sizeof XmlDeclaration - 1;

// A declaration may stand only at the very start of a document, so it never continues the
// bytes held.
bool startsNewDocument(const char* bytes, std::size_t count) {
    return count >= XmlDeclarationLength &&
           std::memcmp(bytes, XmlDeclaration, XmlDeclarationLength) == 0;
}
}  // namespace

XMLServer::XMLServer(std::uint16_t port) : Server(port) {}

void XMLServer::dataReceived(const char* bytes, std::size_t count, const Endpoint& sender) {
    if (framer_.buffered() > 0 && (sender != pendingSender_ || startsNewDocument(bytes, count))) {
        framer_.discard();
        error(DatagramFormatError);
    }
    pendingSender_ = sender;
    framer_.deliver(
        bytes, count, [this](const TiXmlElement& element) { xmlReceived(element); },
        [this](const std::string& text) { error(text); });
}

}  // namespace velk::net::udp
