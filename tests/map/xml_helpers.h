#pragma once
// Small helpers that turn test texts into elements and elements back into compact text,
// the way the network sends them.

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <memory>
#include <string>

#include "velk/core/exception.h"
#include "velk/core/xml_text.h"
#include "velk/vandrel/map/object_readers.h"
#include "velk/vandrel/math/geometry2d/map.h"
#include "velk/vandrel/math/geometry2d/registry.h"

namespace map_test {

// Keeps the parsed document alive as long as its root element is used.
class Parsed {
  public:
    explicit Parsed(const std::string& text) {
        if (!velk::core::xml::parse(document_, text)) {
            ADD_FAILURE() << "test text does not parse: " << text;
        }
    }
    const TiXmlElement& root() const { return *document_.RootElement(); }

  private:
    TiXmlDocument document_;
};

inline std::string print(const TiXmlElement& element) {
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    element.Accept(&printer);
    return printer.Str();
}

inline std::string print(const std::unique_ptr<TiXmlElement>& element) {
    return element ? print(*element) : std::string("(no element)");
}

// Reads a map the way the device does: with the map object kinds registered.
inline velk::vandrel::math::geometry2d::MapPtr readMap(const std::string& text) {
    velk::vandrel::map::registerObjectReaders();
    return velk::vandrel::math::geometry2d::Map::fromXml(Parsed(text).root());
}

inline velk::vandrel::math::geometry2d::ObjectPtr readObject(const std::string& text) {
    velk::vandrel::map::registerObjectReaders();
    return velk::vandrel::math::geometry2d::createObject(Parsed(text).root());
}

// The text of the exception `read` raised, or "(no error)".
template <class Read>
std::string errorText(Read read) {
    try {
        read();
    } catch (const velk::core::Exception& e) {
        return e.what();
    }
    return "(no error)";
}

}  // namespace map_test
