// The robot tasks as the terminals receive them: the element of each kind inside "Task",
// the optional object and workspace attributes, waypoint numbers whatever the host's locale,
// and a path task written while the device moves its waypoint.

#include "velk/vandrel/map/task.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <atomic>
#include <boost/make_shared.hpp>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "support/german_locale.h"
#include "velk/vandrel/map/task/drive_path.h"
#include "velk/vandrel/map/task/simple_task.h"
#include "velk/vandrel/math/geometry2d/map.h"

namespace {

using velk::math::Vector;
using velk::vandrel::map::Task;
using velk::vandrel::map::TaskPtr;
using namespace velk::vandrel::map::task;

std::string print(const std::unique_ptr<TiXmlElement>& element) {
    if (!element) return "(no element)";
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    element->Accept(&printer);
    return printer.Str();
}

boost::shared_ptr<DrivePath> drivePath(float x, float y) {
    auto task = boost::make_shared<DrivePath>();
    task->setWaypoint(Vector<float, 2>(x, y));
    return task;
}

template <class Kind>
TaskPtr with(boost::shared_ptr<Kind> task, int objectId, bool breached) {
    task->setObjectId(objectId);
    task->setWorkspaceBreached(breached);
    return task;
}

struct XmlCase {
    const char* name;
    std::function<TaskPtr()> make;
    const char* xml;
};

TEST(TaskXml, EachKindPrintsAsTheTerminalsExpect) {
    const std::vector<XmlCase> cases = {
        {"idle", [] { return boost::make_shared<Idle>(); }, "<Task><Idle /></Task>"},
        {"leave garage", [] { return boost::make_shared<LeaveGarage>(); },
         "<Task><LeaveGarage /></Task>"},
        {"drive home", [] { return boost::make_shared<DriveHome>(); },
         "<Task><DriveHome /></Task>"},
        {"path, no waypoint set yet", [] { return boost::make_shared<DrivePath>(); },
         R"(<Task><DrivePath waypointX="0" waypointY="0" /></Task>)"},
        {"path", [] { return drivePath(250, 1200); },
         R"(<Task><DrivePath waypointX="250" waypointY="1200" /></Task>)"},
        {"object 7", [] { return with(boost::make_shared<Idle>(), 7, false); },
         R"(<Task objectId="7"><Idle /></Task>)"},
        // Only -1 means no object; 0 is a valid object id.
        {"object 0", [] { return with(boost::make_shared<DriveHome>(), 0, false); },
         R"(<Task objectId="0"><DriveHome /></Task>)"},
        {"object -2", [] { return with(boost::make_shared<DriveHome>(), -2, false); },
         R"(<Task objectId="-2"><DriveHome /></Task>)"},
        {"workspace breached", [] { return with(boost::make_shared<LeaveGarage>(), -1, true); },
         R"(<Task workspaceBreached="1"><LeaveGarage /></Task>)"},
        {"both, on a path", [] { return with(drivePath(-12.5f, 0.1f), 3, true); },
         R"(<Task objectId="3" workspaceBreached="1">)"
         R"(<DrivePath waypointX="-12.5" waypointY="0.1" /></Task>)"},
    };
    for (const XmlCase& c : cases) {
        EXPECT_EQ(print(c.make()->toXml()), c.xml) << c.name;
    }
}

struct WaypointCase {
    float value;
    const char* text;
};

TEST(TaskWaypoint, WritesSevenSignificantDigitsInDefaultNotation) {
    const std::vector<WaypointCase> cases = {
        {1000.0f, "1000"},
        {12.5f, "12.5"},
        {0.1f, "0.1"},
        {1234.5678f, "1234.568"},  // one digit more than a shape's position gets
        {1234567.8f, "1234568"},
        {12345678.0f, "1.234568e+07"},
        {-0.25f, "-0.25"},
    };
    for (const WaypointCase& c : cases) {
        const std::string expected = std::string(R"(<Task><DrivePath waypointX=")") + c.text +
                                     R"(" waypointY=")" + c.text + R"(" /></Task>)";
        EXPECT_EQ(print(drivePath(c.value, c.value)->toXml()), expected) << c.value;
    }
}

TEST(TaskWaypoint, AMovedWaypointIsWrittenByTheSameTask) {
    // The device keeps one path task while the program drives and only moves its waypoint.
    const auto task = drivePath(100, 200);
    task->setWaypoint(Vector<float, 2>(150.0f, 200.0f));
    EXPECT_EQ(task->waypoint(), (Vector<float, 2>(150.0f, 200.0f)));
    EXPECT_EQ(print(task->toXml()),
              R"(<Task><DrivePath waypointX="150" waypointY="200" /></Task>)");
}

TEST(TaskWaypoint, WrittenWhileMovedNeverMixesTwoWaypoints) {
    // The updater's thread writes the task the host's thread moves. Every waypoint set here
    // has x == y, so a written pair that differs took x and y from different waypoints.
    const auto task = drivePath(0, 0);
    std::atomic<bool> done{false};
    std::thread mover([&] {
        for (float step = 1; !done.load(); step = step < 1000 ? step + 1 : 1) {
            task->setWaypoint(Vector<float, 2>(step, step));
        }
    });
    int mixed = 0;
    for (int i = 0; i < 20000; ++i) {
        const auto element = task->toXml();
        const TiXmlElement* path = element->FirstChildElement("DrivePath");
        if (*path->Attribute(std::string("waypointX")) !=
            *path->Attribute(std::string("waypointY"))) {
            ++mixed;
        }
    }
    done = true;
    mover.join();
    EXPECT_EQ(mixed, 0);
}

using TaskGermanLocale = GermanLocale;

TEST_F(TaskGermanLocale, NumbersAreWrittenAsUnderTheClassicLocale) {
    // A German locale writes "1234,568" and groups "12.345"; the terminals read neither.
    EXPECT_EQ(print(with(drivePath(1234.5678f, 0.5f), 12345, false)->toXml()),
              R"(<Task objectId="12345"><DrivePath waypointX="1234.568" waypointY="0.5" />)"
              R"(</Task>)");
}

TEST(TaskInMap, TravelsAsTheMapsLastElement) {
    // The updater writes the task through the map's information interface.
    velk::vandrel::math::geometry2d::Map map;
    const TaskPtr task = drivePath(250, 1200);
    const std::string xml = print(velk::vandrel::math::geometry2d::toXml(map, task.get()));
    const std::string tail =
        R"(<Objects /><Task><DrivePath waypointX="250" waypointY="1200" /></Task></Map>)";
    ASSERT_GE(xml.size(), tail.size()) << xml;
    EXPECT_EQ(xml.substr(xml.size() - tail.size()), tail) << xml;
}

}  // namespace
