// Repair of text that is not UTF-8: well-formed sequences stay, and each maximal ill-formed
// part becomes one U+FFFD.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "velk/core/xml_text.h"

namespace velk::core::xml {
namespace {

// Expected outputs are built by concatenating this sequence, so the number of ill-formed parts a
// case expects can be read off its valid string: a byte rejected alone gives one R of its own.
const std::string R = "\xEF\xBF\xBD";  // U+FFFD

// One repair case: text goes into toValidUtf8 and valid is the exact result expected, NUL bytes
// included, which is why strings holding a NUL are built with an explicit length.
struct Utf8Case {
    const char* name;
    std::string text;
    std::string valid;
};

TEST(XmlUtf8, ReplacesEachMaximalIllFormedPartOnce) {
    const std::vector<Utf8Case> cases = {
        {"empty", "", ""},
        {"ASCII, controls and NUL", std::string("a\x01\x1B\x7F\0z", 6),
         std::string("a\x01\x1B\x7F\0z", 6)},
        {"two, three and four bytes", "\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80",
         "\xC3\xA4\xE2\x82\xAC\xF0\x9F\x98\x80"},
        {"the edges of the ranges", "\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xF4\x8F\xBF\xBF",
         "\xC2\x80\xDF\xBF\xE0\xA0\x80\xED\x9F\xBF\xF4\x8F\xBF\xBF"},
        {"U+FFFD itself", R, R},
        {"Latin-1", "B\xE4r", "B" + R + "r"},
        {"lead byte, control, lead byte at the end", "\xE4\x1B\xC3", R + "\x1B" + R},
        {"lead byte before a control", "a\xC3\x1B", "a" + R + "\x1B"},
        {"truncated four bytes: one replacement",
         "\xF0\x9F\x98"
         "A",
         R + "A"},
        {"lone continuation bytes", "\x80\xBF", R + R},
        {"overlong two bytes", "\xC0\xAF", R + R},
        {"overlong three bytes", "\xE0\x80\xAF", R + R + R},
        {"surrogate", "\xED\xA0\x80", R + R + R},
        {"above U+10FFFF", "\xF4\x90\x80\x80", R + R + R + R},
        {"five-byte lead", "\xF8\x88\x80\x80\x80", R + R + R + R + R},
        {"0xFE and 0xFF", "\xFE\xFF", R + R},
    };
    for (const Utf8Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(toValidUtf8(c.text), c.valid);
        // Repairing the expected result again must change nothing, so every valid string in the
        // table must itself be well-formed UTF-8, or this check fails.
        EXPECT_EQ(toValidUtf8(c.valid), c.valid);
    }
}

}  // namespace
}  // namespace velk::core::xml
