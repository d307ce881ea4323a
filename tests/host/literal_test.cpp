/*
 * Checks that parseLiteral and printLiteral convert between the host's literal text and Variant
 * values (ints, floats, booleans, quoted strings, poses, pose lists, null and empty), that
 * malformed text throws LiteralError, and that literalMatches applies a float tolerance only
 * between values of the same kind. Round trips go text to value to text, float cases go value to
 * text to value, and the last test repeats both under another process locale.
 */
#include "tavrin/host/literal.h"

#include <gtest/gtest.h>

#include <charconv>
#include <clocale>
#include <cmath>
#include <limits>
#include <locale>

#include "velk/navigation/pose_list.h"

using tavrin::host::LiteralError;
using tavrin::host::literalMatches;
using tavrin::host::parseLiteral;
using tavrin::host::printLiteral;
using tavrin::host::Variant;
using velk::navigation::Pose;
using velk::navigation::PoseList;

// Literals that print back exactly as written.
class LiteralRoundTrip : public ::testing::TestWithParam<const char*> {};

// Exact text equality also pins the printed form: "2000" stays an int while "2000.0" stays a
// float, "-0.0" keeps its sign, and pose(-1.5, 2) gets no heading added.
TEST_P(LiteralRoundTrip, PrintsBackAsWritten) {
    EXPECT_EQ(printLiteral(parseLiteral(GetParam())), GetParam());
}

INSTANTIATE_TEST_SUITE_P(Literals, LiteralRoundTrip,
                         ::testing::Values("true", "false", "-12", "0", "1.5", "2000", "-0.25",
                                           "2000.0", "-0.0", "0.1", "3.1415927", "1e+10",
                                           "1.5258789e-05", "nan", "inf", "-inf", "\"text\"",
                                           "\"say \\\"hi\\\" \\\\ ok\"", "\"\"", "pose(1, 2, 0.5)",
                                           "pose(-1.5, 2)", "null", "[]",
                                           "[pose(1, 2), null, pose(3, 4, 1)]", "empty"));

// Every float prints in the shortest form that reads back as a float of the same value,
// sign of zero included.
class FloatPrinting : public ::testing::TestWithParam<float> {};

TEST_P(FloatPrinting, ReadsBackAsTheSameFloat) {
    // The printed text must read back as a float, so even a whole value such as 2000.f has to
    // print with a float mark.
    const std::string printed = printLiteral(Variant(GetParam()));
    const Variant back = parseLiteral(printed);
    ASSERT_TRUE(back.holds<float>()) << printed;
    const float value = back.value<float>();
    // NaN never equals itself, so it is checked with isnan instead of EXPECT_EQ.
    if (std::isnan(GetParam())) {
        EXPECT_TRUE(std::isnan(value)) << printed;
    } else {
        EXPECT_EQ(value, GetParam()) << printed;
        // EXPECT_EQ treats -0 and 0 as equal, so signbit checks that the sign of zero survives.
        EXPECT_EQ(std::signbit(value), std::signbit(GetParam())) << printed;
    }
    char shortest[32];
    const auto end = std::to_chars(shortest, shortest + sizeof shortest, GetParam()).ptr;
    // to_chars without a format gives the shortest text that reads back as the same float; printed
    // may be at most two characters longer, e.g. 2000.f gives "2000" (4) and the printed "2000.0"
    // has 6, exactly at the bound.
    EXPECT_LE(printed.size(), static_cast<std::size_t>(end - shortest) + 2) << printed;
}

INSTANTIATE_TEST_SUITE_P(
    Floats, FloatPrinting,
    ::testing::Values(2000.f, -0.f, 0.f, 0.1f, 1.f / 3, 16777216.f, 123456792.f, 1e10f, -1e-10f,
                      std::numeric_limits<float>::max(), std::numeric_limits<float>::lowest(),
                      std::numeric_limits<float>::min(), std::numeric_limits<float>::denorm_min(),
                      std::numeric_limits<float>::infinity(),
                      -std::numeric_limits<float>::infinity(),
                      std::numeric_limits<float>::quiet_NaN()));

TEST(Literal, AFloatIsMarkedByPointOrExponent) {
    // An exponent alone, as in "2e3", marks a float as a point does, even a trailing one as in
    // "2."; surrounding spaces are allowed.
    EXPECT_TRUE(parseLiteral("2e3").holds<float>());
    EXPECT_FLOAT_EQ(parseLiteral("2e3").value<float>(), 2000.f);
    EXPECT_TRUE(parseLiteral("2.").holds<float>());
    EXPECT_TRUE(parseLiteral("-12").holds<int>());
    EXPECT_TRUE(parseLiteral("  7  ").holds<int>());
}

