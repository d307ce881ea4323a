#pragma once
// The status text the updater sends to the status receiver once per cycle: the robot's
// sensor values as the host program set them on the device outputs, in element
// "VandrelStatus". The receiver reads element and attribute names only, so the numbers
// travel in whatever text the host made of them.
//
// Threads: any thread; nothing here is shared or blocks.

#include <array>
#include <string>

// The outputs the text carries, already converted to text where they are numbers.
struct RobotStatusOutputs {
    bool bumper = false;
    std::string batteryVoltage;
    bool batteryVoltageLow = false;
    std::array<std::string, 9> distances;  // "distance0" to "distance8"
    std::string vx;
    std::string vy;
    std::string omega;
};

// The XML declaration and "VandrelStatus" of robot `robotId`, compact and without the
// message terminator (the updater sends the text as it is).
std::string robotStatusText(int robotId, const RobotStatusOutputs& outputs);
