/*
 * Checks each shape kind's XML form in both directions. Writing fixes the attribute order and
 * prints floats with six significant digits. Reading dispatches on the element name through
 * readObject, accepts attributes in any order, fills position, radius and orientation, and writes
 * back the canonical element. Numbers that do not parse are not errors, but a missing required
 * attribute is, and its message names the first absent attribute and its element.
 */
#include <gtest/gtest.h>

#include <functional>
#include <typeinfo>

#include "velk/vandrel/map/drehteil.h"
#include "velk/vandrel/map/puck.h"
#include "velk/vandrel/map/ulo_rect.h"
#include "velk/vandrel/map/vandrel.h"
#include "velk/vandrel/math/geometry2d/circle.h"
#include "velk/vandrel/math/geometry2d/rectangle.h"
#include "velk/vandrel/math/geometry2d/registry.h"
#include "xml_helpers.h"

namespace {

using velk::vandrel::map::Drehteil;
using velk::vandrel::map::Puck;
using velk::vandrel::map::UloRect;
using velk::vandrel::map::Vandrel;
using velk::vandrel::math::geometry2d::Circle;
using velk::vandrel::math::geometry2d::Object;
using velk::vandrel::math::geometry2d::ObjectPtr;
using velk::vandrel::math::geometry2d::Rectangle;
using velk::vandrel::math::geometry2d::Vector2f;

// Builds a Shape, sets its id, then lets place set the geometry.
template <class Shape>
ObjectPtr shape(int id, std::function<void(Shape&)> place) {
    auto made = boost::make_shared<Shape>();
    made->setId(id);
    place(*made);
    return made;
}

struct WriteCase {
    const char* what;
    ObjectPtr shape;
    const char* text;
};

TEST(ShapeWriting, WritesTheAttributesInTheirOrderWithSixDigits) {
    // Six significant digits turn 1234.5678 into 1234.57 and 3.1415927 into 3.14159, and 1e7
    // prints as 1e+07. Rect and Circle omit an id of -1, while Puck and UloRect write id="-1"; a
    // Circle's id 0 is written.
    const WriteCase cases[] = {
        {"rectangle without id",
         shape<Rectangle>(-1,
                          [](Rectangle& r) {
                              r.setCorners({0, 0}, {10, 4});
                          }),
         R"(<Rect x0="0" y0="0" x1="10" y1="4" />)"},
        {"rectangle with id",
         shape<Rectangle>(7,
                          [](Rectangle& r) {
                              r.setCorners({-1.5f, 2}, {3, 1e7f});
                          }),
         R"(<Rect id="7" x0="-1.5" y0="2" x1="3" y1="1e+07" />)"},
        {"circle without id",
         shape<Circle>(-1,
                       [](Circle& c) {
                           c.setPosition({1.5f, -2});
                           c.setRadius(3);
                       }),
         R"(<Circle x="1.5" y="-2" radius="3" />)"},
        {"circle with id", shape<Circle>(0, [](Circle& c) { c.setRadius(0.125f); }),
         R"(<Circle id="0" x="0" y="0" radius="0.125" />)"},
        {"robot",
         shape<Vandrel>(1,
                        [](Vandrel& v) {
                            v.setPosition({1234.5678f, -0.25f});
                            v.setOrientation(3.1415927f);
                        }),
         R"(<Vandrel id="1" x="1234.57" y="-0.25" theta="3.14159" />)"},
        {"puck without id",
         shape<Puck>(-1,
                     [](Puck& p) {
                         p.setPosition({100, -50});
                     }),
         R"(<Puck id="-1" x="100" y="-50" />)"},
        {"turned part",
         shape<Drehteil>(101,
                         [](Drehteil& d) {
                             d.setPosition({0.000123456f, 2});
                         }),
         R"(<Drehteil id="101" x="0.000123456" y="2" />)"},
        {"zone without id",
         shape<UloRect>(-1,
                        [](UloRect& u) {
                            u.setCorners({0, 0}, {2, 3});
                        }),
         R"(<UloRect id="-1" x0="0" y0="0" x1="2" y1="3" />)"},
    };
    for (const auto& c : cases) EXPECT_EQ(map_test::print(c.shape->toXml()), c.text) << c.what;
}

// Expected type, id, position, radius and orientation of the read shape, plus the canonical text
// it writes back.
struct ReadCase {
    const char* text;
    const std::type_info& type;
    int id;
    Vector2f position;
    float radius;
    float orientation;
    const char* written;
};

// Reading dispatches on the element name, takes attributes in any order, and writing
// gives back the canonical element.
TEST(ShapeReading, BuildsTheKindNamedByTheElementAndWritesItBack) {
    // A Rect's position is its centre, so corners (0,0) and (10,4) give (5,2), and an UloRect from
    // (1,2) to (3,6) gives (2,4). Vandrel, Puck and Drehteil read with radii 210, 60 and 790, and
    // only Vandrel takes theta as its orientation. Malformed text follows stream extraction, so id
    // 5x gives 5, y abc gives 0 and an empty id gives 0.
    const ReadCase cases[] = {
        {R"(<Rect y1="4" x1="10" y0="0" x0="0"/>)",
         typeid(Rectangle),
         -1,
         {5, 2},
         0,
         0,
         R"(<Rect x0="0" y0="0" x1="10" y1="4" />)"},
        {R"(<Circle radius="2.5" id="3" x="1" y="2"/>)",
         typeid(Circle),
         3,
         {1, 2},
         2.5f,
         0,
         R"(<Circle id="3" x="1" y="2" radius="2.5" />)"},
        {R"(<Vandrel theta="-1.5" y="20" x="10" id="2"/>)",
         typeid(Vandrel),
         2,
         {10, 20},
         210,
         -1.5f,
         R"(<Vandrel id="2" x="10" y="20" theta="-1.5" />)"},
        {R"(<Puck x="100" y="-50"/>)",
         typeid(Puck),
         -1,
         {100, -50},
         60,
         0,
         R"(<Puck id="-1" x="100" y="-50" />)"},
        {R"(<Drehteil id="101" x="1e3" y="-2.5E2"/>)",
         typeid(Drehteil),
         101,
         {1000, -250},
         790,
         0,
         R"(<Drehteil id="101" x="1000" y="-250" />)"},
        {R"(<UloRect id="9" x0="1" y0="2" x1="3" y1="6"/>)",
         typeid(UloRect),
         9,
         {2, 4},
         0,
         0,
         R"(<UloRect id="9" x0="1" y0="2" x1="3" y1="6" />)"},
        // Malformed numbers are not errors: the value is what stream extraction made of them.
        {R"(<Puck id="5x" x=" 12abc" y="abc"/>)",
         typeid(Puck),
         5,
         {12, 0},
         60,
         0,
         R"(<Puck id="5" x="12" y="0" />)"},
        {R"(<Puck id="" x="+7" y="-.5"/>)",
         typeid(Puck),
         0,
         {7, -0.5f},
         60,
         0,
         R"(<Puck id="0" x="7" y="-0.5" />)"},
    };
    for (const auto& c : cases) {
        const ObjectPtr read = map_test::readObject(c.text);
        ASSERT_TRUE(read) << c.text;
        const Object& object = *read;
        // typeid on an Object reference yields the dynamic type, so the kind built by the reader
        // is compared, not the base class.
        EXPECT_EQ(typeid(object), c.type) << c.text;
        EXPECT_EQ(read->id(), c.id) << c.text;
        EXPECT_EQ(read->position(), c.position) << c.text;
        EXPECT_FLOAT_EQ(read->radius(), c.radius) << c.text;
        EXPECT_FLOAT_EQ(read->orientation(), c.orientation) << c.text;
        // No case marks a shape excluded, and every shape read here comes back not excluded.
        EXPECT_FALSE(read->excluded()) << c.text;
        EXPECT_EQ(map_test::print(read->toXml()), c.written) << c.text;
    }
}

// A radius of 3 read by the Circle reader gives radiusSquared 9.
TEST(ShapeReading, GenericCircleKeepsItsSquaredRadius) {
    const auto circle = boost::dynamic_pointer_cast<Circle>(
        map_test::readObject(R"(<Circle x="0" y="0" radius="3"/>)"));
    ASSERT_TRUE(circle);
    EXPECT_EQ(circle->radiusSquared(), 9);
}

struct MissingCase {
    const char* text;
    const char* message;
};

// With several attributes missing, the message names the first in checking order: x0 for a Rect
// with only an id, and x before radius or theta. id is not required.
TEST(ShapeReading, NamesTheFirstMissingAttributeAndItsElement) {
    const MissingCase cases[] = {
        {R"(<Rect id="1"/>)", R"(No attribute "x0" in elementRect)"},
        {R"(<Rect x0="0" y0="0" x1="1"/>)", R"(No attribute "y1" in elementRect)"},
        {R"(<Circle x="0" y="0"/>)", R"(No attribute "radius" in elementCircle)"},
        {R"(<Circle y="0" radius="1"/>)", R"(No attribute "x" in elementCircle)"},
        {R"(<Vandrel id="1" x="0" y="0"/>)", R"(No attribute "theta" in elementVandrel)"},
        {R"(<Vandrel theta="0"/>)", R"(No attribute "x" in elementVandrel)"},
        {R"(<Puck x="1"/>)", R"(No attribute "y" in elementPuck)"},
        {R"(<Drehteil id="101" y="1"/>)", R"(No attribute "x" in elementDrehteil)"},
        {R"(<UloRect x0="0" y0="0" y1="1"/>)", R"(No attribute "x1" in elementUloRect)"},
    };
    // errorText runs the call and yields the reported message, which must match exactly.
    for (const auto& c : cases) {
        EXPECT_EQ(map_test::errorText([&] { map_test::readObject(c.text); }), c.message) << c.text;
    }
}

}  // namespace
