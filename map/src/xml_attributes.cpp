/*
 * Reads and writes int and float attributes through the core XML text helpers.
 */
#include "xml_attributes.h"

#include <tinyxml.h>

#include "velk/core/xml_text.h"

namespace velk::vandrel::math::geometry2d::xml {

float requiredFloat(const TiXmlElement& element, const std::string& name) {
    return velk::core::xml::readFloat(requiredAttribute(element, name));
}

int optionalId(const TiXmlElement& element) {
    const std::string* text = element.Attribute(std::string("id"));
    // A present id is parsed by readInt, whatever its text; only absence gives -1 here.
    return text ? velk::core::xml::readInt(*text) : -1;
}

void writeInt(TiXmlElement& element, const std::string& name, int value) {
    // Numbers are formatted into text first, so SetAttribute receives a string.
    element.SetAttribute(name, velk::core::xml::formatInt(value));
}

void writeFloat(TiXmlElement& element, const std::string& name, float value) {
    element.SetAttribute(name, velk::core::xml::formatFloat(value));
}

}  // namespace velk::vandrel::math::geometry2d::xml
