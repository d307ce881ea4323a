/*
 * Gives every object an orientation and shape-free defaults: no area, the origin as position, no
 * containment or intersection, zero distance and radius, and no XML element. setPose, move and
 * pose go through the virtual position methods, so a subclass that overrides setPosition,
 * translate and position gets all three with them.
 */
#include "velk/vandrel/math/geometry2d/object.h"

#include <tinyxml.h>

namespace velk::vandrel::math::geometry2d {

void Object::setOrientation(float angle) {
    orientation_ = angle;
}

void Object::rotate(float delta) {
    // The sum is taken in double and rounded back to float once.
    orientation_ = static_cast<float>(static_cast<double>(orientation_) + delta);
}

float Object::orientation() const {
    return orientation_;
}

float Object::area() const {
    return 0;
}

void Object::setPose(const velk::navigation::Pose& pose) {
    setPosition(pose.position);
    setOrientation(pose.orientation);
}

void Object::setPosition(const Vector2f&) {}

void Object::move(const velk::navigation::Pose& delta) {
    translate(delta.position);
    rotate(delta.orientation);
}

void Object::translate(const Vector2f&) {}

velk::navigation::Pose Object::pose() const {
    const Vector2f at = position();
    return velk::navigation::Pose::at(at.x(), at.y(), orientation());
}

Vector2f Object::position() const {
    return {};
}

bool Object::contains(const Vector2f&) const {
    return false;
}

bool Object::intersects(const Object&) const {
    return false;
}

bool Object::intersectsCircle(const Circle&) const {
    return false;
}

float Object::segmentDistanceSquared(const Vector2f&, const Vector2f&) const {
    // With both defaults, Map::isPathFree treats such an object as blocking, since 0 >= 0.
    return 0;
}

float Object::radius() const {
    return 0;
}

std::unique_ptr<TiXmlElement> Object::toXml() const {
    return nullptr;
}

}  // namespace velk::vandrel::math::geometry2d
