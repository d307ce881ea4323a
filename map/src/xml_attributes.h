#pragma once
// Attribute access shared by the shape readers and writers. Numbers go through the
// classic-locale helpers, never through TinyXML's own conversions, which follow the
// process's C locale.

#include <string>

class TiXmlElement;

namespace velk::vandrel::math::geometry2d::xml {

// The attribute's text. A missing attribute raises velk::core::Exception with the text
// `No attribute "<name>" in element<element name>`.
const std::string& requiredAttribute(const TiXmlElement& element, const std::string& name);
float requiredFloat(const TiXmlElement& element, const std::string& name);
// The "id" attribute as an int, -1 when it is absent.
int optionalId(const TiXmlElement& element);

void writeInt(TiXmlElement& element, const std::string& name, int value);
void writeFloat(TiXmlElement& element, const std::string& name, float value);

}  // namespace velk::vandrel::math::geometry2d::xml
