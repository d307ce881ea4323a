#pragma once
// A rectangular zone the observer reports. It has no clone of its own: a clone is a plain
// Rectangle and writes itself as "Rect".
//
// Threads and ownership as for every shape (velk/vandrel/math/geometry2d/object.h).

#include "velk/vandrel/math/geometry2d/rectangle.h"

namespace velk::vandrel::map {

class UloRect : public velk::vandrel::math::geometry2d::Rectangle {
  public:
    // Element "UloRect": "id" (always), "x0", "y0", "x1", "y1".
    std::unique_ptr<TiXmlElement> toXml() const override;
};

}  // namespace velk::vandrel::map
