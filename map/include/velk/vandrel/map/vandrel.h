#pragma once
// A mobile robot of the fleet; its id in a map is its robot id (0 to 2).
//
// Threads and ownership as for every shape (velk/vandrel/math/geometry2d/object.h).

#include "velk/vandrel/math/geometry2d/circle.h"

namespace velk::vandrel::map {

class Vandrel : public velk::vandrel::math::geometry2d::Circle {
  public:
    static constexpr float kRadius = 210.0f;

    Vandrel();
    Vandrel(const velk::math::Vector2f& center, float orientation);

    boost::shared_ptr<Object> clone() const override;
    // Element "Vandrel": "id" (always), "x", "y", "theta" (the heading in radians).
    std::unique_ptr<TiXmlElement> toXml() const override;
};

}  // namespace velk::vandrel::map
