// The units that forward device inputs: each device write reaches the program exactly
// once, told by the value's id, whether or not the value changed; reset forgets what went
// out, except that a value carrying the null id never goes out again.

#include <gtest/gtest.h>

#include <algorithm>

#include "unit_bench.h"

using namespace units_test;

namespace {

// One forwarded input and when the device writes it: 'x' marks a cycle with a write, '.'
// one without. Every script starts with a write.
struct Forwarded {
    std::string deviceInput;
    std::string unitOutput;
    std::string writes;
};

struct ForwardingCase {
    std::string unit;
    std::vector<Forwarded> forwarded;
};

std::ostream& operator<<(std::ostream& out, const ForwardingCase& c) {
    return out << c.unit;
}

const std::vector<ForwardingCase> ForwardingUnits = {
    // "connected" is written once and then left alone for many cycles.
    {"Connection Status",
     {{"connected", "connected", "x......"},
      {"terminal_connected", "terminal_connected", "xx.x.xx"}}},
    // All five commands written in one cycle all go out in the next step.
    {"Command",
     {{"acquireRobot", "acquireRobot", "x..x..."},
      {"releaseRobot", "releaseRobot", "x...x.."},
      {"drivePath", "drivePath", "xxxxx.."},
      {"objectFetch", "objectFetch", "x.x.x.x"},
      {"stop", "stop", "x.....x"}}},
    {"Fix Poses",
     {{"startpose", "startpose", "x..x..x"},
      {"balltarget", "balltarget", "x......"},
      {"garagepose", "garagepose", "xx....x"}}},
    // The device writes the pose every cycle, so it goes out every step; renamed.
    {"Pose Reader",
     {{"pose_i", "pose", "xxxxxxx"},
      {"odometry_initialized", "initialized", "x......"},
      {"odometry_correction_timer", "timer", "xxx.x.x"}}},
    {"Map",
     {{"workspaceulx", "workspaceulx", "x......"},
      {"workspaceuly", "workspaceuly", "x.x...."},
      {"workspacelrx", "workspacelrx", "x..x..."},
      {"workspacelry", "workspacelry", "x...x.."},
      {"ballvisible", "ballvisible", "xxxxxxx"},
      {"ballpose", "ballpose", "x.x.x.x"},
      {"drehteilpose", "drehteilpose", "xx....x"},
      {"drehteilradius", "drehteilradius", "x.....x"}}},
};

class ForwardingUnit : public ::testing::TestWithParam<ForwardingCase>, protected UnitBench {};

}  // namespace

TEST_P(ForwardingUnit, ForwardsEachDeviceWriteOnceEvenOfAnEqualValue) {
    const ForwardingCase& c = GetParam();
    auto unit = bind(c.unit);
    const std::size_t cycles = c.forwarded.front().writes.size();

    for (std::size_t cycle = 0; cycle < cycles; ++cycle) {
        for (const Forwarded& f : c.forwarded)
            if (f.writes[cycle] == 'x') device_.rewriteInput(f.deviceInput);
        unit->step();

        for (const Forwarded& f : c.forwarded) {
            const auto written = static_cast<std::uint64_t>(
                std::count(f.writes.begin(), f.writes.begin() + cycle + 1, 'x'));
            EXPECT_EQ(unit->outputWrites(f.unitOutput), written)
                << f.deviceInput << " after cycle " << cycle;
            // The very value the device wrote, not a copy under a new id.
            EXPECT_EQ(unit->output(f.unitOutput).id(), device_.input(f.deviceInput).id())
                << f.deviceInput << " after cycle " << cycle;
        }
    }
}

TEST_P(ForwardingUnit, ResetForwardsAllAgainExceptAValueWithTheNullId) {
    const ForwardingCase& c = GetParam();
    auto unit = bind(c.unit);
    unit->step();

    // The device empties its first input: an empty value carries the null id. Being a
    // new write, it goes out once like any other.
    const Forwarded& emptied = c.forwarded.front();
    device_.writeInput(emptied.deviceInput, Variant());
    unit->step();
    ASSERT_EQ(unit->outputWrites(emptied.unitOutput), 2u);
    EXPECT_TRUE(unit->output(emptied.unitOutput).isEmpty());

    unit->reset();
    unit->step();
    EXPECT_EQ(unit->outputWrites(emptied.unitOutput), 2u) << "the null id goes out after reset";
    for (std::size_t i = 1; i < c.forwarded.size(); ++i)
        EXPECT_EQ(unit->outputWrites(c.forwarded[i].unitOutput), 2u)
            << c.forwarded[i].deviceInput << " must go out again after reset, unwritten";

    unit->step();
    for (const Forwarded& f : c.forwarded)
        EXPECT_EQ(unit->outputWrites(f.unitOutput), 2u) << f.deviceInput << " only once";
}

INSTANTIATE_TEST_SUITE_P(Units, ForwardingUnit, ::testing::ValuesIn(ForwardingUnits),
                         [](const auto& info) {
                             std::string name = info.param.unit;
                             name.erase(std::remove(name.begin(), name.end(), ' '), name.end());
                             return name;
                         });