TEST(Literal, PosesCarryTheirFlags) {
    // Three components set hasOrientation and two leave it unset; "null" gives a pose with isNull,
    // and a list may mix null and real poses.
    const Pose withHeading = parseLiteral("pose(1, 2, 3)").value<Pose>();
    EXPECT_FALSE(withHeading.isNull);
    EXPECT_TRUE(withHeading.hasOrientation);
    const Pose positionOnly = parseLiteral("pose(1,2)").value<Pose>();
    EXPECT_FALSE(positionOnly.isNull);
    EXPECT_FALSE(positionOnly.hasOrientation);
    EXPECT_TRUE(parseLiteral("null").value<Pose>().isNull);
    EXPECT_EQ(parseLiteral("[null, pose(1, 2)]").value<PoseList>().size(), 2u);
}

class BadLiteral : public ::testing::TestWithParam<const char*> {};

TEST_P(BadLiteral, IsRejectedWithAReason) {
    // Every case must throw LiteralError, covering doubled or lone signs, trailing text, an int
    // too large, a comma decimal, an unclosed string or list, a list of plain numbers and other
    // spellings of inf and nan.
    EXPECT_THROW(parseLiteral(GetParam()), LiteralError);
}

INSTANTIATE_TEST_SUITE_P(Literals, BadLiteral,
                         ::testing::Values("", "maybe", "1.2.3", "12abc", "99999999999", "\"open",
                                           "\"bad \\n escape\"", "pose(1)", "pose(1, 2",
                                           "[pose(1, 2)", "[1, 2]", "true false", "1,5",
                                           "pose(1, 2, 3, 4)", "nullx", "+-1", "-+1", "++1", "+",
                                           "-", "+-1.5", "pose(+-1, 2)", "infinity",
                                           "pose(infinity, 1)", "pose(INF, 1)", "NaN", "nan1",
                                           "1nan", "inf.5", "+ 1"));

TEST(Literal, MatchingToleratesSmallFloatDifferencesOnly) {
    // With tolerance 1e-3 a difference of 0.0005 matches and 0.01 does not; the tolerance applies
    // only between values of the same kind, so an int never matches a float, a pose without a
    // heading never matches one with it, null never matches pose(0, 0) and lists of different
    // lengths never match.
    EXPECT_TRUE(literalMatches(Variant(1.0f), Variant(1.0005f), 1e-3f));
    EXPECT_FALSE(literalMatches(Variant(1.0f), Variant(1.01f), 1e-3f));
    EXPECT_TRUE(literalMatches(parseLiteral("pose(1, 2, 0.5)"),
                               parseLiteral("pose(1.0004, 2, 0.5)"), 1e-3f));
    EXPECT_FALSE(
        literalMatches(parseLiteral("pose(1, 2, 0.5)"), parseLiteral("pose(1, 2)"), 1e-3f));
    EXPECT_FALSE(literalMatches(parseLiteral("null"), parseLiteral("pose(0, 0)"), 1e-3f));
    EXPECT_FALSE(literalMatches(Variant(1), Variant(1.0f), 1e-3f));
    EXPECT_FALSE(literalMatches(parseLiteral("[null]"), parseLiteral("[null, null]"), 1e-3f));
}

// `wait` compares with these rules, so a variable holding nan or inf can be waited for.
TEST(Literal, NonFiniteFloatsMatchOnlyThemselves) {
    // nan matches nan although IEEE comparison says otherwise; inf matches only inf of the same
    // sign and never a large finite value such as 3e38.
    EXPECT_TRUE(literalMatches(parseLiteral("nan"), parseLiteral("nan"), 1e-3f));
    EXPECT_TRUE(literalMatches(parseLiteral("inf"), parseLiteral("inf"), 1e-3f));
    EXPECT_TRUE(
        literalMatches(parseLiteral("pose(-inf, nan)"), parseLiteral("pose(-inf, nan)"), 1e-3f));
    EXPECT_FALSE(literalMatches(parseLiteral("inf"), parseLiteral("-inf"), 1e-3f));
    EXPECT_FALSE(literalMatches(parseLiteral("nan"), parseLiteral("1.0"), 1e-3f));
    EXPECT_FALSE(literalMatches(parseLiteral("inf"), parseLiteral("3e38"), 1e-3f));
}

// A host that switched to a German locale must still read and print '.' decimals.
TEST(Literal, IsIndependentOfTheProcessLocale) {
    // Both the C locale and the global C++ locale are switched, since either could change how
    // decimals are read and printed; a machine without de_DE.UTF-8 skips the test.
    const std::string previous = std::setlocale(LC_ALL, nullptr);
    if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 is not installed";
    const std::locale previousGlobal = std::locale::global(std::locale("de_DE.UTF-8"));

    const std::string printed = printLiteral(parseLiteral("pose(1.5, -2.25, 0.125)"));
    const float parsed = parseLiteral("1.5").value<float>();

    // Both locales are put back before any expectation runs, so later tests see the locales they
    // had before.
    std::locale::global(previousGlobal);
    std::setlocale(LC_ALL, previous.c_str());
    EXPECT_EQ(printed, "pose(1.5, -2.25, 0.125)");
    EXPECT_FLOAT_EQ(parsed, 1.5f);
}
