#pragma once
// What a device says on its link to the observer: an InternalCommand holding a RobotStatus
// ("id", "available", "mapPort"). Nothing else is part of the conversation; the reader
// names what it got instead, so that the link server can say why it drops the link.
//
// Threads: pure functions, any thread.

#include <cstdint>
#include <optional>
#include <string>

class TiXmlElement;

namespace tavrin::observer {

// One robot announcement.
struct Announcement {
    int robot = 0;
    bool available = false;
    std::uint16_t mapPort = 0;  // the device's UDP port for maps
};

// The announcement a RobotStatus element carries, or nothing with `why` saying what is wrong.
std::optional<Announcement> parseAnnouncement(const TiXmlElement& robotStatus, std::string& why);

// The announcement in one received message, or nothing with `why` naming what came instead.
std::optional<Announcement> readLinkMessage(const TiXmlElement& message, std::string& why);

}  // namespace tavrin::observer
