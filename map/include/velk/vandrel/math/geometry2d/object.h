#pragma once
// The common base of the world map's shapes: an id, a heading, the path-clearance
// exclusion flag and the geometric operations the map and the robot tasks ask of a shape.
// The base answers every query with "nothing here" (no area, no extent, no element), so a
// derived shape overrides only what its geometry defines.
//
// All coordinates are 32-bit floats in workspace units, headings are radians.
// Intermediate arithmetic is done in double precision and every stored or returned value
// is rounded to float once.
//
// Ownership: shapes are held through boost::shared_ptr; clone() and toXml() return new
// objects the caller owns.
// Threads: a shape has no lock; callers serialise access to a shape another thread sees.

#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <memory>

#include "velk/math/vector.h"
#include "velk/navigation/pose.h"

class TiXmlElement;

namespace velk::vandrel::math::geometry2d {

class Circle;
using velk::math::Vector2f;

class Object {
  public:
    virtual ~Object() = default;

    // A copy of the same kind with every field equal, except that `excluded` is false.
    virtual boost::shared_ptr<Object> clone() const = 0;

    virtual void setOrientation(float angle);
    virtual void rotate(float delta);
    virtual float orientation() const;
    virtual float area() const;

    // setPosition(p.position), then setOrientation(p.orientation).
    virtual void setPose(const velk::navigation::Pose& pose);
    virtual void setPosition(const Vector2f& position);
    // translate(d.position), then rotate(d.orientation).
    virtual void move(const velk::navigation::Pose& delta);
    virtual void translate(const Vector2f& delta);
    // position() and orientation(), isNull false, hasOrientation true.
    virtual velk::navigation::Pose pose() const;
    virtual Vector2f position() const;

    virtual bool contains(const Vector2f& point) const;
    bool contains(const float xy[2]) const { return contains(Vector2f(xy[0], xy[1])); }
    virtual bool intersects(const Object& other) const;
    virtual bool intersectsCircle(const Circle& circle) const;
    // Squared distance of the shape's centre from the segment a-b; 0 for shapes
    // without one, which the map's clearance test therefore treats as blocking.
    virtual float segmentDistanceSquared(const Vector2f& a, const Vector2f& b) const;
    virtual float radius() const;

    // The shape's element, or null for a shape that has no XML form.
    virtual std::unique_ptr<TiXmlElement> toXml() const;

    int id() const { return id_; }
    void setId(int id) { id_ = id; }
    bool excluded() const { return excluded_; }
    void setExcluded(bool excluded) { excluded_ = excluded; }

  protected:
    Object() = default;
    Object(const Object&) = default;
    Object& operator=(const Object&) = default;

    // The clone of `shape` as its static type `Shape`: a kind that does not override
    // clone() is therefore cloned as the nearest base that does.
    template <class Shape>
    static boost::shared_ptr<Object> cloneOf(const Shape& shape) {
        auto copy = boost::make_shared<Shape>(shape);
        copy->setExcluded(false);
        return copy;
    }

  private:
    int id_ = -1;  // -1: the shape has no id
    bool excluded_ = false;
    float orientation_ = 0;
};

using ObjectPtr = boost::shared_ptr<Object>;

}  // namespace velk::vandrel::math::geometry2d
