/*
 * Tests Variant: an empty value has the null id and converts to defaults with ok false, and each
 * constructed value gets the next id while copies keep theirs. Text is held as std::string, and
 * unwrapping a mismatched type gives a null Pose. A parameterized table checks conversions between
 * scalars and text, and narrow integer conversions reject values that do not fit.
 */
#include "velk/core/variant.h"

#include <gtest/gtest.h>

#include <string>

#include "velk/navigation/pose.h"
#include "velk/navigation/pose_list.h"

using velk::core::variant::Id;
using velk::core::variant::Variant;
using velk::navigation::Pose;
using velk::navigation::PoseList;

TEST(Variant, EmptyHasNullIdAndConvertsToDefaults) {
    Variant empty;
    EXPECT_TRUE(empty.isEmpty());
    EXPECT_EQ(empty.id(), Id::null);
    bool ok = true;
    // Each to...() call sets ok to false when there is no real conversion, while still returning a
    // default.
    EXPECT_EQ(empty.toInt(&ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(empty.toString(&ok), "");
    EXPECT_FALSE(ok);
    EXPECT_TRUE(empty.value<Pose>().isNull);
    EXPECT_EQ(empty.value<PoseList>().size(), 0u);
}

// Ids come from construction order: b, built right after a, must have a's id plus one.
TEST(Variant, ValuesBuiltOneAfterAnotherHaveConsecutiveIds) {
    Variant a(1.5f);
    Variant b(1.5f);
    EXPECT_NE(a.id(), Id::null);
    EXPECT_EQ(b.id().value(), a.id().value() + 1);
}

// Copy construction and copy assignment both keep the source's id instead of taking a new one.
TEST(Variant, CopiesKeepTheIdAndShareTheValue) {
    Variant a(std::string("text"));
    Variant copy = a;
    Variant assigned;
    assigned = a;
    EXPECT_EQ(copy.id(), a.id());
    EXPECT_EQ(assigned.id(), a.id());
    EXPECT_EQ(copy.toString(), "text");
}

TEST(Variant, TextIsHeldAsStdString) {
    // A string literal must not be held as a char pointer.
    EXPECT_TRUE(Variant("abc").holds<std::string>());
    EXPECT_TRUE(Variant::fromStdString("abc").holds<std::string>());
}

TEST(Variant, UnwrappingAnotherTypeYieldsTheNullPose) {
    const Pose pose = Variant(2.5f).value<Pose>();
    EXPECT_TRUE(pose.isNull);
    EXPECT_FALSE(pose.hasOrientation);
    EXPECT_EQ(pose.position.x(), 0.f);
    EXPECT_EQ(pose.position.y(), 0.f);
    EXPECT_EQ(pose.orientation, 0.f);
}

// A PoseList taken out of a Variant shares storage with the list put in.
TEST(Variant, UnwrappingAPoseListSharesItsStorage) {
    PoseList list{Pose::at(1, 2), Pose()};
    Variant v(list);
    const PoseList out = v.value<PoseList>();
    EXPECT_EQ(out.implementation(), list.implementation());
    EXPECT_EQ(out, list);
}

// Each ok flag and its value give the expected result of one to...() conversion.
struct Conversion {
    const char* label;
    Variant value;
    bool okInt;
    int asInt;
    bool okFloat;
    float asFloat;
    bool okBool;
    bool asBool;
    bool okText;
    std::string asText;
};

class VariantConversion : public ::testing::TestWithParam<Conversion> {};

TEST_P(VariantConversion, ConvertsBetweenScalarsAndText) {
    const Conversion& c = GetParam();
    bool ok = false;
    EXPECT_EQ(c.value.toInt(&ok), c.asInt);
    EXPECT_EQ(ok, c.okInt);
    EXPECT_FLOAT_EQ(c.value.toFloat(&ok), c.asFloat);
    EXPECT_EQ(ok, c.okFloat);
    EXPECT_EQ(c.value.toBool(&ok), c.asBool);
    EXPECT_EQ(ok, c.okBool);
    EXPECT_EQ(c.value.toString(&ok), c.asText);
    EXPECT_EQ(ok, c.okText);
}

// Float 2.5 converts to int 3, and the text "1.5e1" parses to 15. The pose row converts to
// nothing, not even text.
INSTANTIATE_TEST_SUITE_P(
    Scalars, VariantConversion,
    ::testing::Values(
        Conversion{"bool", Variant(true), true, 1, true, 1.f, true, true, true, "true"},
        Conversion{"int", Variant(-12), true, -12, true, -12.f, true, true, true, "-12"},
        Conversion{"float", Variant(2.5f), true, 3, true, 2.5f, true, true, true, "2.5"},
        Conversion{"numeric text", Variant("1.5e1"), true, 15, true, 15.f, true, true, true,
                   "1.5e1"},
        Conversion{"word", Variant("abc"), false, 0, false, 0.f, false, false, true, "abc"},
        Conversion{"pose", Variant(Pose::at(1, 2)), false, 0, false, 0.f, false, false, false, ""}),
    [](const auto& info) {
        // Spaces become underscores because gtest allows only letters, digits and underscores in
        // parameter names.
        std::string name = info.param.label;
        for (char& ch : name)
            if (ch == ' ') ch = '_';
        return name;
    });

TEST(Variant, NarrowIntegersRejectValuesOutOfRange) {
    bool ok = true;
    // 70000 is above the uint16_t maximum of 65535, so the result is 0 and ok false; 65535 itself
    // passes.
    EXPECT_EQ(Variant(70000).toUInt16(&ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Variant(65535).toUInt16(&ok), 65535);
    EXPECT_TRUE(ok);
    // -1 is below the uint8_t range, so it is rejected rather than wrapped to 255.
    EXPECT_EQ(Variant(-1).toUInt8(&ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(Variant(4).toUInt8(&ok), 4);
    EXPECT_TRUE(ok);
}
