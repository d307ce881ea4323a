// Reading and writing a typical world map: the workspace, three robots, twenty pucks, the
// turned part, five zones and one information item. Reading should cost at most 1.5 times
// a bare TinyXML parse of the same text; ReadVersusBareParse reports that ratio.

#include <benchmark/benchmark.h>
#include <tinyxml.h>

#include <chrono>
#include <string>

#include "velk/core/xml_text.h"
#include "velk/vandrel/map/drehteil.h"
#include "velk/vandrel/map/object_readers.h"
#include "velk/vandrel/map/puck.h"
#include "velk/vandrel/map/ulo_rect.h"
#include "velk/vandrel/map/vandrel.h"
#include "velk/vandrel/math/geometry2d/map.h"

namespace {

namespace geometry2d = velk::vandrel::math::geometry2d;
namespace kinds = velk::vandrel::map;

// Each placed object gets only an id and a position; everything else stays as the default
// constructor of Kind leaves it.
template <class Kind>
void place(geometry2d::Map& map, int id, float x, float y) {
    auto object = boost::make_shared<Kind>();
    object->setId(id);
    object->setPosition({x, y});
    map.addObject(object);
}

// Ids never collide: robots take 0 to 2, pucks 3 to 22, the turned part 101 and the zones 200 to
// 204.
geometry2d::MapPtr typicalMap() {
    auto map = boost::make_shared<geometry2d::Map>();
    map->setId(4711);
    map->setWorkspace(geometry2d::Rectangle({0, 0}, {4000.5f, 3000.25f}));
    // Robots stand 1000 apart, at x 512.125, 1512.125 and 2512.125, with headings 0, 0.785398 and
    // 1.570796.
    for (int robot = 0; robot < 3; ++robot) {
        auto vandrel = boost::make_shared<kinds::Vandrel>(
            velk::math::Vector2f(512.125f + 1000 * robot, 733.3333f), 0.785398f * robot);
        vandrel->setId(robot);
        map->addObject(vandrel);
    }
    // Pucks run along a diagonal inside the workspace; puck 19 (id 22) lands at x = 150.37 * 19 +
    // 61.2 = 2918.23 and y = 2911.71 - 97.13 * 19 = 1066.24.
    for (int puck = 0; puck < 20; ++puck) {
        place<kinds::Puck>(*map, 3 + puck, 150.37f * puck + 61.2f, 2911.71f - 97.13f * puck);
    }
    place<kinds::Drehteil>(*map, 101, 2001.5f, 1499.75f);
    // Zones are 400.75 wide and step 800.5 to the right; zone 4 spans x 3202 to 3602.75 and y
    // 10.25 to 310.5.
    for (int zone = 0; zone < 5; ++zone) {
        auto ulo = boost::make_shared<kinds::UloRect>();
        ulo->setId(200 + zone);
        ulo->setCorners({800.5f * zone, 10.25f}, {800.5f * zone + 400.75f, 310.5f});
        map->addObject(ulo);
    }
    auto information = boost::make_shared<geometry2d::MapInfoGeneric>();
    information->set("camera", "ceiling-1");
    map->setInformation("Information", information);
    return map;
}

// Stream printing leaves out TinyXML's indentation and line breaks, so the text is one line with
// no whitespace between elements.
std::string print(const TiXmlElement& element) {
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    element.Accept(&printer);
    return printer.Str();
}

// Built once on the first call, so every benchmark times the same text and none pays for building
// or printing the map in its loop.
const std::string& typicalText() {
    static const std::string text = print(*geometry2d::toXml(*typicalMap()));
    return text;
}

// Returns null when the text does not parse, before the root element is touched; the read time
// therefore includes a full parse of its own.
geometry2d::MapPtr readMap(const std::string& text) {
    TiXmlDocument document;
    if (!velk::core::xml::parse(document, text)) return nullptr;
    return geometry2d::Map::fromXml(*document.RootElement());
}

void BM_BareParse(benchmark::State& state) {
    const std::string& text = typicalText();
    for (auto _ : state) {
        TiXmlDocument document;
        benchmark::DoNotOptimize(velk::core::xml::parse(document, text));
    }
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("maps/s; " + std::to_string(text.size()) + " bytes");
}
BENCHMARK(BM_BareParse);

void BM_ReadMap(benchmark::State& state) {
    // Registered before the loop, so its cost stays out of the figures.
    kinds::registerObjectReaders();
    const std::string& text = typicalText();
    for (auto _ : state) benchmark::DoNotOptimize(readMap(text));
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("maps/s");
}
BENCHMARK(BM_ReadMap);

void BM_WriteMap(benchmark::State& state) {
    const auto map = typicalMap();
    // Each iteration converts the map to elements and prints them, so the write figure covers both
    // steps.
    for (auto _ : state) benchmark::DoNotOptimize(print(*geometry2d::toXml(*map)));
    state.SetItemsProcessed(state.iterations());
    state.SetLabel("maps/s");
}
BENCHMARK(BM_WriteMap);

// Times a bare parse and a full read alternately, so that both see the same machine load,
// and reports both in microseconds and read time / parse time.
void BM_ReadVersusBareParse(benchmark::State& state) {
    using Clock = std::chrono::steady_clock;
    kinds::registerObjectReaders();
    const std::string& text = typicalText();
    Clock::duration parsing{};
    Clock::duration reading{};
    for (auto _ : state) {
        const auto start = Clock::now();
        {
            TiXmlDocument document;
            // The document is destroyed inside the block, before the next timestamp, so its
            // teardown counts as parse time, just as the document of readMap is destroyed within
            // the read time.
            benchmark::DoNotOptimize(velk::core::xml::parse(document, text));
        }
        const auto parsed = Clock::now();
        benchmark::DoNotOptimize(readMap(text));
        const auto read = Clock::now();
        parsing += parsed - start;
        reading += read - parsed;
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["read_us"] =
        std::chrono::duration<double, std::micro>(reading).count() / iterations;
    state.counters["parse_us"] =
        std::chrono::duration<double, std::micro>(parsing).count() / iterations;
    // Totals over totals equal the ratio of the averages, since both divide by the same count; 300
    // us read over 200 us parse gives 1.5, the limit.
    state.counters["read_per_parse"] = std::chrono::duration<double>(reading).count() /
                                       std::chrono::duration<double>(parsing).count();
}
BENCHMARK(BM_ReadVersusBareParse);

}  // namespace
