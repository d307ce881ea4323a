#include <tinyxml.h>

#include <boost/make_shared.hpp>

#include "velk/core/xml_text.h"
#include "velk/math/exception.h"
#include "velk/vandrel/math/geometry2d/map_info.h"
#include "xml_attributes.h"

namespace velk::vandrel::math::geometry2d {

std::unique_ptr<TiXmlElement> MapInfoGeneric::toXml() const {
    auto element = std::make_unique<TiXmlElement>("Information");
    for (const auto& [key, value] : entries_) {
        auto item = std::make_unique<TiXmlElement>("Item");
        item->SetAttribute(std::string("key"), key);
        item->SetAttribute(std::string("value"), value);
        element->LinkEndChild(item.release());
    }
    return element;
}

MapInfoPtr readGenericInformation(const TiXmlElement& element) {
    auto information = boost::make_shared<MapInfoGeneric>();
    for (const TiXmlElement* item = element.FirstChildElement(); item;
         item = item->NextSiblingElement()) {
        if (item->ValueStr() != "Item") {
            throw velk::math::Exception(velk::math::Exception::WrongParameter);
        }
        // Maps are passed on as UTF-8. Text that is not (an undeclared document's Latin-1
        // bytes, a broken sequence TinyXML has merged with the bytes after it) would be
        // written back as text that reads differently or not at all, so it is repaired here.
        const std::string key = velk::core::xml::toValidUtf8(xml::requiredAttribute(*item, "key"));
        information->set(key, velk::core::xml::toValidUtf8(xml::requiredAttribute(*item, "value")));
    }
    return information;
}

}  // namespace velk::vandrel::math::geometry2d
