// A map the device passes on must read back the same: for every text the reader accepts, what
// the map writer emits, printed as the network sends it, reads back to the same map and is
// printed the same way again. Free text travels only in "Information" items, so the awkward
// texts below go there, in the document forms a peer may send.

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <boost/pointer_cast.hpp>
#include <string>
#include <tuple>
#include <vector>

#include "velk/core/xml_text.h"
#include "velk/net/xml_framer.h"
#include "velk/vandrel/map/object_readers.h"
#include "velk/vandrel/math/geometry2d/map.h"

namespace {

using velk::vandrel::math::geometry2d::Map;
using velk::vandrel::math::geometry2d::MapInfoGeneric;
using velk::vandrel::math::geometry2d::MapPtr;

const std::string kReplacement = "\xEF\xBF\xBD";  // U+FFFD
const std::string kUtf8 = "<?xml version=\"1.0\" ?>";

// Undeclared documents are read one byte per character, declared ones as UTF-8.
const std::vector<std::string> kForms = {"", kUtf8};

// `text` is placed into the document as it stands, references and all.
std::string mapWithItem(const std::string& form, const std::string& text) {
    return form +
           R"(<Map id="3"><Workspace><Rect x0="0" y0="0" x1="4000" y1="3000"/></Workspace>)"
           R"(<Objects><Puck id="2" x="100" y="-50"/></Objects>)"
           R"(<Information><Item key=")" +
           text + R"(" value=")" + text + R"("/><Item key="z" value="after"/></Information></Map>)";
}

// As the device sends a map: after a declaration, which makes the receiver read it as UTF-8.
std::string sent(const Map& map) {
    return velk::net::printMessage(*toXml(map));
}

// The map in `text`, or null when the text does not parse.
MapPtr read(const std::string& text) {
    velk::vandrel::map::registerObjectReaders();
    TiXmlDocument document;
    if (!velk::core::xml::parse(document, text) || !document.RootElement()) return nullptr;
    return Map::fromXml(*document.RootElement());
}

MapInfoGeneric::Entries entriesOf(const Map& map) {
    const auto generic =
        boost::dynamic_pointer_cast<MapInfoGeneric>(map.information().at("Information"));
    return generic ? generic->entries() : MapInfoGeneric::Entries{};
}

struct TextCase {
    const char* name;
    std::string text;
    // False where a lead byte takes the closing quote, so that a map declared UTF-8 does not
    // parse and never reaches the reader.
    bool readAsUtf8 = true;
};

TEST(MapRoundTrip, EveryTextTheReaderAcceptsReadsBackTheSame) {
    const std::vector<TextCase> cases = {
        {"Latin-1 byte", "B\xE4", false},
        {"lead byte, control, lead byte", "\xE4\x1B\xC3"},
        {"lead byte before a control", "a\xC3\x1B"},
        {"lone continuation byte", "\x80x"},
        {"Latin-1 by reference", "&#xE4;"},
        {"surrogate by reference", "&#xD800;"},
        {"beyond Unicode by reference", "&#x110000;"},
        {"beyond a byte by reference", "&#x263A;"},
        {"NUL by reference", "&#x0;"},
        {"controls", "\x01\x1F\x7F"},
        {"tab, CR and LF", "a\tb\rc\nd"},
        {"tab, CR and LF by reference", "&#x9;&#xD;&#xA;"},
        {"markup characters", "&lt;&amp;&gt;&quot;'>"},
        {"a reference as text", "&amp;#x41;"},
        {"an unfinished reference as text", "&amp;#x"},
        {"unknown entity", "&nbsp;"},
        {"the message terminator", "&lt;!-- END --&gt;"},
        {"UTF-8",
         "Gr\xC3\xB6\xC3\x9F"
         "e \xE2\x82\xAC \xF0\x9F\x98\x80"},
        {"byte order mark and noncharacters", "\xEF\xBB\xBF\xEF\xBF\xBE\xEF\xBF\xBF"},
        {"white space at both ends", "  x  "},
        {"empty", ""},
    };
    for (const TextCase& c : cases) {
        for (const std::string& form : kForms) {
            SCOPED_TRACE(std::string(c.name) + (form.empty() ? ", undeclared" : ", UTF-8"));
            const MapPtr map = read(mapWithItem(form, c.text));
            ASSERT_EQ(map != nullptr, form.empty() || c.readAsUtf8);
            if (!map) continue;
            const std::string text = sent(*map);
            const MapPtr again = read(text);
            ASSERT_TRUE(again) << "written map does not parse: " << text;
            EXPECT_EQ(entriesOf(*again), entriesOf(*map)) << text;
            EXPECT_EQ(sent(*again), text);
        }
    }
}

// Text that is not UTF-8 is kept as the replacement character, in either form.
TEST(MapRoundTrip, IllFormedUtf8IsReadAsReplacementCharacters) {
    const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
        {kUtf8, "\xE4\x1B\xC3", kReplacement + "\x1B" + kReplacement},
        {kUtf8, "a\xC3\x1B", "a" + kReplacement + "\x1B"},
        {"", "\xE4\x1B\xC3", kReplacement + "\x1B" + kReplacement},
        {"", "B\xE4", "B" + kReplacement},
    };
    for (const auto& [form, text, expected] : cases) {
        const std::string document = mapWithItem(form, text);
        SCOPED_TRACE(::testing::PrintToString(document));
        const MapPtr map = read(document);
        ASSERT_TRUE(map);
        EXPECT_EQ(entriesOf(*map), (MapInfoGeneric::Entries{{expected, expected}, {"z", "after"}}));
    }
}

}  // namespace
