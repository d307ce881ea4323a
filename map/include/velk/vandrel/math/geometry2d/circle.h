#pragma once
// A disc given by its centre and radius. The squared radius is kept beside the radius
// because the containment and clearance tests compare squared distances with it.
//
// Threads and ownership as for every shape (object.h).

#include <string>

#include "velk/vandrel/math/geometry2d/object.h"

namespace velk::vandrel::math::geometry2d {

class Circle : public Object {
  public:
    Circle() = default;
    Circle(const Vector2f& center, float radius);

    boost::shared_ptr<Object> clone() const override;
    // pi * radius^2.
    float area() const override;
    void setPosition(const Vector2f& position) override;
    void translate(const Vector2f& delta) override;
    Vector2f position() const override;
    using Object::contains;
    // Strict: a point on the rim is outside.
    bool contains(const Vector2f& point) const override;
    bool intersects(const Object& other) const override;
    // Touching discs intersect.
    bool intersectsCircle(const Circle& circle) const override;
    // Squared distance from the centre to the nearest point of segment a-b.
    float segmentDistanceSquared(const Vector2f& a, const Vector2f& b) const override;
    float radius() const override;
    // Element "Circle": "id" (only when not -1), "x", "y", "radius".
    std::unique_ptr<TiXmlElement> toXml() const override;

    const Vector2f& center() const { return center_; }
    float radiusSquared() const { return radiusSquared_; }
    void setRadius(float radius);

    // Reads the optional "id" and the required "x" and "y", in this order, into the
    // centre. A missing attribute raises velk::core::Exception naming it.
    void readCenterXml(const TiXmlElement& element);

  protected:
    // A new element `name` holding "id" (when `withId`), "x" and "y".
    std::unique_ptr<TiXmlElement> centerElement(const std::string& name, bool withId) const;

  private:
    Vector2f center_;
    float radius_ = 0;
    float radiusSquared_ = 0;
};

// The reader of element "Circle": a generic Circle with the required "radius".
ObjectPtr readCircle(const TiXmlElement& element);

}  // namespace velk::vandrel::math::geometry2d
