/*
 * Builds the robot's status text with TinyXML. The root is a "VandrelStatus" element with the
 * robot id, holding children for the bumper, battery, workspace breach, each distance and the
 * velocity. It is printed through the framer's printMessage. Flags become "1" or "0", and the
 * other values are copied as the text the caller gave.
 */
#include "robot_status_text.h"

#include <tinyxml.h>

#include <cstdio>

#include "velk/net/xml_framer.h"

namespace {

const char* flag(bool value) {
    return value ? "1" : "0";
}

// LinkEndChild hands the new element to the parent, which frees it, and returns it, so the caller
// can set attributes on the child.
TiXmlElement* addChild(TiXmlElement& parent, const char* name) {
    return parent.LinkEndChild(new TiXmlElement(name))->ToElement();
}

}  // namespace

std::string robotStatusText(int robotId, const RobotStatusOutputs& outputs) {
    // Sixteen chars fit any 32-bit int: at most eleven with the sign, plus the terminator.
    char id[16];
    std::snprintf(id, sizeof id, "%d", robotId);
    // On the stack: the children linked below are freed with it once the text is printed.
    TiXmlElement status("VandrelStatus");
    status.SetAttribute("id", id);
    addChild(status, "Bumper")->SetAttribute("value", flag(outputs.bumper));
    TiXmlElement* battery = addChild(status, "BatteryVoltage");
    battery->SetAttribute("value", outputs.batteryVoltage);
    battery->SetAttribute("low", flag(outputs.batteryVoltageLow));
    // The device detects no breaches of its own; the receiver still expects the element.
    addChild(status, "WorkspaceBreached")->SetAttribute("value", "0");
    for (std::size_t i = 0; i < outputs.distances.size(); ++i) {
        TiXmlElement* distance = addChild(status, "Distance");
        // Ids count from 0, so distances[3] goes out with id "3".
        distance->SetAttribute("id", std::to_string(i));
        distance->SetAttribute("value", outputs.distances[i]);
    }
    TiXmlElement* velocity = addChild(status, "Velocity");
    velocity->SetAttribute("vx", outputs.vx);
    velocity->SetAttribute("vy", outputs.vy);
    velocity->SetAttribute("omega", outputs.omega);
    return velk::net::printMessage(status);
}
