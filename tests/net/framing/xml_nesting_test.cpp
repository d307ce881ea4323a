// Documents nested too deeply for TinyXML's recursive parser are refused before it sees them;
// whatever hides markup from the parser must hide it from the depth count too.

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "framer_recorder.h"
#include "tinyxml_reference.h"
#include "velk/net/xml_framer.h"

namespace velk::net {
namespace {

using testing::deliver;
using testing::Events;
using testing::framed;
using testing::referenceParse;

// The deepest nesting the framer accepts; referenceParse measures how deep TinyXML itself goes,
// and each test compares both with this.
constexpr std::size_t kLimit = XmlFramer::NestingLimit;

std::string repeat(const std::string& text, std::size_t times) {
    std::string result;
    for (std::size_t i = 0; i < times; ++i) result += text;
    return result;
}

// nested(2, "x") gives "<a><a>x</a></a>"; `innermost` adds its own levels if it holds elements.
std::string nested(std::size_t depth, const std::string& innermost = "") {
    return repeat("<a>", depth) + innermost + repeat("</a>", depth);
}

// True when the framer hands the document on, false on the format error.
bool decodes(const std::string& document) {
    // A fresh stream framer gets the framed document in one chunk; exactly one event is expected,
    // and only an element event counts as decoded.
    XmlFramer framer(StreamFormatError);
    const Events events = deliver(framer, framed(document));
    EXPECT_EQ(events.size(), 1u);
    return !events.empty() && events[0].rfind("element ", 0) == 0;
}

struct NestingCase {
    const char* name;
    std::string document;
    bool decodes;
};

TEST(XmlNesting, CountsTheLevelsTheParserEntersAndNoOthers) {
    const std::string deep = repeat("<b>", 100);
    // A self-closing element counts as a level, so kLimit - 1 wrappers around one reach the limit.
    // Inside comments, CDATA, attribute values, declarations, a DOCTYPE and numeric entities lie
    // 100 levels of <b> that must not count. Each end-tag case opens kLimit + 1 levels, each
    // followed by an </a> hidden in the same construct; were the hidden end tags counted, the
    // depth would never pass one and the document would pass.
    const std::vector<NestingCase> cases = {
        {"at the limit", nested(kLimit), true},
        {"one level more", nested(kLimit + 1), false},
        {"self-closing element at the limit", nested(kLimit - 1, "<b x='1' />"), true},
        {"self-closing element one level more", nested(kLimit, "<b/>"), false},
        {"self-closing siblings", nested(kLimit - 1, repeat("<b />", 200)), true},
        // Markup that the parser does not read as elements.
        {"tags in a comment", nested(kLimit, "<!--" + deep + "-->"), true},
        {"tags in CDATA", nested(kLimit, "<![CDATA[" + deep + "]]>"), true},
        {"tags in attribute values", nested(kLimit - 1, "<b v=\"" + deep + "\" w='>' />"), true},
        {"tags in a declaration", nested(kLimit, "<?xml version='" + deep + "' ?>"), true},
        {"tags in a DOCTYPE", "<!DOCTYPE a " + repeat("<b", 100) + ">" + nested(kLimit), true},
        {"tags in a numeric entity", nested(kLimit, "&#x" + deep + "x41;"), true},
        {"tags after multi-byte lead bytes", nested(kLimit, repeat("\xEF<b>", 100)), true},
        // End tags that the parser does not read as end tags must not end a level.
        {"end tags in declarations",
         repeat("<a><?xml version=\"></a>\" ?>", kLimit + 1) + repeat("</a>", kLimit + 1), false},
        {"end tags in attribute values",
         repeat("<a v=\"</a>\" w='</a>'>", kLimit + 1) + repeat("</a>", kLimit + 1), false},
        {"end tags in comments", repeat("<a><!--</a>-->", kLimit + 1) + repeat("</a>", kLimit + 1),
         false},
        {"end tags in CDATA",
         repeat("<a><![CDATA[</a>]]>", kLimit + 1) + repeat("</a>", kLimit + 1), false},
        {"end tags in numeric entities",
         repeat("<a>&#x</a>x41;", kLimit + 1) + repeat("</a>", kLimit + 1), false},
        {"end tags after multi-byte lead bytes",
         repeat("<a>\xEF</a>", kLimit + 1) + repeat("</a>", kLimit + 1), false},
    };
    for (const NestingCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The reference check stops the test when a case misstates what TinyXML does, before the
        // framer is judged.
        const testing::ReferenceParse reference = referenceParse(c.document);
        ASSERT_EQ(reference.element && reference.depth <= kLimit, c.decodes)
            << "TinyXML went " << reference.depth << " levels deep";
        EXPECT_EQ(decodes(c.document), c.decodes);
    }
}

TEST(XmlNesting, FortyThousandLevelsGiveOneFormatErrorAndTheStreamGoesOn) {
    XmlFramer framer(StreamFormatError);
    // Some 120 KB: well inside the size limit.
    const std::string hostile = framed(repeat("<a>", 40000));
    ASSERT_LT(hostile.size(), XmlFramer::Limit);
    const std::string next = R"(<Command id="2"><Stop /></Command>)";
    // The refused document and the next message share one chunk; only the refused one is lost.
    EXPECT_EQ(deliver(framer, hostile + framed(next)),
              (Events{std::string("error ") + StreamFormatError, "element " + next}));
}

// Random documents built from the pieces that hide or reveal markup, starting just below the
// limit, so that both sides of it are reached: the framer must refuse exactly those that take
// TinyXML deeper than the limit or that TinyXML cannot decode.
TEST(XmlNesting, AgreesWithTinyXmlOnRandomDocumentsAroundTheLimit) {
    // Three "<a>" against two "</a>" make openings outnumber closings, so documents tend to climb
    // past the prefix; the other pieces open or close the constructs that hide markup, often
    // unbalanced, and include lone lead bytes and a byte order mark.
    const std::vector<std::string> pieces = {"<a>",
                                             "<a>",
                                             "<a>",
                                             "</a>",
                                             "</a>",
                                             "<b x='1'>",
                                             "</b>",
                                             "<c/>",
                                             "<!--",
                                             "-->",
                                             "<![CDATA[",
                                             "]]>",
                                             "<?xml version=\"",
                                             "\" ?>",
                                             "\"",
                                             "'",
                                             " v=\"",
                                             " w='",
                                             ">",
                                             "<",
                                             "/",
                                             "&#x",
                                             "x1;",
                                             "&#",
                                             "#5;",
                                             "&amp;",
                                             "\xEF",
                                             "\xC3",
                                             "\xF0",
                                             "<!DOCTYPE ",
                                             "<?pi ",
                                             "?>",
                                             "=",
                                             " ",
                                             "text",
                                             "\r\n",
                                             "\xEF\xBB\xBF"};
    std::mt19937 random(2024);
    std::size_t refused = 0, decoded = 0;
    for (int round = 0; round < 3000; ++round) {
        // A prefix of kLimit - 12 to kLimit - 1 levels, so the 40 pieces can end on either side of
        // the limit.
        const std::size_t prefix = kLimit - 12 + random() % 12;
        std::string document = repeat("<a>", prefix);
        for (int i = 0; i < 40; ++i) document += pieces[random() % pieces.size()];
        // Zero to two more end tags than the prefix opened: they may close levels the pieces
        // opened or leave the document unbalanced.
        document += repeat("</a>", prefix + random() % 3);

        const testing::ReferenceParse reference = referenceParse(document);
        // The expected result comes only from TinyXML: it must find an element and go no deeper
        // than the limit.
        const bool expected = reference.element && reference.depth <= kLimit;
        ASSERT_EQ(decodes(document), expected)
            << ::testing::PrintToString(document) << " went " << reference.depth << " deep";
        ++(expected ? decoded : refused);
    }
    // More than 100 of each among 3000 rounds shows the seed reaches both sides of the limit.
    EXPECT_GT(decoded, 100u);
    EXPECT_GT(refused, 100u);
}

}  // namespace
}  // namespace velk::net
