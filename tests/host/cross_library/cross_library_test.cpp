// Values wrapped in one plug-in must unwrap in another plug-in loaded on its own, as the
// host loads them: each on its own, its symbols kept to itself, with hidden symbols.

#include <gtest/gtest.h>

#include <memory>

#include "tavrin/host/shared_library.h"
#include "velk/core/variant.h"
#include "velk/navigation/pose_list.h"

using velk::core::variant::Variant;
using velk::navigation::Pose;
using velk::navigation::PoseList;

namespace {

// A library that failed to load is a test failure, and then hands out no symbols.
class Library {
  public:
    // A LibraryError becomes a non-fatal failure, and library_ stays null, so the test still runs
    // up to its own checks.
    explicit Library(const std::string& path) {
        try {
            library_ = std::make_unique<tavrin::host::SharedLibrary>(path);
        } catch (const tavrin::host::LibraryError& e) {
            ADD_FAILURE() << e.what();
        }
    }
    template <class Function>
    Function* symbol(const char* name) {
        // An unloaded library yields nullptr, which the tests' ASSERT_TRUE on the symbols then
        // catches.
        return library_ ? library_->function<Function>(name) : nullptr;
    }

  private:
    std::unique_ptr<tavrin::host::SharedLibrary> library_;
};

class CrossLibrary : public ::testing::Test {
  protected:
    // Both libraries are opened when the fixture is built, before each test body runs.
    Library wrapper{TAVRIN_POSE_WRAPPER};
    Library reader{TAVRIN_POSE_READER};
};

}  // namespace

TEST_F(CrossLibrary, APoseWrappedInOnePluginUnwrapsInAnother) {
    auto wrap = wrapper.symbol<void(Variant*, float, float, float)>("wrapPose");
    auto read = reader.symbol<void(const Variant*, Pose*)>("readPose");
    ASSERT_TRUE(wrap && read);

    Variant wrapped;
    wrap(&wrapped, 1.5f, -2.f, 0.25f);
    Pose out;
    read(&wrapped, &out);
    EXPECT_EQ(out, Pose::at(1.5f, -2.f, 0.25f));
}

TEST_F(CrossLibrary, APoseListUnwrapsSharingItsStorage) {
    auto wrap = wrapper.symbol<void(Variant*, const PoseList*)>("wrapPoseList");
    auto read = reader.symbol<void(const Variant*, PoseList*)>("readPoseList");
    ASSERT_TRUE(wrap && read);

    const PoseList list{Pose::at(1, 2), Pose()};
    Variant wrapped;
    wrap(&wrapped, &list);
    PoseList out;
    read(&wrapped, &out);
    EXPECT_EQ(out, list);
    // Equal implementation() pointers mean the reader's list shares the wrapper's storage, not
    // just equal contents.
    EXPECT_EQ(out.implementation(), list.implementation());
}

// The ids come from the wrapper, then this test binary, then the wrapper again. They must be
// consecutive, which holds only if all three draw from one counter.
TEST_F(CrossLibrary, AllPluginsDrawIdsFromTheOneHostCounter) {
    auto wrap = wrapper.symbol<void(Variant*, float, float, float)>("wrapPose");
    ASSERT_TRUE(wrap);
    Variant first;
    wrap(&first, 0, 0, 0);
    const Variant here(1.f);
    Variant third;
    wrap(&third, 0, 0, 0);
    EXPECT_EQ(here.id().value(), first.id().value() + 1);
    EXPECT_EQ(third.id().value(), here.id().value() + 1);
}

// Reading a string variant as a pose overwrites the earlier (1, 1, 1) with the null Pose().
TEST_F(CrossLibrary, AMismatchedTypeUnwrapsAsTheNullPose) {
    auto read = reader.symbol<void(const Variant*, Pose*)>("readPose");
    ASSERT_TRUE(read);
    const Variant notAPose(std::string("pose"));
    Pose out = Pose::at(1, 1, 1);
    read(&notAPose, &out);
    EXPECT_EQ(out, Pose());
}
