// Feeds arbitrary bytes to the framer, cut into chunks, and holds every decision against
// TinyXML itself: a document is decoded exactly when TinyXML parses it to an element without
// going deeper than the parse entry's nesting limit, and nothing decoded is deeper than that.

#include <cstddef>
#include <cstdint>
#include <string>

#include "fuzz_check.h"
#include "support/tinyxml_reference.h"
#include "velk/net/xml_framer.h"

namespace {

using velk::core::xml::NestingLimit;
using velk::net::XmlFramer;

// Past this size TinyXML itself might recurse too deeply to serve as the reference.
constexpr std::size_t kReferenceLimit = 16384;

void frameInChunks(const std::string& bytes, std::size_t chunkSize) {
    XmlFramer framer(velk::net::StreamFormatError);
    for (std::size_t at = 0; at < bytes.size(); at += chunkSize) {
        framer.deliver(
            bytes.data() + at, std::min(chunkSize, bytes.size() - at),
            [](const TiXmlElement& element) {
                check(velk::core::xml::testing::elementDepth(element) <= NestingLimit,
                      "nothing decoded nests deeper than the limit");
            },
            [](const std::string&) {});
    }
}

bool decodesAlone(const std::string& document) {
    XmlFramer framer(velk::net::StreamFormatError);
    const std::string framed = document + velk::net::MessageTerminator;
    bool decoded = false;
    framer.deliver(
        framed.data(), framed.size(), [&](const TiXmlElement&) { decoded = true; },
        [](const std::string&) {});
    return decoded;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    const std::size_t chunkSize = 1 + data[0];
    const std::string bytes(reinterpret_cast<const char*>(data) + 1, size - 1);
    frameInChunks(bytes, chunkSize);

    if (bytes.size() <= kReferenceLimit &&
        bytes.find(velk::net::MessageTerminator) == std::string::npos) {
        const velk::core::xml::testing::ReferenceParse reference =
            velk::core::xml::testing::referenceParse(bytes);
        check(decodesAlone(bytes) == (reference.element && reference.depth <= NestingLimit),
              "a document decodes exactly when TinyXML parses it within the limit");
    }
    return 0;
}
