#include "tavrin/observer/link_server.h"

#include <tinyxml.h>

#include <atomic>

#include "velk/core/xml_text.h"
#include "velk/net/tcp/server_mt_impl.h"
#include "velk/net/tcp/xml_command_session.h"

namespace tavrin::observer {

namespace {

using velk::net::tcp::ConnectionState;

class LinkSession : public velk::net::tcp::XMLCommandSession {
  public:
    LinkSession(LinkListener& listener, std::uint64_t link) : listener_(listener), link_(link) {}

    Pointer clone(Socket socket) override {
        static std::atomic<std::uint64_t> nextLink{1};
        return attachedTo<LinkSession>(std::move(socket), listener_, nextLink++);
    }

  protected:
    void commandReceived(const TiXmlElement& command, int) override {
        listener_.dropped(link_, "a " + command.ValueStr() + " command; devices only announce");
    }

    void internalCommandReceived(const TiXmlElement& command, int) override {
        if (command.ValueStr() != "RobotStatus") {
            listener_.dropped(link_, "unknown internal command " + command.ValueStr());
            return;
        }
        std::string why;
        if (const auto announcement = parseAnnouncement(command, why))
            listener_.announced(link_, *announcement);
        else
            listener_.dropped(link_, "RobotStatus " + why);
    }

    void connectionStateChanged(ConnectionState state) override {
        // Takeover is off, so a link only comes up once and ends once.
        if (state == velk::net::tcp::Connected) {
            Endpoint peer;
            try {
                peer = remoteEndpoint();
            } catch (const std::exception&) {
                // Gone before it was served: it still comes up and down, without an address.
            }
            up_ = true;
            listener_.linkUp(link_, peer);
        } else if (state == velk::net::tcp::Disconnected && up_) {
            up_ = false;
            listener_.linkDown(link_);
        }
    }

  private:
    LinkListener& listener_;
    const std::uint64_t link_;
    bool up_ = false;  // on the serving worker only
};

}  // namespace

std::optional<Announcement> parseAnnouncement(const TiXmlElement& robotStatus, std::string& why) {
    const char* id = robotStatus.Attribute("id");
    const char* available = robotStatus.Attribute("available");
    const char* mapPort = robotStatus.Attribute("mapPort");
    if (!id || !available || !mapPort) {
        why = "lacks id, available or mapPort";
        return std::nullopt;
    }
    const std::string availability = available;
    if (availability != "0" && availability != "1") {
        why = "with available \"" + availability + "\"";
        return std::nullopt;
    }
    const int port = velk::core::xml::readInt(mapPort);
    if (port < 1 || port > 65535) {
        why = std::string("with map port \"") + mapPort + "\"";
        return std::nullopt;
    }
    return Announcement{velk::core::xml::readInt(id), availability == "1",
                        static_cast<std::uint16_t>(port)};
}

LinkServer::LinkServer(std::uint16_t port, LinkListener& listener)
    : server_(std::make_unique<velk::net::tcp::ServerMTImpl>(
          port, 0, Workers, boost::make_shared<LinkSession>(listener, 0))) {}

LinkServer::~LinkServer() { close(); }

void LinkServer::open() { server_->open(); }
void LinkServer::close() { server_->close(); }
std::uint16_t LinkServer::localPort() const { return server_->localPort(); }

}  // namespace tavrin::observer
