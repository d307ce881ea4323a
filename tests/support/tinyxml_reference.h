#pragma once
// What TinyXML itself makes of a document, without the nesting guard of
// velk::core::xml::parse, to hold the guard's decisions against. TinyXML keeps the elements it
// had entered when it stops at an error, so the depth of what it built is the deepest it went,
// whether or not the document parsed.

#include <tinyxml.h>

#include <algorithm>
#include <cstddef>
#include <string>

#include "velk/core/xml_text.h"

namespace velk::core::xml::testing {

struct ReferenceParse {
    bool element;       // parsed, with an element among the top-level nodes
    std::size_t depth;  // deepest element nesting entered
};

inline std::size_t elementDepth(const TiXmlNode& node) {
    std::size_t deepest = 0;
    for (const TiXmlNode* child = node.FirstChild(); child; child = child->NextSibling()) {
        deepest = std::max(deepest, elementDepth(*child));
    }
    return deepest + (node.ToElement() ? 1 : 0);
}

// Only for documents shallow enough not to overflow the stack. Parsed from a padded copy with
// TinyXML's default encoding handling, as velk::core::xml::parse parses.
inline ReferenceParse referenceParse(const std::string& document) {
    const std::string padded = document + std::string(ParsePadding, '\0');
    TiXmlDocument parsed;
    parsed.Parse(padded.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
    return {!parsed.Error() && parsed.FirstChildElement() != nullptr, elementDepth(parsed)};
}

}  // namespace velk::core::xml::testing
