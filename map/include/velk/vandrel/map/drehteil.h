#pragma once
// The turned part: a large round obstacle the device locates once per run.
//
// Threads and ownership as for every shape (velk/vandrel/math/geometry2d/object.h).

#include "velk/vandrel/math/geometry2d/circle.h"

namespace velk::vandrel::map {

class Drehteil : public velk::vandrel::math::geometry2d::Circle {
  public:
    static constexpr float kRadius = 790.0f;

    Drehteil();

    boost::shared_ptr<Object> clone() const override;
    // Element "Drehteil": "id" (always), "x", "y".
    std::unique_ptr<TiXmlElement> toXml() const override;
};

}  // namespace velk::vandrel::map
