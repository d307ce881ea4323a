// Values wrapped in one plug-in must unwrap in another plug-in loaded on its own, as the
// host loads them: each with dlopen and RTLD_LOCAL, with hidden symbols.

#include <dlfcn.h>
#include <gtest/gtest.h>

#include "velk/core/variant.h"
#include "velk/navigation/pose_list.h"

using velk::core::variant::Variant;
using velk::navigation::Pose;
using velk::navigation::PoseList;

namespace {

class Library {
  public:
    explicit Library(const std::string& path)
        : handle_(dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL)) {
        if (!handle_) ADD_FAILURE() << dlerror();
    }
    ~Library() {
        if (handle_) dlclose(handle_);
    }
    template <class Function>
    Function* symbol(const char* name) {
        return handle_ ? reinterpret_cast<Function*>(dlsym(handle_, name)) : nullptr;
    }

  private:
    void* handle_;
};

class CrossLibrary : public ::testing::Test {
  protected:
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
    EXPECT_EQ(out.implementation(), list.implementation());
}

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

TEST_F(CrossLibrary, AMismatchedTypeUnwrapsAsTheNullPose) {
    auto read = reader.symbol<void(const Variant*, Pose*)>("readPose");
    ASSERT_TRUE(read);
    const Variant notAPose(std::string("pose"));
    Pose out = Pose::at(1, 1, 1);
    read(&notAPose, &out);
    EXPECT_EQ(out, Pose());
}
