#pragma once
// A ball on the workspace floor; the robot fetches these.
//
// Threads and ownership as for every shape (velk/vandrel/math/geometry2d/object.h).

#include "velk/vandrel/math/geometry2d/circle.h"

namespace velk::vandrel::map {

class Puck : public velk::vandrel::math::geometry2d::Circle {
  public:
    static constexpr float kRadius = 60.0f;

    Puck();

    boost::shared_ptr<Object> clone() const override;
    // Element "Puck": "id" (always), "x", "y".
    std::unique_ptr<TiXmlElement> toXml() const override;
};

}  // namespace velk::vandrel::map
