// The status text as the status receiver reads it: names, attribute order, flags as "1" and
// "0", the numbers' text passed through unchanged, and no message terminator.

#include "robot_status_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One expected document: the id goes into the root element's id attribute.
struct StatusCase {
    const char* name;
    int robotId;
    RobotStatusOutputs outputs;
    std::string expected;
};

// Nine distance texts, written as Distance ids 0 to 8 in this order; the numbers are texts so a
// value like "80.25" or "-3.5" must come out exactly as given.
RobotStatusOutputs sampleOutputs() {
    RobotStatusOutputs outputs;
    outputs.bumper = true;
    outputs.batteryVoltage = "11.8";
    outputs.batteryVoltageLow = true;
    outputs.distances = {"0", "1.5", "2", "3", "4", "5", "6", "7", "80.25"};
    outputs.vx = "120";
    outputs.vy = "-3.5";
    outputs.omega = "0.25";
    return outputs;
}

// The expected strings have no whitespace between elements and no trailing newline or terminator.
// Neither row sets anything for WorkspaceBreached, and both expect value "0" there. Flags come out
// as "1" or "0", and battery low is an attribute of BatteryVoltage, not its own element.
TEST(RobotStatusText, CarriesTheOutputsInTheReceiversLayout) {
    const std::vector<StatusCase> cases = {
        {"robot 2, bumper pressed", 2, sampleOutputs(),
         "<?xml version=\"1.0\" ?>"
         "<VandrelStatus id=\"2\">"
         "<Bumper value=\"1\" />"
         "<BatteryVoltage value=\"11.8\" low=\"1\" />"
         "<WorkspaceBreached value=\"0\" />"
         "<Distance id=\"0\" value=\"0\" />"
         "<Distance id=\"1\" value=\"1.5\" />"
         "<Distance id=\"2\" value=\"2\" />"
         "<Distance id=\"3\" value=\"3\" />"
         "<Distance id=\"4\" value=\"4\" />"
         "<Distance id=\"5\" value=\"5\" />"
         "<Distance id=\"6\" value=\"6\" />"
         "<Distance id=\"7\" value=\"7\" />"
         "<Distance id=\"8\" value=\"80.25\" />"
         "<Velocity vx=\"120\" vy=\"-3.5\" omega=\"0.25\" />"
         "</VandrelStatus>"},
        // Outputs the program never set: empty texts and false flags.
        {"robot 0, outputs never set", 0, RobotStatusOutputs{},
         "<?xml version=\"1.0\" ?>"
         "<VandrelStatus id=\"0\">"
         "<Bumper value=\"0\" />"
         "<BatteryVoltage value=\"\" low=\"0\" />"
         "<WorkspaceBreached value=\"0\" />"
         "<Distance id=\"0\" value=\"\" />"
         "<Distance id=\"1\" value=\"\" />"
         "<Distance id=\"2\" value=\"\" />"
         "<Distance id=\"3\" value=\"\" />"
         "<Distance id=\"4\" value=\"\" />"
         "<Distance id=\"5\" value=\"\" />"
         "<Distance id=\"6\" value=\"\" />"
         "<Distance id=\"7\" value=\"\" />"
         "<Distance id=\"8\" value=\"\" />"
         "<Velocity vx=\"\" vy=\"\" omega=\"\" />"
         "</VandrelStatus>"},
    };
    // The whole text is compared at once, so any change in attribute order, quoting or spacing
    // fails the row.
    for (const StatusCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(robotStatusText(c.robotId, c.outputs), c.expected);
    }
}

}  // namespace
