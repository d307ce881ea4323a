// Floats written with a chosen number of significant digits: the stream's default notation,
// the classic locale whatever the process's, and no precision left behind for the next number.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/german_locale.h"
#include "velk/core/xml_text.h"

namespace velk::core::xml {
namespace {

struct FormatCase {
    float value;
    int digits;
    const char* text;
};

const std::vector<FormatCase> kCases = {
    {1000.0f, 7, "1000"},
    {12.5f, 7, "12.5"},
    {0.1f, 7, "0.1"},  // the float nearest 0.1 is 0.100000001...
    {1234.5678f, 7, "1234.568"},
    {1234.5678f, 6, "1234.57"},
    {1234567.8f, 7, "1234568"},  // all seven digits before the point
    {12345678.0f, 7, "1.234568e+07"},
    {0.00001234f, 7, "1.234e-05"},
    {-2.5f, 7, "-2.5"},
    {0.0f, 7, "0"},
    {-0.0f, 7, "-0"},
    {1.0f / 3.0f, 1, "0.3"},
};

TEST(XmlNumberFormat, WritesTheGivenSignificantDigitsInDefaultNotation) {
    for (const FormatCase& c : kCases) {
        EXPECT_EQ(formatFloat(c.value, c.digits), c.text)
            << c.value << " with " << c.digits << " digits";
    }
}

TEST(XmlNumberFormat, PrecisionDoesNotCarryOverToTheNextNumber) {
    // The writing stream is kept per thread; a precision set for one number must not
    // change the shapes' six digits written after it.
    EXPECT_EQ(formatFloat(1234.5678f, 7), "1234.568");
    EXPECT_EQ(formatFloat(1234.5678f), "1234.57");
    EXPECT_EQ(formatFloat(1234.5678f, 2), "1.2e+03");
    EXPECT_EQ(formatFloat(1234.5678f, 7), "1234.568");
}

using XmlNumberFormatGerman = GermanLocale;

TEST_F(XmlNumberFormatGerman, WritesAsUnderTheClassicLocale) {
    EXPECT_EQ(formatFloat(1234.5678f, 7), "1234.568");
    EXPECT_EQ(formatFloat(1234567.8f, 7), "1234568");
    EXPECT_EQ(formatFloat(0.1f, 7), "0.1");
    EXPECT_EQ(formatInt(1234567), "1234567");
}

}  // namespace
}  // namespace velk::core::xml
