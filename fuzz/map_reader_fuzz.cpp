// Whole documents through the map reader, as a peer's map arrives: whatever the reader
// accepts, the map writer's text for it, printed as the network sends it, reads back to a
// map that is written the same way again. The reader may refuse a document only with the
// exceptions it documents.
//
// Input: one document.

#include <tinyxml.h>

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "velk/core/exception.h"
#include "velk/core/xml_text.h"
#include "velk/net/xml_framer.h"
#include "velk/vandrel/map/object_readers.h"
#include "velk/vandrel/math/geometry2d/map.h"

namespace {

using velk::vandrel::math::geometry2d::Map;
using velk::vandrel::math::geometry2d::MapPtr;

// The map in `text`, or null when the text does not parse to an element or the reader
// refuses it.
MapPtr read(const char* text, std::size_t size) {
    TiXmlDocument document;
    if (!velk::core::xml::parse(document, text, size) || !document.RootElement()) return nullptr;
    try {
        return Map::fromXml(*document.RootElement());
    } catch (const velk::core::Exception&) {
        return nullptr;
    }
}

// As the device sends a map: with a declaration, which makes the receiver read it as UTF-8.
std::string sent(const Map& map) {
    return velk::net::printMessage(*toXml(map));
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    velk::vandrel::map::registerObjectReaders();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const MapPtr map = read(reinterpret_cast<const char*>(data), size);
    if (!map) return 0;
    const std::string written = sent(*map);
    const MapPtr again = read(written.data(), written.size());
    check(again != nullptr, "a written map reads back");
    check(sent(*again) == written, "a written map reads back to the same map");
    return 0;
}
