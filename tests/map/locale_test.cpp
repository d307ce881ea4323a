#include <gtest/gtest.h>

#include <clocale>
#include <locale>
#include <string>

#include "velk/vandrel/math/geometry2d/map.h"
#include "xml_helpers.h"

namespace {

using velk::vandrel::math::geometry2d::toXml;

constexpr const char* kMap =
    R"(<Map id="3"><Workspace><Rect x0="-0.5" y0="0" x1="4000.25" y1="3000"/></Workspace>)"
    R"(<Objects><Vandrel id="0" x="1234.5678" y="-20.75" theta="1.5707964"/>)"
    R"(<Puck id="7" x="0.125" y="1e3"/></Objects></Map>)";

// A host may switch the process to the user's locale (a Qt application calls
// setlocale(LC_ALL, "")); a German locale writes and reads "0,5" for one half.
class GermanLocale : public ::testing::Test {
  protected:
    void SetUp() override {
        previousC_ = std::setlocale(LC_ALL, nullptr);
        if (!std::setlocale(LC_ALL, "de_DE.UTF-8")) {
            GTEST_SKIP() << "locale de_DE.UTF-8 is not installed";
        }
        previousCpp_ = std::locale::global(std::locale("de_DE.UTF-8"));
        switched_ = true;
    }
    void TearDown() override {
        if (!switched_) return;
        std::locale::global(previousCpp_);
        std::setlocale(LC_ALL, previousC_.c_str());
    }

  private:
    std::string previousC_;
    std::locale previousCpp_;
    bool switched_ = false;
};

std::string roundTrip() {
    return map_test::print(toXml(*map_test::readMap(kMap)));
}

TEST_F(GermanLocale, MapReadsAndWritesAsUnderTheClassicLocale) {
    // Make sure the switch took effect, or the comparison below proves nothing.
    ASSERT_STREQ(std::localeconv()->decimal_point, ",");

    const auto map = map_test::readMap(kMap);
    EXPECT_FLOAT_EQ(map->workspace().corner1().x(), 4000.25f);
    EXPECT_FLOAT_EQ(map->objects().at(0)->position().x(), 1234.5678f);
    EXPECT_FLOAT_EQ(map->objects().at(7)->position().y(), 1000);

    EXPECT_EQ(
        roundTrip(),
        R"(<Map id="3"><Workspace><Rect x0="-0.5" y0="0" x1="4000.25" y1="3000" /></Workspace>)"
        R"(<Objects><Vandrel id="0" x="1234.57" y="-20.75" theta="1.5708" />)"
        R"(<Puck id="7" x="0.125" y="1000" /></Objects></Map>)");
}

}  // namespace
