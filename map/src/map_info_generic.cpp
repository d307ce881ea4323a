#include <tinyxml.h>

#include <boost/make_shared.hpp>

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
        const std::string& key = xml::requiredAttribute(*item, "key");
        information->set(key, xml::requiredAttribute(*item, "value"));
    }
    return information;
}

}  // namespace velk::vandrel::math::geometry2d
