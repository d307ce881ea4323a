#include <gtest/gtest.h>

#include <cstring>
#include <locale>
#include <sstream>
#include <string>

#include "velk/core/xml_text.h"

namespace {

template <class Number>
Number extractedByStream(const std::string& text) {
    std::istringstream stream(text);
    stream.imbue(std::locale::classic());
    Number value = 0;
    stream >> value;
    return value;
}

// Texts a peer may put in a number attribute. Reading takes a fast path for plain numbers
// and must give exactly what stream extraction gives for all of them.
const char* const kTexts[] = {
    "",
    " ",
    "  12",
    "\t\n3.5",
    "+",
    "-",
    "+5",
    "+-5",
    "-+5",
    "12abc",
    "1e",
    "1e+",
    "1E-",
    "1e5",
    "1.e5",
    ".5",
    ".",
    "-.",
    "+.5",
    "1.2.3",
    "1e5e3",
    "e5",
    ".e5",
    "1e999",
    "-1e999",
    "1e-999",
    "1e-40",
    "-1e-45",
    "3.4028235e38",
    "3.4028236e38",
    "0x1p3",
    "inf",
    "nan",
    "00012",
    "-0",
    "1,5",
    "0.1",
    "1234.5678",
    "1.00000005960464477539062",
    "123456789012345678901234567890",
    "2147483647",
    "2147483648",
    "-2147483648",
    "-2147483649",
    "99999999999999999999",
    "7 8",
    "0.000123456",
};

TEST(NumberText, FloatsReadExactlyAsStreamExtraction) {
    for (const char* text : kTexts) {
        const float expected = extractedByStream<float>(text);
        const float read = velk::core::xml::readFloat(text);
        // Bitwise, so that -0 and 0 are told apart.
        EXPECT_EQ(std::memcmp(&read, &expected, sizeof read), 0)
            << '"' << text << "\" read " << read << ", stream gives " << expected;
    }
}

TEST(NumberText, IntsReadExactlyAsStreamExtraction) {
    for (const char* text : kTexts) {
        EXPECT_EQ(velk::core::xml::readInt(text), extractedByStream<int>(text))
            << '"' << text << '"';
    }
}

}  // namespace
