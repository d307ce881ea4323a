// Documents nested too deeply for TinyXML's recursive parser are refused by the parse entry
// before TinyXML sees them; whatever hides markup from the parser must hide it from the depth
// count too, in whichever encoding the parser reads the document.

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <random>
#include <string>
#include <vector>

#include "support/tinyxml_reference.h"
#include "velk/core/xml_text.h"

namespace velk::core::xml {
namespace {

using testing::referenceParse;

constexpr std::size_t kLimit = NestingLimit;
const std::string kUtf8 = "<?xml version=\"1.0\" ?>";
const std::string kLatin1 = "<?xml version=\"1.0\" encoding=\"ISO-8859-1\" ?>";
const std::string kByteOrderMark = "\xEF\xBB\xBF";

std::string repeat(const std::string& text, std::size_t times) {
    std::string result;
    for (std::size_t i = 0; i < times; ++i) result += text;
    return result;
}

std::string nested(std::size_t depth, const std::string& innermost = "") {
    return repeat("<a>", depth) + innermost + repeat("</a>", depth);
}

// True when parse() accepts the document and finds an element in it.
bool decodes(const std::string& document) {
    TiXmlDocument parsed;
    return parse(parsed, document) && parsed.FirstChildElement() != nullptr;
}

struct NestingCase {
    const char* name;
    std::string document;
    bool decodes;
};

TEST(XmlNesting, CountsTheLevelsTheParserEntersAndNoOthers) {
    const std::string deep = repeat("<b>", 100);
    // Levels that end only where the parser reads a lead byte on its own.
    const std::string closedAfterLeadBytes =
        repeat("<a>\xEF</a>", kLimit + 1) + repeat("</a>", kLimit + 1);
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
        {"tags after lead bytes in UTF-8", kUtf8 + nested(kLimit, repeat("\xEF<b>", 100)), true},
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
        // The encoding decides whether a lead byte swallows the end tag after it.
        {"lead bytes, no declaration: one byte each", closedAfterLeadBytes, true},
        {"lead bytes, declared UTF-8", kUtf8 + closedAfterLeadBytes, false},
        {"lead bytes, UTF-8 named by an entity",
         "<?xml version='1.0' encoding='utf&#x2D;8' ?>" + closedAfterLeadBytes, false},
        {"lead bytes, byte order mark", kByteOrderMark + closedAfterLeadBytes, false},
        {"lead bytes, declared Latin-1", kLatin1 + closedAfterLeadBytes, true},
        {"lead bytes, declaration after a comment", "<!-- c -->" + kUtf8 + closedAfterLeadBytes,
         false},
        {"lead bytes, only the first declaration counts", kLatin1 + kUtf8 + closedAfterLeadBytes,
         true},
        {"lead bytes, a declaration inside an element counts for nothing",
         "<r>" + kUtf8 + repeat("<a>\xEF</a>", kLimit + 1) + "</r>", true},
    };
    for (const NestingCase& c : cases) {
        SCOPED_TRACE(c.name);
        const testing::ReferenceParse reference = referenceParse(c.document);
        ASSERT_EQ(reference.element && reference.depth <= kLimit, c.decodes)
            << "TinyXML went " << reference.depth << " levels deep";
        EXPECT_EQ(decodes(c.document), c.decodes);
    }
}

// Without the guard TinyXML's recursion overflows the stack here and the process ends.
TEST(XmlNesting, FortyThousandLevelsAreRefusedWithAnError) {
    for (const std::string& start : {std::string(), kUtf8}) {
        TiXmlDocument document;
        EXPECT_FALSE(parse(document, start + repeat("<a>", 40000)));
        EXPECT_TRUE(document.Error());
        EXPECT_EQ(document.FirstChild(), nullptr);
    }
}

// A document that failed the guard does not keep what an earlier parse left.
TEST(XmlNesting, RefusedDocumentHoldsNothingFromAnEarlierParse) {
    TiXmlDocument document;
    ASSERT_TRUE(parse(document, std::string("<Map />")));
    EXPECT_FALSE(parse(document, nested(kLimit + 1)));
    EXPECT_TRUE(document.Error());
    EXPECT_EQ(document.FirstChild(), nullptr);
}

// Random documents built from the pieces that hide or reveal markup, starting just below the
// limit, so that both sides of it are reached, and in every encoding: the parse entry must
// refuse exactly those that take TinyXML deeper than the limit or that TinyXML cannot decode.
TEST(XmlNesting, AgreesWithTinyXmlOnRandomDocumentsAroundTheLimit) {
    const std::vector<std::string> starts = {"", kUtf8, kLatin1, kByteOrderMark};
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
                                             " encoding='",
                                             "UTF-8",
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
                                             "\xE4",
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
        const std::size_t prefix = kLimit - 12 + random() % 12;
        std::string document = starts[random() % starts.size()] + repeat("<a>", prefix);
        for (int i = 0; i < 40; ++i) document += pieces[random() % pieces.size()];
        document += repeat("</a>", prefix + random() % 3);

        const testing::ReferenceParse reference = referenceParse(document);
        const bool expected = reference.element && reference.depth <= kLimit;
        ASSERT_EQ(decodes(document), expected)
            << ::testing::PrintToString(document) << " went " << reference.depth << " deep";
        ++(expected ? decoded : refused);
    }
    EXPECT_GT(decoded, 100u);
    EXPECT_GT(refused, 100u);
}

}  // namespace
}  // namespace velk::core::xml
