#pragma once
// Readers of the four map object kinds and their registration with the map's object
// registry. The device calls registerObjectReaders() once while it is constructed, before
// any map is read; registering again is harmless (several devices share one process).
//
// Threads: any; the registry serialises registration against concurrent readers.

#include "velk/vandrel/math/geometry2d/object.h"

class TiXmlElement;

namespace velk::vandrel::map {

using velk::vandrel::math::geometry2d::ObjectPtr;

// Each reader builds its kind from the element's attributes, whatever the element's name.
// A missing required attribute raises velk::core::Exception naming the first one missing
// ("x", "y", then "theta" for a robot; "x0", "y0", "x1", "y1" for a zone); "id" is
// optional and defaults to -1. Malformed numbers read as far as they parse.
ObjectPtr readVandrel(const TiXmlElement& element);
ObjectPtr readPuck(const TiXmlElement& element);
ObjectPtr readUloRect(const TiXmlElement& element);
ObjectPtr readDrehteil(const TiXmlElement& element);

// Registers the readers above under "Vandrel", "Puck", "UloRect" and "Drehteil".
void registerObjectReaders();

}  // namespace velk::vandrel::map
