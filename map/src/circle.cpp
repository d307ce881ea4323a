/*
 * Implements the disc shape. setRadius keeps the squared radius in step with the radius, and the
 * tests compare squared distances against it. intersects dispatches to the other shape's
 * intersectsCircle, so each shape answers for the disc. XML reading fills the id and centre before
 * the radius.
 */
#include "velk/vandrel/math/geometry2d/circle.h"

#include <tinyxml.h>

#include <cmath>

#include "xml_attributes.h"

namespace velk::vandrel::math::geometry2d {

namespace {

constexpr float kPi = 3.1415927f;

float toFloat(double value) {
    return static_cast<float>(value);
}

float dot(const Vector2f& a, const Vector2f& b) {
    return toFloat(static_cast<double>(a.x()) * b.x() + static_cast<double>(a.y()) * b.y());
}

}  // namespace

Circle::Circle(const Vector2f& center, float radius) : center_(center) {
    // Goes through setRadius so that radiusSquared_ is derived too.
    setRadius(radius);
}

ObjectPtr Circle::clone() const {
    return cloneOf(*this);
}

float Circle::area() const {
    return toFloat(static_cast<double>(kPi) * radiusSquared_);
}

void Circle::setPosition(const Vector2f& position) {
    center_ = position;
}

void Circle::translate(const Vector2f& delta) {
    center_ = center_ + delta;
}

Vector2f Circle::position() const {
    return center_;
}

bool Circle::contains(const Vector2f& point) const {
    const Vector2f d = center_ - point;
    // For radius 2 and a point 2 from the centre, 4 > 4 is false, so the rim is outside.
    return radiusSquared_ > static_cast<double>(d.x()) * d.x() + static_cast<double>(d.y()) * d.y();
}

bool Circle::intersects(const Object& other) const {
    // Double dispatch: the other shape decides using its own geometry.
    return other.intersectsCircle(*this);
}

bool Circle::intersectsCircle(const Circle& circle) const {
    const Vector2f d = center_ - circle.center_;
    const float reach = toFloat(static_cast<double>(circle.radius_) + radius_);
    // Radii 1 and 2 with centres 3 apart give 3 >= 3, so the discs intersect.
    return reach >= toFloat(std::sqrt(static_cast<double>(dot(d, d))));
}

float Circle::segmentDistanceSquared(const Vector2f& a, const Vector2f& b) const {
    const Vector2f segment = b - a;
    const Vector2f fromA = center_ - a;
    // This is the projection of the centre onto the segment, scaled by the segment length. A value
    // of 0 or less puts the nearest point at a. A zero-length segment also ends here, so there is
    // no division by zero below.
    const float along = dot(fromA, segment);
    if (along <= 0) return dot(fromA, fromA);
    const float lengthSquared = dot(segment, segment);
    if (along >= lengthSquared) {
        const Vector2f fromB = center_ - b;
        return dot(fromB, fromB);
    }
    // This is the squared perpendicular distance. For a=(0,0), b=(10,0) and centre (5,3): 34 -
    // 50*50/100 = 9.
    return toFloat(dot(fromA, fromA) - static_cast<double>(along) * along / lengthSquared);
}

float Circle::radius() const {
    return radius_;
}

std::unique_ptr<TiXmlElement> Circle::toXml() const {
    auto element = centerElement("Circle", id() != -1);
    xml::writeFloat(*element, "radius", radius_);
    return element;
}

void Circle::setRadius(float radius) {
    radius_ = radius;
    radiusSquared_ = toFloat(static_cast<double>(radius) * radius);
}

void Circle::readCenterXml(const TiXmlElement& element) {
    setId(xml::optionalId(element));
    // The id is set before the centre is read, so a missing "y" leaves the id and x already
    // changed.
    center_.x() = xml::requiredFloat(element, "x");
    center_.y() = xml::requiredFloat(element, "y");
}

std::unique_ptr<TiXmlElement> Circle::centerElement(const std::string& name, bool withId) const {
    auto element = std::make_unique<TiXmlElement>(name);
    if (withId) xml::writeInt(*element, "id", id());
    xml::writeFloat(*element, "x", center_.x());
    xml::writeFloat(*element, "y", center_.y());
    return element;
}

ObjectPtr readCircle(const TiXmlElement& element) {
    auto circle = boost::make_shared<Circle>();
    circle->readCenterXml(element);
    circle->setRadius(xml::requiredFloat(element, "radius"));
    return circle;
}

}  // namespace velk::vandrel::math::geometry2d
