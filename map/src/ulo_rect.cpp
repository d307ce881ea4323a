/*
 * A UloRect is written as its corners under "UloRect", always with its id.
 */
#include "velk/vandrel/map/ulo_rect.h"

#include <tinyxml.h>

namespace velk::vandrel::map {

std::unique_ptr<TiXmlElement> UloRect::toXml() const {
    return cornersElement("UloRect", true);
}

}  // namespace velk::vandrel::map
