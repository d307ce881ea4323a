/*
 * An axis-aligned rectangle held as two corners, corner0 with the low x and y and corner1 with the
 * high ones, which contains relies on. Geometry rounds each intermediate result to float. readXml
 * and cornersElement read and write the id, x0, y0, x1 and y1 attributes, and readRectangle wraps
 * readXml for createObject.
 */
#include "velk/vandrel/math/geometry2d/rectangle.h"

#include <tinyxml.h>

#include "velk/vandrel/math/geometry2d/circle.h"
#include "xml_attributes.h"

namespace velk::vandrel::math::geometry2d {

namespace {

float toFloat(double value) {
    return static_cast<float>(value);
}

// Squared distance along one axis from `centre` to the interval [low, high].
double axisGapSquared(float low, float high, float centre) {
    // For low 1, high 4 and centre 6 the gap is 2 and 4 is returned; a centre inside the interval
    // gives 0.
    double gap = 0;
    if (low > centre) {
        gap = toFloat(static_cast<double>(low) - centre);
    } else if (centre > high) {
        gap = toFloat(static_cast<double>(centre) - high);
    }
    return gap * gap;
}

}  // namespace

Rectangle::Rectangle(const Vector2f& corner0, const Vector2f& corner1)
    : corner0_(corner0), corner1_(corner1) {}

ObjectPtr Rectangle::clone() const {
    return cloneOf(*this);
}

float Rectangle::area() const {
    // Each difference and the product are rounded to float: corners (1, 2) and (4, 6) give 3 * 4 =
    // 12.
    return toFloat(static_cast<double>(toFloat(static_cast<double>(corner1_.x()) - corner0_.x())) *
                   toFloat(static_cast<double>(corner1_.y()) - corner0_.y()));
}

void Rectangle::setPosition(const Vector2f& position) {
    // Moves by the offset from the current midpoint, so both corners shift and the size stays.
    translate(position - this->position());
}

void Rectangle::translate(const Vector2f& delta) {
    corner0_ = corner0_ + delta;
    corner1_ = corner1_ + delta;
}

Vector2f Rectangle::position() const {
    const auto midpoint = [](float low, float high) {
        // Half the width is added to the low edge: low 1 and high 4 give 2.5.
        return toFloat(toFloat(static_cast<double>(high) - low) * 0.5 + low);
    };
    return {midpoint(corner0_.x(), corner1_.x()), midpoint(corner0_.y(), corner1_.y())};
}

bool Rectangle::contains(const Vector2f& point) const {
    // Edges count as inside; with corner0 above or to the right of corner1, no point is contained.
    return corner0_.x() <= point.x() && point.x() <= corner1_.x() && corner0_.y() <= point.y() &&
           point.y() <= corner1_.y();
}

bool Rectangle::intersectsCircle(const Circle& circle) const {
    const Vector2f& centre = circle.center();
    float distanceSquared = toFloat(axisGapSquared(corner0_.x(), corner1_.x(), centre.x()));
    distanceSquared =
        toFloat(distanceSquared + axisGapSquared(corner0_.y(), corner1_.y(), centre.y()));
    // Squared distance from the circle's centre to the nearest point of the rectangle: centre (6,
    // 3) against x 1..4 and y 2..6 gives 4, so radius 2 just intersects.
    return circle.radiusSquared() >= distanceSquared;
}

std::unique_ptr<TiXmlElement> Rectangle::toXml() const {
    // The id is written only when it is not -1, the value readXml stores when the id is absent.
    return cornersElement("Rect", id() != -1);
}

void Rectangle::setCorners(const Vector2f& corner0, const Vector2f& corner1) {
    corner0_ = corner0;
    corner1_ = corner1;
}

void Rectangle::readXml(const TiXmlElement& element) {
    setId(xml::optionalId(element));
    corner0_.x() = xml::requiredFloat(element, "x0");
    corner0_.y() = xml::requiredFloat(element, "y0");
    corner1_.x() = xml::requiredFloat(element, "x1");
    corner1_.y() = xml::requiredFloat(element, "y1");
}

std::unique_ptr<TiXmlElement> Rectangle::cornersElement(const std::string& name,
                                                        bool withId) const {
    auto element = std::make_unique<TiXmlElement>(name);
    if (withId) xml::writeInt(*element, "id", id());
    xml::writeFloat(*element, "x0", corner0_.x());
    xml::writeFloat(*element, "y0", corner0_.y());
    xml::writeFloat(*element, "x1", corner1_.x());
    xml::writeFloat(*element, "y1", corner1_.y());
    return element;
}

ObjectPtr readRectangle(const TiXmlElement& element) {
    auto rectangle = boost::make_shared<Rectangle>();
    rectangle->readXml(element);
    return rectangle;
}

}  // namespace velk::vandrel::math::geometry2d
