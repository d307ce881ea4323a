/*
 * Turns a received link message into an Announcement. readLinkMessage checks the element kind and
 * its first child, then hands a RobotStatus to parseAnnouncement, which checks its three
 * attributes. On failure each fills `why` with a phrase meant to follow what was received.
 */
#include "tavrin/observer/link_message.h"

#include <tinyxml.h>

#include "velk/core/xml_text.h"

namespace tavrin::observer {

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
    // Port 0 is refused along with anything above 65535, so the cast below cannot wrap.
    const int port = velk::core::xml::readInt(mapPort);
    if (port < 1 || port > 65535) {
        why = std::string("with map port \"") + mapPort + "\"";
        return std::nullopt;
    }
    return Announcement{velk::core::xml::readInt(id), availability == "1",
                        static_cast<std::uint16_t>(port)};
}

std::optional<Announcement> readLinkMessage(const TiXmlElement& message, std::string& why) {
    // Looked up before the kind check so that a rejected Command can be named by its child in
    // `why`.
    const TiXmlElement* command = message.FirstChildElement();
    const std::string kind = message.ValueStr();
    if (kind == "Command") {
        why = "a " + (command ? command->ValueStr() + " " : std::string()) +
              "command; devices only announce";
        return std::nullopt;
    }
    if (kind != "InternalCommand") {
        why = "a " + kind + " message; devices only announce";
        return std::nullopt;
    }
    if (!command) {
        why = "an InternalCommand without a command";
        return std::nullopt;
    }
    if (command->ValueStr() != "RobotStatus") {
        why = "unknown internal command " + command->ValueStr();
        return std::nullopt;
    }
    auto announcement = parseAnnouncement(*command, why);
    // Prefixes the element name, so a bad availability reads, for example, RobotStatus with
    // available "2".
    if (!announcement) why = "RobotStatus " + why;
    return announcement;
}

}  // namespace tavrin::observer
