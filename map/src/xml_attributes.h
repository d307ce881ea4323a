#pragma once
// Attribute access shared by the shape readers and writers. Numbers go through the
// classic-locale helpers, never through TinyXML's own conversions, which follow the
// process's C locale.

#include <string>

#include "velk/core/xml_text.h"

class TiXmlElement;

namespace velk::vandrel::math::geometry2d::xml {

using velk::core::xml::requiredAttribute;
float requiredFloat(const TiXmlElement& element, const std::string& name);
// The "id" attribute as an int, -1 when it is absent.
int optionalId(const TiXmlElement& element);

void writeInt(TiXmlElement& element, const std::string& name, int value);
void writeFloat(TiXmlElement& element, const std::string& name, float value);

}  // namespace velk::vandrel::math::geometry2d::xml
