#include "tavrin/observer/status_receiver.h"

#include <tinyxml.h>

#include <cmath>
#include <locale>
#include <sstream>

#include "velk/core/xml_text.h"

namespace tavrin::observer {

namespace {

// Far beyond any robot, and small enough that a pose integrated from it stays a float.
constexpr double VelocityLimit = 1e6;

// A velocity component: absent or empty reads as 0, as the device writes outputs its
// program never set; anything that does not read as a finite number below VelocityLimit
// makes the text unusable.
bool component(const TiXmlElement& velocity, const char* name, double& value, std::string& why) {
    const char* text = velocity.Attribute(name);
    if (!text || !*text) {
        value = 0;
        return true;
    }
    // Read as the device's stream writes numbers, whatever the process locale; unlike the
    // map reader's lenient reading, text that is not wholly a number is refused rather than
    // read as 0, so a robot never stops or swerves on a corrupt datagram.
    std::istringstream stream(text);
    stream.imbue(std::locale::classic());
    stream >> value;
    if (!stream || !(stream >> std::ws).eof() || !std::isfinite(value) ||
        std::abs(value) > VelocityLimit) {
        why = std::string("Velocity ") + name + " is not a usable number";
        return false;
    }
    return true;
}

}  // namespace

std::optional<Velocity> parseStatus(const char* bytes, std::size_t count, int robot,
                                    std::string& why) {
    TiXmlDocument document;
    if (!velk::core::xml::parse(document, bytes, count)) {
        why = "not well-formed XML";
        return std::nullopt;
    }
    const TiXmlElement* root = document.RootElement();
    if (!root || root->ValueStr() != "VandrelStatus") {
        why = "not a VandrelStatus";
        return std::nullopt;
    }
    if (const char* id = root->Attribute("id"); id && velk::core::xml::readInt(id) != robot) {
        why = std::string("status of robot ") + id + " on the port of robot " +
              std::to_string(robot);
        return std::nullopt;
    }
    const TiXmlElement* velocity = root->FirstChildElement("Velocity");
    if (!velocity) {
        why = "no Velocity";
        return std::nullopt;
    }
    Velocity result;
    if (!component(*velocity, "vx", result.vx, why) ||
        !component(*velocity, "vy", result.vy, why) ||
        !component(*velocity, "omega", result.omega, why))
        return std::nullopt;
    return result;
}

StatusReceiver::StatusReceiver(std::uint16_t port, int robot, OnVelocity onVelocity, OnLog onLog)
    : Server(port), robot_(robot), onVelocity_(std::move(onVelocity)), onLog_(std::move(onLog)) {}

StatusReceiver::~StatusReceiver() { close(); }

void StatusReceiver::dataReceived(const char* bytes, std::size_t count,
                                  const velk::net::udp::Endpoint& sender) {
    std::string why;
    if (const auto velocity = parseStatus(bytes, count, robot_, why)) {
        onVelocity_(robot_, *velocity);
    } else {
        onLog_("status " + std::to_string(robot_) + ": dropped a datagram from " +
               sender.address().to_string() + ":" + std::to_string(sender.port()) + ": " + why);
    }
}

}  // namespace tavrin::observer
