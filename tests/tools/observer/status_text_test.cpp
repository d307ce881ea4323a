// The device's status text as the observer reads it: the velocity, or a reason to drop it.

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>

#include "tavrin/observer/link_server.h"
#include "tavrin/observer/status_receiver.h"

namespace {

using namespace tavrin::observer;

// What a device of robot `id` sends, with its nine distances and the given velocity text.
std::string statusText(int id, const std::string& velocity) {
    // The velocity text is appended last, just before the closing tag. It follows the declaration,
    // bumper, battery, workspace flag and nine distances, so each case varies only that part.
    std::string text = R"(<?xml version="1.0" ?><VandrelStatus id=")" + std::to_string(id) +
                       R"("><Bumper value="0" /><BatteryVoltage value="12.5" low="0" />)"
                       R"(<WorkspaceBreached value="0" />)";
    // The nine Distance elements have ids 0 to 8.
    for (int i = 0; i < 9; ++i)
        text += R"(<Distance id=")" + std::to_string(i) + R"(" value="0.0" />)";
    // An empty velocity leaves the status with no Velocity element, which is how the NoVelocity
    // case is built.
    return text + velocity + "</VandrelStatus>";
}

TEST(StatusText, CarriesTheVelocity) {
    std::string why;
    const std::string text = statusText(1, R"(<Velocity vx="250.5" vy="-3.0" omega="0.25" />)");
    // Arguments are the raw bytes, their length, the robot id the status must carry, and a string
    // that receives the reason when nothing is returned.
    const auto velocity = parseStatus(text.data(), text.size(), 1, why);
    ASSERT_TRUE(velocity) << why;
    EXPECT_DOUBLE_EQ(velocity->vx, 250.5);
    EXPECT_DOUBLE_EQ(velocity->vy, -3.0);
    EXPECT_DOUBLE_EQ(velocity->omega, 0.25);
}

TEST(StatusText, OutputsTheProgramNeverSetReadAsStandingStill) {
    std::string why;
    // Empty attribute strings are read as zero instead of making the status be dropped.
    const std::string text = statusText(0, R"(<Velocity vx="" vy="" omega="" />)");
    const auto velocity = parseStatus(text.data(), text.size(), 0, why);
    ASSERT_TRUE(velocity) << why;
    EXPECT_TRUE(velocity->isZero());
}

struct Dropped {
    const char* name;
    std::string text;
    const char* why;
};

class DroppedStatus : public ::testing::TestWithParam<Dropped> {};

TEST_P(DroppedStatus, SaysWhy) {
    std::string why;
    const std::string& text = GetParam().text;
    // Every case expects robot 0. So the OtherRobot text, built for id 2, is dropped, and its
    // reason names robot 2.
    EXPECT_FALSE(parseStatus(text.data(), text.size(), 0, why));
    EXPECT_NE(why.find(GetParam().why), std::string::npos) << why;
}

INSTANTIATE_TEST_SUITE_P(
    Texts, DroppedStatus,
    ::testing::Values(
        Dropped{"Garbage", "\x01\xff garbage <<", "not well-formed"},
        Dropped{"Cut", statusText(0, "<Velocity vx=\"1\"").substr(0, 80), "not well-formed"},
        Dropped{"OtherElement", "<Status />", "not a VandrelStatus"},
        Dropped{"OtherRobot", statusText(2, R"(<Velocity vx="1" vy="0" omega="0" />)"), "robot 2"},
        Dropped{"NoVelocity", statusText(0, ""), "no Velocity"},
        Dropped{"NotANumber", statusText(0, R"(<Velocity vx="12fast" vy="0" omega="0" />)"),
                "not a usable number"},
        Dropped{"NotFinite", statusText(0, R"(<Velocity vx="nan" vy="0" omega="0" />)"),
                "not a usable number"},
        Dropped{"Infinite", statusText(0, R"(<Velocity vx="0" vy="0" omega="1e99" />)"),
                "not a usable number"}),
    [](const auto& info) { return std::string(info.param.name); });

struct AnnouncementCase {
    const char* name;
    const char* attributes;
    bool accepted;
};

class RobotStatusAnnouncement : public ::testing::TestWithParam<AnnouncementCase> {};

TEST_P(RobotStatusAnnouncement, IsReadOrRefused) {
    // The element is parsed with TinyXML here because parseAnnouncement takes an element, not raw
    // text.
    TiXmlDocument document;
    document.Parse((std::string("<RobotStatus ") + GetParam().attributes + " />").c_str());
    ASSERT_TRUE(document.RootElement());
    std::string why;
    const auto announcement = parseAnnouncement(*document.RootElement(), why);
    EXPECT_EQ(announcement.has_value(), GetParam().accepted) << why;
    // The fields are checked only in accepted cases. Both accepted cases carry id 2 and port
    // 46202, and available="0" still yields an announcement.
    if (announcement && GetParam().accepted) {
        EXPECT_EQ(announcement->robot, 2);
        EXPECT_EQ(announcement->mapPort, 46202);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Attributes, RobotStatusAnnouncement,
    ::testing::Values(
        AnnouncementCase{"Available", R"(id="2" available="1" mapPort="46202")", true},
        AnnouncementCase{"Taken", R"(id="2" available="0" mapPort="46202")", true},
        AnnouncementCase{"NoMapPort", R"(id="2" available="1")", false},
        AnnouncementCase{"PortZero", R"(id="2" available="1" mapPort="0")", false},
        AnnouncementCase{"PortTooLarge", R"(id="2" available="1" mapPort="65536")", false},
        AnnouncementCase{"AvailableMaybe", R"(id="2" available="yes" mapPort="46202")", false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
