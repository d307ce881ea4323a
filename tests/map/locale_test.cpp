/*
 * Checks that reading a map and writing it back to XML give the same numbers under the German
 * locale fixture as under the classic locale, which uses a point as the decimal separator.
 */
#include <gtest/gtest.h>

#include <string>

#include "support/german_locale.h"
#include "velk/vandrel/math/geometry2d/map.h"
#include "xml_helpers.h"

namespace {

using velk::vandrel::math::geometry2d::toXml;

constexpr const char* kMap =
    R"(<Map id="3"><Workspace><Rect x0="-0.5" y0="0" x1="4000.25" y1="3000"/></Workspace>)"
    R"(<Objects><Vandrel id="0" x="1234.5678" y="-20.75" theta="1.5707964"/>)"
    R"(<Puck id="7" x="0.125" y="1e3"/></Objects></Map>)";

// Parses the sample map and prints it again. The expected output keeps at most six significant
// digits, so 1234.5678 becomes 1234.57 and 1e3 becomes 1000.
std::string roundTrip() {
    return map_test::print(toXml(*map_test::readMap(kMap)));
}

TEST_F(GermanLocale, MapReadsAndWritesAsUnderTheClassicLocale) {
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
