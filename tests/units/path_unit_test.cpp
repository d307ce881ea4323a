// The Path unit: once per device write of "path" it hands the program the path, sharing
// the device's list, and its length; anything but a pose list is an empty path.

#include <gtest/gtest.h>

#include "unit_bench.h"

using namespace units_test;

namespace {

// Binds one Path unit to the bench's device for each test. The helpers check the output's type and
// the matching write counts with EXPECT, so a mismatch is reported but the test carries on.
class PathUnit : public ::testing::Test, protected UnitBench {
  protected:
    void SetUp() override { unit_ = bind("Path"); }
    // Drops the unit in TearDown, before the fixture itself is destroyed, so it is gone well
    // before the bench closes the plug-in that its values depend on.
    void TearDown() override { unit_.reset(); }

    std::int32_t length() {
        const Variant length = unit_->output("length");
        EXPECT_TRUE(length.holds<std::int32_t>()) << length.type().name();
        return length.value<std::int32_t>();
    }
    PoseList path() {
        const Variant path = unit_->output("path");
        EXPECT_TRUE(path.holds<PoseList>()) << path.type().name();
        return path.value<PoseList>();
    }
    // Path and length must always be written in the same step; returning only the path's count
    // relies on that check.
    std::uint64_t writes() {
        EXPECT_EQ(unit_->outputWrites("path"), unit_->outputWrites("length"))
            << "path and length go out together";
        return unit_->outputWrites("path");
    }

    std::unique_ptr<BoundUnit> unit_;
    // Each test reuses this three-pose list, so after it is forwarded the length output reads 3.
    const PoseList threePoses_{Pose::at(100.f, 200.f, 0.f), Pose::at(300.f, 400.f),
                               Pose::at(500.f, 600.f, 1.5f)};
};

}  // namespace

TEST_F(PathUnit, GivesTheDevicesPathWithItsLengthSharingTheList) {
    device_.writeInput("path", Variant(threePoses_));
    unit_->step();
    EXPECT_EQ(writes(), 1u);
    EXPECT_EQ(length(), 3);
    const PoseList forwarded = path();
    EXPECT_EQ(forwarded, threePoses_);
    // No deep copy: the program's list is the device's storage.
    EXPECT_EQ(forwarded.implementation(), threePoses_.implementation());
}

// Before each odd value, a real path is forwarded and its length checked to be 3. That proves the
// 0 afterwards comes from the new write and not from a value left over from before.
TEST_F(PathUnit, AnEmptyOrMistypedPathIsAnEmptyList) {
    for (const Variant& value : {Variant(PoseList()), Variant(), Variant(5),
                                 Variant(Pose::at(1.f, 2.f)), Variant(std::string("path"))}) {
        SCOPED_TRACE(value.type().name());
        device_.writeInput("path", Variant(threePoses_));
        unit_->step();
        ASSERT_EQ(length(), 3);

        device_.writeInput("path", value);
        unit_->step();
        EXPECT_EQ(length(), 0);
        EXPECT_TRUE(path().empty());
    }
}

TEST_F(PathUnit, WritesOncePerDeviceWriteAlsoOfTheSamePath) {
    device_.writeInput("path", Variant(threePoses_));
    unit_->step();
    // The id of the first forwarded path, kept so the next device write of an equal list can be
    // shown to carry a different id.
    const Id first = unit_->output("path").id();
    unit_->step();
    EXPECT_EQ(writes(), 1u) << "not written again without a device write";

    device_.writeInput("path", Variant(threePoses_));
    unit_->step();
    EXPECT_EQ(writes(), 2u);
    // The content is the same as before, so only the id shows that the unit forwarded a second
    // value rather than holding the first.
    EXPECT_NE(unit_->output("path").id(), first) << "a new value for the program";
    EXPECT_EQ(length(), 3);
}

// After reset, the unit sends its held path once more without any device write, so the count goes
// from 1 to 2.
TEST_F(PathUnit, ResetRepeatsThePathUnlessItCarriesTheNullId) {
    device_.writeInput("path", Variant(threePoses_));
    unit_->step();
    unit_->reset();
    unit_->step();
    EXPECT_EQ(writes(), 2u) << "reset sends the held path again";
    EXPECT_EQ(length(), 3);

    // An empty write still goes out once as a new value, so the count reaches 3. The reset that
    // follows does not repeat it, because the empty value carries the null id.
    device_.writeInput("path", Variant());
    unit_->step();
    EXPECT_EQ(writes(), 3u);
    unit_->reset();
    unit_->step();
    EXPECT_EQ(writes(), 3u) << "an empty value carries the null id";
}
