/*
 * Checks how a whole map document is read into a Map and written back by toXml. It covers the
 * defaults for an empty document, every part of an observer's message, and the fixed order the
 * writer uses. It also covers duplicate ids and keys, how the id's number is parsed, the error
 * text and code that abandon a read, and the writer's extra robot and task arguments. Reading goes
 * through map_test::readMap and printing through map_test::print, so each expectation compares
 * whole printed strings, attribute spacing included.
 */
#include <gtest/gtest.h>

#include <string>

#include "velk/core/exception.h"
#include "velk/math/exception.h"
#include "velk/vandrel/map/puck.h"
#include "velk/vandrel/map/vandrel.h"
#include "velk/vandrel/math/geometry2d/map.h"
#include "xml_helpers.h"

namespace {

using velk::vandrel::math::geometry2d::Map;
using velk::vandrel::math::geometry2d::MapInfo;
using velk::vandrel::math::geometry2d::MapInfoGeneric;
using velk::vandrel::math::geometry2d::Object;
using velk::vandrel::math::geometry2d::toXml;
using velk::vandrel::math::geometry2d::Vector2f;

// An empty Objects element is enough: the id and workspace fall back to -1 and a zero rectangle.
// The writer still emits a Workspace with all four corners, so an empty map that is read and then
// written gains that element.
TEST(MapDocument, EmptyMapReadsAsDefaultsAndWritesTheMinimalDocument) {
    const auto map = map_test::readMap("<Map><Objects/></Map>");
    EXPECT_EQ(map->id(), -1);
    EXPECT_TRUE(map->objects().empty());
    EXPECT_TRUE(map->information().empty());
    EXPECT_FALSE(map->selected());
    EXPECT_EQ(map->workspace().id(), -1);
    EXPECT_EQ(map->workspace().corner0(), Vector2f(0, 0));
    EXPECT_EQ(map->workspace().corner1(), Vector2f(0, 0));
    EXPECT_EQ(
        map_test::print(toXml(*map)),
        R"(<Map><Workspace><Rect x0="0" y0="0" x1="0" y1="0" /></Workspace><Objects /></Map>)");
}

// What an observer sends: every kind, in no particular order, with information between.
constexpr const char* kObserverMap =
    R"(<Map id="12">)"
    R"(<Information><Item key="b" value="2"/><Item key="a" value="1"/></Information>)"
    R"(<Workspace><Rect id="50" x0="0" y0="0" x1="4000" y1="3000"/><Rect x0="9" y0="9" x1="9" y1="9"/></Workspace>)"
    R"(<Objects>)"
    R"(<Puck id="3" x="100" y="-50"/>)"
    R"(<Vandrel id="1" x="10.5" y="20" theta="1.25"/>)"
    R"(<Drehteil id="101" x="2000" y="1500"/>)"
    R"(<UloRect id="200" x0="0" y0="0" x1="500" y1="400"/>)"
    R"(<Circle id="60" x="1" y="2" radius="3"/>)"
    R"(<Rect id="61" x0="1" y0="2" x1="3" y1="4"/>)"
    R"(</Objects>)"
    R"(<Comment text="not map content"/>)"
    R"(</Map>)";

// The expected output shows the canonical order: Workspace, then objects by ascending id (1, 3,
// 60, 61, 101, 200), then Information with items sorted by key. The second workspace Rect and the
// Comment element are dropped.
TEST(MapDocument, ReadsEveryPartAndWritesItBackInCanonicalOrder) {
    const auto map = map_test::readMap(kObserverMap);
    EXPECT_EQ(map->id(), 12);
    EXPECT_EQ(map->workspace().id(), 50);
    EXPECT_EQ(map->workspace().corner1(), Vector2f(4000, 3000));
    EXPECT_EQ(map->objects().size(), 6u);
    // All Item elements land in one information entry, keyed by the element name Information.
    ASSERT_EQ(map->information().count("Information"), 1u);

    EXPECT_EQ(map_test::print(toXml(*map)),
              R"(<Map id="12">)"
              R"(<Workspace><Rect id="50" x0="0" y0="0" x1="4000" y1="3000" /></Workspace>)"
              R"(<Objects>)"
              R"(<Vandrel id="1" x="10.5" y="20" theta="1.25" />)"
              R"(<Puck id="3" x="100" y="-50" />)"
              R"(<Circle id="60" x="1" y="2" radius="3" />)"
              R"(<Rect id="61" x0="1" y0="2" x1="3" y1="4" />)"
              R"(<Drehteil id="101" x="2000" y="1500" />)"
              R"(<UloRect id="200" x0="0" y0="0" x1="500" y1="400" />)"
              R"(</Objects>)"
              R"(<Information><Item key="a" value="1" /><Item key="b" value="2" /></Information>)"
              R"(</Map>)");
}

// Only the root's attributes and children are looked at, so a World root reads like Map.
TEST(MapDocument, ElementNameOfTheMapDoesNotMatter) {
    const auto map =
        map_test::readMap(R"(<World id="4"><Objects><Puck x="1" y="2"/></Objects></World>)");
    EXPECT_EQ(map->id(), 4);
    EXPECT_EQ(map->objects().size(), 1u);
}

// Neither shape has an id, so both get -1; objects are keyed by id, so the Drehteil read second
// replaces the Puck.
TEST(MapDocument, LaterShapeWithTheSameIdReplacesTheEarlier) {
    const auto map = map_test::readMap(
        R"(<Map><Objects><Puck x="1" y="1"/><Drehteil x="2" y="2"/></Objects></Map>)");
    ASSERT_EQ(map->objects().size(), 1u);
    EXPECT_EQ(map_test::print(map->objects().at(-1)->toXml()),
              R"(<Drehteil id="-1" x="2" y="2" />)");
}

// The comment node between the items is skipped, whereas a child element that is not an Item would
// raise Wrong parameter.
TEST(MapDocument, RepeatedItemKeysKeepTheLastValue) {
    const auto map = map_test::readMap(
        R"(<Map><Information><Item key="a" value="1"/><!-- note --><Item key="a" value="2"/></Information></Map>)");
    const auto generic =
        boost::dynamic_pointer_cast<MapInfoGeneric>(map->information().at("Information"));
    ASSERT_TRUE(generic);
    EXPECT_EQ(generic->entries(), (MapInfoGeneric::Entries{{"a", "2"}}));
    EXPECT_EQ(map_test::print(generic->toXml()),
              R"(<Information><Item key="a" value="2" /></Information>)");
}

struct IdCase {
    const char* text;
    int id;
};

// Leading space and one sign are accepted, and digits stop at the first non-digit, so 12abc gives
// 12 and 0x10 gives 0. Text with no digits, or a value beyond int range such as 99999999999,
// leaves the id at -1; 2147483647 is kept.
TEST(MapDocument, IdIsReadLikeScanfDecimalAndUnparsableTextLeavesNone) {
    const IdCase cases[] = {
        {"5", 5},      {" 7", 7},           {"+3", 3},   {"-2", -2},
        {"12abc", 12}, {"abc", -1},         {"", -1},    {"-", -1},
        {"+-1", -1},   {"99999999999", -1}, {"0x10", 0}, {"2147483647", 2147483647},
    };
    for (const auto& c : cases) {
        const auto map = map_test::readMap(std::string("<Map id=\"") + c.text + "\"/>");
        EXPECT_EQ(map->id(), c.id) << '"' << c.text << '"';
    }
}

// An id of -2 writes no id attribute at all, while 0 is written.
TEST(MapDocument, WritesTheIdOnlyWhenNotNegative) {
    Map map;
    map.setId(-2);
    EXPECT_EQ(toXml(map)->Attribute("id"), nullptr);
    map.setId(0);
    EXPECT_STREQ(toXml(map)->Attribute("id"), "0");
}

struct ErrorCase {
    const char* what;
    const char* text;
    const char* message;
};

// Every reading error abandons the whole map with the message the sender gets to see.
TEST(MapDocument, ReadingErrorsAbandonTheMapWithTheirMessage) {
    // Messages are matched exactly, including the missing space in elementRect. An unknown object
    // fails even after a valid Puck, so no partial map is returned.
    const ErrorCase cases[] = {
        {"workspace without Rect",
         R"(<Map><Workspace><Circle x="0" y="0" radius="1"/></Workspace></Map>)",
         R"(No element "Rect")"},
        {"workspace Rect missing a corner",
         R"(<Map><Workspace><Rect x0="0" y0="0" x1="1"/></Workspace></Map>)",
         R"(No attribute "y1" in elementRect)"},
        {"unknown object after good ones",
         R"(<Map><Objects><Puck x="1" y="1"/><Comment/></Objects></Map>)",
         "Element is not a known object: Comment"},
        {"object missing an attribute", R"(<Map><Objects><Puck id="3" x="1"/></Objects></Map>)",
         R"(No attribute "y" in elementPuck)"},
        {"information child not an Item",
         R"(<Map><Information><Item key="a" value="1"/><Entry/></Information></Map>)",
         "Wrong parameter"},
        {"item without key", R"(<Map><Information><Item value="1"/></Information></Map>)",
         R"(No attribute "key" in elementItem)"},
        {"item without value", R"(<Map><Information><Item key="a"/></Information></Map>)",
         R"(No attribute "value" in elementItem)"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(map_test::errorText([&] { map_test::readMap(c.text); }), c.message) << c.what;
    }
}

// Unknown objects carry code 1 and malformed information code 2, both as velk::math::Exception, so
// callers can tell the failures apart without parsing the message.
TEST(MapDocument, ErrorsCarryTheirMathCodes) {
    try {
        map_test::readMap("<Map><Objects><Comment/></Objects></Map>");
        ADD_FAILURE() << "unknown object accepted";
    } catch (const velk::math::Exception& e) {
        EXPECT_EQ(e.code(), 1);
    }
    try {
        map_test::readMap("<Map><Information><Entry/></Information></Map>");
        ADD_FAILURE() << "malformed information accepted";
    } catch (const velk::math::Exception& e) {
        EXPECT_EQ(e.code(), 2);
    }
}

// The device's task: written after every information item.
class TaskInfo : public MapInfo {
  public:
    // Writes an empty Task element, which the writer test expects after Information.
    std::unique_ptr<TiXmlElement> toXml() const override {
        return std::make_unique<TiXmlElement>("Task");
    }
};

// A shape without an XML form.
class Invisible : public Object {
  public:
    // Invisible overrides only clone, so its toXml is Object's own, which the writer test expects
    // to produce nothing in the document.
    boost::shared_ptr<Object> clone() const override { return boost::make_shared<Invisible>(); }
};

// The robot passed to toXml is written first among Objects though the map never held it. Invisible
// with id 6 leaves no trace, and the task element closes the Map after Information.
TEST(MapWriter, WritesRobotFirstAndTaskLastAndSkipsShapesWithoutElement) {
    Map map;
    auto puck = boost::make_shared<velk::vandrel::map::Puck>();
    puck->setId(5);
    map.addObject(puck);
    auto invisible = boost::make_shared<Invisible>();
    invisible->setId(6);
    map.addObject(invisible);
    auto notes = boost::make_shared<MapInfoGeneric>();
    notes->set("k", "v");
    map.setInformation("Information", notes);

    auto robot = boost::make_shared<velk::vandrel::map::Vandrel>(Vector2f(1, 2), 0.5f);
    robot->setId(0);
    const TaskInfo task;
    EXPECT_EQ(
        map_test::print(toXml(map, &task, robot)),
        R"(<Map><Workspace><Rect x0="0" y0="0" x1="0" y1="0" /></Workspace>)"
        R"(<Objects><Vandrel id="0" x="1" y="2" theta="0.5" /><Puck id="5" x="0" y="0" /></Objects>)"
        R"(<Information><Item key="k" value="v" /></Information><Task /></Map>)");
}

}  // namespace
