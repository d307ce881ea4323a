#pragma once
// Feeds chunks to an XmlFramer and records what it reports, as text that reads well in a
// failed expectation: "element <compact XML>" or "error <text>".

#include <string>
#include <vector>

#include "velk/net/xml_framer.h"

namespace velk::net::testing {

using Events = std::vector<std::string>;

inline std::string describe(const TiXmlElement& element) {
    std::string text = "element ";
    text << element;
    return text;
}

inline Events deliver(XmlFramer& framer, const std::string& chunk) {
    Events events;
    framer.deliver(
        chunk.data(), chunk.size(),
        [&](const TiXmlElement& element) { events.push_back(describe(element)); },
        [&](const std::string& error) { events.push_back("error " + error); });
    return events;
}

inline Events deliverAll(XmlFramer& framer, const std::vector<std::string>& chunks) {
    Events events;
    for (const std::string& chunk : chunks) {
        const Events more = deliver(framer, chunk);
        events.insert(events.end(), more.begin(), more.end());
    }
    return events;
}

inline std::string framed(const std::string& document) {
    return document + MessageTerminator;
}

}  // namespace velk::net::testing
