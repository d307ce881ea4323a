#pragma once
// An axis-aligned box given by two corners: corner0 with the smaller and corner1 with the
// larger coordinates. The corners are kept in the order supplied; a box whose corners are
// reversed contains no point.
//
// Threads and ownership as for every shape (object.h).

#include <string>

#include "velk/vandrel/math/geometry2d/object.h"

namespace velk::vandrel::math::geometry2d {

class Rectangle : public Object {
  public:
    Rectangle() = default;
    Rectangle(const Vector2f& corner0, const Vector2f& corner1);

    // A plain Rectangle, also for kinds derived from it.
    boost::shared_ptr<Object> clone() const override;
    // (x1 - x0) * (y1 - y0): the area of the box, negative when one axis is reversed.
    float area() const override;
    // Moves the box so that position() equals `position`.
    void setPosition(const Vector2f& position) override;
    void translate(const Vector2f& delta) override;
    // The midpoint of the corners.
    Vector2f position() const override;
    using Object::contains;
    // Inclusive on all four sides.
    bool contains(const Vector2f& point) const override;
    // True when the disc reaches the box; touching counts.
    bool intersectsCircle(const Circle& circle) const override;
    // Element "Rect": "id" (only when not -1), "x0", "y0", "x1", "y1".
    std::unique_ptr<TiXmlElement> toXml() const override;

    const Vector2f& corner0() const { return corner0_; }
    const Vector2f& corner1() const { return corner1_; }
    void setCorners(const Vector2f& corner0, const Vector2f& corner1);

    // Reads the optional "id" and the required "x0", "y0", "x1", "y1", in this order.
    // A missing attribute raises velk::core::Exception naming it; the box is then left
    // partly read.
    void readXml(const TiXmlElement& element);

  protected:
    // A new element `name` holding "id" (when `withId`) and the four corner attributes.
    std::unique_ptr<TiXmlElement> cornersElement(const std::string& name, bool withId) const;

  private:
    Vector2f corner0_;
    Vector2f corner1_;
};

// The reader of element "Rect": a generic Rectangle.
ObjectPtr readRectangle(const TiXmlElement& element);

}  // namespace velk::vandrel::math::geometry2d
