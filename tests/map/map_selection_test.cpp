/*
 * Checks a Map's selection and its path query. Selecting an id moves that shape out of objects()
 * into selected(), so it is neither listed nor written; deselecting, or selecting another id, puts
 * it back. The fixture starts each test with pucks 1, 3 and 5 lying on the x axis at x equal to
 * their id. The path cases probe isPathFree with a robot at the origin. They show that shapes near
 * the segment and even a far-off rectangle block, while excluded shapes, the robot's own id and
 * the selected shape do not.
 */
#include <gtest/gtest.h>

#include <functional>

#include "velk/vandrel/map/puck.h"
#include "velk/vandrel/map/vandrel.h"
#include "velk/vandrel/math/exception.h"
#include "velk/vandrel/math/geometry2d/map.h"
#include "xml_helpers.h"

namespace {

using velk::vandrel::map::Puck;
using velk::vandrel::map::Vandrel;
using velk::vandrel::math::geometry2d::Map;
using velk::vandrel::math::geometry2d::ObjectPtr;
using velk::vandrel::math::geometry2d::Rectangle;
using velk::vandrel::math::geometry2d::Vector2f;

// Builds a Puck with only its id and position set.
ObjectPtr puckAt(int id, Vector2f position) {
    auto puck = boost::make_shared<Puck>();
    puck->setId(id);
    puck->setPosition(position);
    return puck;
}

// Collects the ids in objects() in iteration order, which the expectations take as ascending.
std::vector<int> ids(const Map& map) {
    std::vector<int> result;
    for (const auto& entry : map.objects()) result.push_back(entry.first);
    return result;
}

class MapSelection : public ::testing::Test {
  protected:
    MapSelection() {
        for (int id : {1, 3, 5}) map.addObject(puckAt(id, {float(id), 0}));
    }
    Map map;
};

// The search for id="3" finding nothing shows the selected shape appears nowhere in the written
// document.
TEST_F(MapSelection, SelectedShapeLeavesTheShapesAndIsNotWritten) {
    map.select(3);
    ASSERT_TRUE(map.selected());
    EXPECT_EQ(map.selected()->id(), 3);
    EXPECT_EQ(ids(map), (std::vector<int>{1, 5}));
    EXPECT_EQ(map_test::print(velk::vandrel::math::geometry2d::toXml(map)).find(R"(id="3")"),
              std::string::npos);
}

// The second select keeps the very same pointer and leaves objects() as it was.
TEST_F(MapSelection, SelectingTheSelectedIdAgainChangesNothing) {
    map.select(3);
    const ObjectPtr selected = map.selected();
    map.select(3);
    EXPECT_EQ(map.selected(), selected);
    EXPECT_EQ(ids(map), (std::vector<int>{1, 5}));
}

// A failed select throws velk::vandrel::math::Exception with code 102 and message Item not
// available. The earlier selection and objects() stay unchanged.
TEST_F(MapSelection, AbsentIdRaisesItemNotAvailableAndKeepsTheSelection) {
    map.select(3);
    try {
        map.select(99);
        ADD_FAILURE() << "absent id selected";
    } catch (const velk::vandrel::math::Exception& e) {
        EXPECT_EQ(e.code(), 102);
        EXPECT_STREQ(e.what(), "Item not available");
    }
    EXPECT_EQ(map.selected()->id(), 3);
    EXPECT_EQ(ids(map), (std::vector<int>{1, 5}));
}

// Selecting 5 returns 3 to objects(), deselect then returns 5, and a second deselect with nothing
// selected changes nothing.
TEST_F(MapSelection, SelectingAnotherPutsTheFormerBack) {
    map.select(3);
    map.select(5);
    EXPECT_EQ(map.selected()->id(), 5);
    EXPECT_EQ(ids(map), (std::vector<int>{1, 3}));

    map.deselect();
    EXPECT_FALSE(map.selected());
    EXPECT_EQ(ids(map), (std::vector<int>{1, 3, 5}));
    map.deselect();
    EXPECT_EQ(ids(map), (std::vector<int>{1, 3, 5}));
}

// An added shape whose id matches the selection replaces the selected shape and stays out of
// objects(). A shape with another id replaces the stored object of that id and leaves the
// selection alone.
TEST_F(MapSelection, AddingTheSelectedIdReplacesTheSelection) {
    map.select(3);
    const ObjectPtr replacement = puckAt(3, {30, 30});
    map.addObject(replacement);
    EXPECT_EQ(map.selected(), replacement);
    EXPECT_EQ(ids(map), (std::vector<int>{1, 5}));

    const ObjectPtr other = puckAt(5, {50, 50});
    map.addObject(other);
    EXPECT_EQ(map.objects().at(5), other);
    EXPECT_EQ(map.selected(), replacement);
}

// An empty ObjectPtr is refused with velk::math::Exception instead of being stored.
TEST(MapAddObject, RejectsAnEmptyPointer) {
    Map map;
    EXPECT_THROW(map.addObject(ObjectPtr()), velk::math::Exception);
}

struct PathCase {
    const char* what;
    std::function<void(Map&)> arrange;
    Vector2f target;
    bool free;
};

// The robot (id 1) stands at the origin and drives along the x axis; the obstacle is a
// puck (radius 60) unless stated otherwise.
TEST(MapPathClearance, BlocksOnShapesWithinTheirRadiusOfThePath) {
    // add and excluded return arrange callbacks; excluded marks the shape before the callback adds
    // it.
    const auto add = [](ObjectPtr shape) { return [shape](Map& map) { map.addObject(shape); }; };
    const auto excluded = [](ObjectPtr shape) {
        shape->setExcluded(true);
        return [shape](Map& map) { map.addObject(shape); };
    };
    const auto rectangle = [](Vector2f a, Vector2f b) {
        auto box = boost::make_shared<Rectangle>(a, b);
        box->setId(9);
        return box;
    };
    // A puck at (500, 60) lies exactly its radius 60 from the x axis and blocks, while one at
    // 60.01 is clear. With target (440, 0) the puck at 500 is 60 beyond the end and blocks; with
    // target (300, 0) it is 200 beyond and does not.
    const PathCase cases[] = {
        {"empty map", [](Map&) {}, {1000, 0}, true},
        {"puck touching the path", add(puckAt(5, {500, 60})), {1000, 0}, false},
        {"puck just clear of the path", add(puckAt(5, {500, 60.01f})), {1000, 0}, true},
        {"puck beyond the target", add(puckAt(5, {500, 0})), {300, 0}, true},
        {"puck touching the target", add(puckAt(5, {500, 0})), {440, 0}, false},
        {"puck behind the start", add(puckAt(5, {-100, 0})), {1000, 0}, true},
        {"excluded puck on the path", excluded(puckAt(5, {500, 0})), {1000, 0}, true},
        {"the robot's own id", add(puckAt(1, {500, 0})), {1000, 0}, true},
        {"a rectangle far away", add(rectangle({5000, 5000}, {5001, 5001})), {1000, 0}, false},
        {"an excluded rectangle", excluded(rectangle({0, 0}, {1, 1})), {1000, 0}, true},
        {"selected puck on the path",
         [](Map& map) {
             map.addObject(puckAt(5, {500, 0}));
             map.select(5);
         },
         {1000, 0},
         true},
    };
    // The robot is never added to a map: isPathFree takes it as the start and ignores shapes
    // sharing its id 1.
    Vandrel robot({0, 0}, 0);
    robot.setId(1);
    for (const auto& c : cases) {
        Map map;
        c.arrange(map);
        EXPECT_EQ(map.isPathFree(robot, c.target), c.free) << c.what;
    }
}

}  // namespace
