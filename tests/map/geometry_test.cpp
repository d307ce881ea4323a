/*
 * Pins down the 2D shape rules the map relies on: which points a rectangle or circle contains,
 * when shapes intersect, how far a segment lies from a circle's centre, how position and pose
 * moves shift a shape, the fixed radii of the map kinds, and what a clone keeps. Table-driven
 * tests tag each expectation with the case's text so a failure names its case.
 */
#include <gtest/gtest.h>

#include <typeinfo>

#include "velk/vandrel/map/drehteil.h"
#include "velk/vandrel/map/puck.h"
#include "velk/vandrel/map/ulo_rect.h"
#include "velk/vandrel/map/vandrel.h"
#include "velk/vandrel/math/geometry2d/circle.h"
#include "velk/vandrel/math/geometry2d/rectangle.h"
#include "xml_helpers.h"

namespace {

using velk::navigation::Pose;
using velk::vandrel::math::geometry2d::Circle;
using velk::vandrel::math::geometry2d::Object;
using velk::vandrel::math::geometry2d::ObjectPtr;
using velk::vandrel::math::geometry2d::Rectangle;
using velk::vandrel::math::geometry2d::Vector2f;

struct PointCase {
    const char* what;
    Vector2f point;
    bool inside;
};

// Points exactly on a side or corner count as inside, and a thousandth past any side is outside;
// the vector form and the two-float array form of contains must agree.
TEST(RectangleContains, IsInclusiveOnAllFourSides) {
    const Rectangle box({0, 0}, {10, 4});
    const PointCase cases[] = {
        {"upper corner", {10, 4}, true},
        {"lower corner", {0, 0}, true},
        {"centre", {5, 2}, true},
        {"just right of the box", {10.001f, 2}, false},
        {"just left of the box", {-0.001f, 2}, false},
        {"just above the box", {5, 4.001f}, false},
        {"just below the box", {5, -0.001f}, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(box.contains(c.point), c.inside) << c.what;
        const float xy[2] = {c.point.x(), c.point.y()};
        EXPECT_EQ(box.contains(xy), c.inside) << c.what << " (array form)";
    }
}

// A box whose first corner is larger than its second on either axis is empty, so even its midpoint
// and its given corners are outside.
TEST(RectangleContains, ReversedCornersContainNothing) {
    const Rectangle reversedX({10, 0}, {0, 4});
    const Rectangle reversedY({0, 4}, {10, 0});
    for (const Vector2f& point : {Vector2f(5, 2), Vector2f(0, 0), Vector2f(10, 4)}) {
        EXPECT_FALSE(reversedX.contains(point));
        EXPECT_FALSE(reversedY.contains(point));
    }
}

// Unlike the rectangle, a point exactly one radius from the centre is outside: (3, 4) lies 5 from
// the centre of this radius-5 disc and is rejected, while (4.99, 0) is accepted.
TEST(CircleContains, IsStrictAtTheRim) {
    const Circle disc({0, 0}, 5);
    const PointCase cases[] = {
        {"rim on the x axis", {5, 0}, false}, {"rim off the axes", {3, 4}, false},
        {"just inside", {4.99f, 0}, true},    {"centre", {0, 0}, true},
        {"outside", {4, 4}, false},
    };
    for (const auto& c : cases) EXPECT_EQ(disc.contains(c.point), c.inside) << c.what;
}

struct IntersectCase {
    const char* what;
    Circle other;
    bool intersects;
};

// Discs intersect when their centres are at most the sum of the radii apart: centres 6 apart with
// radii 5 and 1 touch and count, while 6.001 apart do not.
TEST(CircleIntersects, TouchingDiscsIntersect) {
    const Circle disc({0, 0}, 5);
    const IntersectCase cases[] = {
        {"touching from the right", Circle({6, 0}, 1), true},
        {"a gap between them", Circle({6.001f, 0}, 1), false},
        {"overlapping", Circle({3, 4}, 1), true},
        {"concentric", Circle({0, 0}, 1), true},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(disc.intersectsCircle(c.other), c.intersects) << c.what;
        // Through the generic entry, in both directions.
        EXPECT_EQ(disc.intersects(c.other), c.intersects) << c.what;
        EXPECT_EQ(c.other.intersects(disc), c.intersects) << c.what;
    }
}

// A disc counts when the nearest point of the box is at most one radius away. The centre (13, 8)
// lies 3 and 4 off the corner (10, 4), a distance of 5, which equals the radius, so it intersects.
// The centre (13, 7) lies about 4.24 off that corner, more than its radius of 4, so it does not.
TEST(RectangleIntersects, DiscReachingTheBoxCountsWhenTouching) {
    const Rectangle box({0, 0}, {10, 4});
    const IntersectCase cases[] = {
        {"touching the right side", Circle({13, 2}, 3), true},
        {"touching the bottom side", Circle({5, -3}, 3), true},
        {"centre inside", Circle({5, 2}, 0.5f), true},
        {"diagonally off a corner", Circle({13, 7}, 4), false},
        {"reaching a corner diagonally", Circle({13, 8}, 5), true},
        {"left of the box", Circle({-3.001f, 2}, 3), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(box.intersectsCircle(c.other), c.intersects) << c.what;
        EXPECT_EQ(c.other.intersects(box), c.intersects) << c.what << " (disc asks the box)";
    }
    // A box asked directly knows no generic intersection.
    EXPECT_FALSE(box.intersects(Circle({5, 2}, 1)));
}

struct SegmentCase {
    const char* what;
    Vector2f a;
    Vector2f b;
    float distanceSquared;
};

// The value is the squared distance from the centre (0, 1), not from the rim, to the nearest point
// of the segment. For (3, 0) to (2, 0) the nearest point is (2, 0), giving 2² + 1² = 5 whichever
// end comes first, and a zero-length segment measures to its single point.
TEST(CircleSegmentDistance, MeasuresToTheNearestPointOfTheSegment) {
    const Circle disc({0, 1}, 1);
    const SegmentCase cases[] = {
        {"perpendicular foot inside the segment", {-1, 0}, {1, 0}, 1},
        {"nearest point is the far end", {3, 0}, {2, 0}, 5},
        {"nearest point is the near end", {2, 0}, {3, 0}, 5},
        {"foot exactly at the start", {0, 0}, {1, 0}, 1},
        {"foot exactly at the end", {-1, 0}, {0, 0}, 1},
        {"zero-length segment", {2, 0}, {2, 0}, 5},
        {"segment through the centre", {0, -1}, {0, 3}, 0},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(disc.segmentDistanceSquared(c.a, c.b), c.distanceSquared) << c.what;
}

TEST(RectangleGeometry, HasNoRadiusAndNoSegmentDistance) {
    const Rectangle box({0, 0}, {10, 4});
    EXPECT_EQ(box.radius(), 0);
    EXPECT_EQ(box.segmentDistanceSquared({100, 100}, {200, 100}), 0);
}

// setPosition keeps the box's size and recentres both corners on the new point. move then adds the
// pose's offset (1, 2) to each corner and adds its angle to the orientation, which starts at 0.
TEST(RectangleGeometry, PositionIsTheMidpointAndMovesBothCorners) {
    Rectangle box({0, 0}, {10, 4});
    EXPECT_EQ(box.position(), Vector2f(5, 2));

    box.setPosition({0, 0});
    EXPECT_EQ(box.corner0(), Vector2f(-5, -2));
    EXPECT_EQ(box.corner1(), Vector2f(5, 2));

    box.move(Pose::at(1, 2, 0.5f));
    EXPECT_EQ(box.corner0(), Vector2f(-4, 0));
    EXPECT_EQ(box.corner1(), Vector2f(6, 4));
    EXPECT_FLOAT_EQ(box.orientation(), 0.5f);
}

// A move adds its offset and angle to the current pose: (3, 4) plus (1, -1) gives (4, 3), and 1
// plus 0.5 gives 1.5.
TEST(CircleGeometry, PoseMovesTheCentreAndTurnsTheHeading) {
    velk::vandrel::map::Vandrel robot;
    robot.setPose(Pose::at(3, 4, 1));
    EXPECT_EQ(robot.center(), Vector2f(3, 4));

    robot.move(Pose::at(1, -1, 0.5f));
    const Pose pose = robot.pose();
    EXPECT_EQ(pose.position, Vector2f(4, 3));
    EXPECT_FLOAT_EQ(pose.orientation, 1.5f);
    EXPECT_FALSE(pose.isNull);
    EXPECT_TRUE(pose.hasOrientation);
}

TEST(ShapeArea, IsTheGeometricArea) {
    EXPECT_FLOAT_EQ(Rectangle({0, 0}, {10, 4}).area(), 40);
    EXPECT_FLOAT_EQ(Circle({0, 0}, 2).area(), 4 * 3.1415927f);
}

// A default-built object takes its size from its kind: 44100 is 210 squared, 624100 is 790
// squared, and a puck has radius 60.
TEST(KindRadius, IsFixedByTheKind) {
    EXPECT_FLOAT_EQ(velk::vandrel::map::Vandrel().radiusSquared(), 44100);
    EXPECT_FLOAT_EQ(velk::vandrel::map::Puck().radius(), 60);
    EXPECT_FLOAT_EQ(velk::vandrel::map::Puck().radiusSquared(), 3600);
    EXPECT_FLOAT_EQ(velk::vandrel::map::Drehteil().radiusSquared(), 624100);
}

struct CloneCase {
    const char* what;
    ObjectPtr original;
    const std::type_info& cloneType;
};

// Each original first gets an id, an orientation, an offset and the excluded flag, so the clone is
// checked against values that are not defaults. The copy must be a new object of the expected
// dynamic type with excluded cleared, while the original keeps its flag.
TEST(ShapeClone, CopiesEveryFieldButClearsExcluded) {
    const CloneCase cases[] = {
        {"Rectangle", boost::make_shared<Rectangle>(Vector2f(1, 2), Vector2f(3, 5)),
         typeid(Rectangle)},
        {"Circle", boost::make_shared<Circle>(Vector2f(1, 2), 7), typeid(Circle)},
        {"Vandrel", boost::make_shared<velk::vandrel::map::Vandrel>(Vector2f(1, 2), 0.25f),
         typeid(velk::vandrel::map::Vandrel)},
        {"Puck", boost::make_shared<velk::vandrel::map::Puck>(), typeid(velk::vandrel::map::Puck)},
        {"Drehteil", boost::make_shared<velk::vandrel::map::Drehteil>(),
         typeid(velk::vandrel::map::Drehteil)},
        // A zone has no clone of its own and is cloned as a plain rectangle.
        {"UloRect", boost::make_shared<velk::vandrel::map::UloRect>(), typeid(Rectangle)},
    };
    for (const auto& c : cases) {
        c.original->setId(7);
        c.original->setOrientation(0.75f);
        c.original->translate({10, -20});
        c.original->setExcluded(true);

        const ObjectPtr copy = c.original->clone();
        ASSERT_NE(copy, c.original) << c.what;
        // Binding to a reference makes typeid report the dynamic type of the object the pointer
        // refers to.
        const Object& clone = *copy;
        EXPECT_EQ(typeid(clone), c.cloneType) << c.what;
        EXPECT_FALSE(copy->excluded()) << c.what;
        EXPECT_TRUE(c.original->excluded()) << c.what;
        EXPECT_EQ(copy->id(), 7) << c.what;
        EXPECT_EQ(copy->pose(), c.original->pose()) << c.what;
        EXPECT_EQ(copy->radius(), c.original->radius()) << c.what;
        EXPECT_EQ(copy->area(), c.original->area()) << c.what;
    }
}

// Because a zone clones as a plain rectangle, its clone writes itself under the Rect element.
TEST(ShapeClone, ZoneCloneWritesItselfAsRect) {
    velk::vandrel::map::UloRect zone;
    zone.setId(4);
    zone.setCorners({0, 0}, {1, 2});
    EXPECT_EQ(map_test::print(zone.clone()->toXml()),
              R"(<Rect id="4" x0="0" y0="0" x1="1" y1="2" />)");
}

// contains on the clone must use the copied squared radius: 2.9² = 8.41 is below 9, so the point
// stays inside.
TEST(CircleClone, KeepsTheSquaredRadius) {
    const Circle disc({0, 0}, 3);
    const auto copy = boost::dynamic_pointer_cast<Circle>(disc.clone());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->radiusSquared(), 9);
    EXPECT_TRUE(copy->contains(Vector2f(2.9f, 0)));
}

}  // namespace
