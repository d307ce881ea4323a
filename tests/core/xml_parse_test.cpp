// The parse entry reads text in the encoding TinyXML takes by default, and never lets TinyXML
// read past the end of the text.
//
// TinyXML follows a multi-byte UTF-8 lead byte at the end of its text past the terminating
// NUL. With the text at the very end of readable memory that read faults, so every text is
// parsed from a copy followed by several NUL bytes. The fixture puts the text just before a
// page that may not be read: a parse that strays past the end crashes here whatever the build.
// (AddressSanitizer cannot see the stray read: it happens inside the uninstrumented library.)

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <string>
#include <vector>

#include "support/guarded_pages.h"
#include "velk/core/xml_text.h"

namespace velk::core::xml {
namespace {

const std::string kUtf8 = "<?xml version=\"1.0\" ?>";

struct EncodingCase {
    const char* name;
    std::string document;
    const char* value;  // the attribute k as read, or null when the text does not parse
};

TEST(XmlParse, ReadsTextInTheEncodingTheDocumentDeclares) {
    const std::vector<EncodingCase> cases = {
        {"undeclared Latin-1: one byte each", "<a k=\"B\xE4\" />", "B\xE4"},
        {"undeclared UTF-8 bytes arrive unchanged", "<a k=\"B\xC3\xA4\" />", "B\xC3\xA4"},
        {"declared without encoding: UTF-8", kUtf8 + "<a k=\"B\xC3\xA4\" />", "B\xC3\xA4"},
        {"declared UTF-8", "<?xml version=\"1.0\" encoding=\"UTF-8\"?><a k=\"B\xC3\xA4\" />",
         "B\xC3\xA4"},
        {"declared Latin-1", "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><a k=\"B\xE4\" />",
         "B\xE4"},
        {"byte order mark: UTF-8", "\xEF\xBB\xBF<a k=\"B\xC3\xA4\" />", "B\xC3\xA4"},
        // In UTF-8 the lead byte takes the closing quote as part of its character.
        {"Latin-1 in a document declared UTF-8", kUtf8 + "<a k=\"B\xE4\" />", nullptr},
        {"Latin-1 after a byte order mark", "\xEF\xBB\xBF<a k=\"B\xE4\" />", nullptr},
    };
    for (const EncodingCase& c : cases) {
        SCOPED_TRACE(c.name);
        TiXmlDocument document;
        const bool parsed = parse(document, c.document);
        ASSERT_EQ(parsed, c.value != nullptr) << document.ErrorDesc();
        if (!parsed) continue;
        const std::string* value = document.RootElement()->Attribute(std::string("k"));
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(*value, c.value);
    }
}

// The smallest element known to make TinyXML read past its end, once it reads UTF-8.
const std::string kTruncatedCharacter = "<Cm id=\"m\xEF";

TEST(XmlPaddingDeathTest, TinyXmlReadsPastTheNulOfAnUnpaddedUtf8Text) {
    const TextBeforeUnreadablePage text(kUtf8 + kTruncatedCharacter + '\0');
    EXPECT_DEATH(
        {
            TiXmlDocument document;
            document.Parse(text.data(), nullptr, TIXML_DEFAULT_ENCODING);
        },
        "");
}

TEST(XmlPadding, ParsingThroughThePaddedCopyStaysInsideTheText) {
    for (const std::string& start : {std::string(), kUtf8, std::string("\xEF\xBB\xBF")}) {
        SCOPED_TRACE(start);
        const std::string truncated = start + kTruncatedCharacter;
        const TextBeforeUnreadablePage text(truncated);
        TiXmlDocument document;
        EXPECT_FALSE(parse(document, text.data(), truncated.size()));
    }
}

}  // namespace
}  // namespace velk::core::xml
