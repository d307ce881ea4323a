// The command pulse the host program sees: five cycles true, one all-false cycle, then
// silence; a new command starting over; and the run start's six all-false cycles.

#include "command_pulse.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace {

using Inputs = CommandPulse::Inputs;
using Cycle = std::optional<Inputs>;

// A cycle in which next() writes every input false; Nothing below is a cycle in which it writes
// nothing at all, and the tests keep the two apart.
const Cycle AllFalse = Inputs{};
const Cycle Nothing = std::nullopt;

// The inputs with only the given code set and every other input false.
Cycle only(int code) {
    Inputs inputs{};
    inputs.at(static_cast<std::size_t>(code)) = true;
    return inputs;
}

// Calls next() the given number of times and keeps each result in order, so a test compares the
// whole sequence of cycles at once.
std::vector<Cycle> run(CommandPulse& pulse, int cycles) {
    std::vector<Cycle> written;
    for (int i = 0; i < cycles; ++i) written.push_back(pulse.next());
    return written;
}

std::vector<Cycle> repeated(const Cycle& cycle, int count) {
    return std::vector<Cycle>(static_cast<std::size_t>(count), cycle);
}

// Joins two expected sequences, so each reads as segments such as five true, one all-false, two
// nothing.
std::vector<Cycle> operator+(std::vector<Cycle> a, const std::vector<Cycle>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

TEST(CommandPulse, InputsAreWrittenInTheProgramsOrder) {
    EXPECT_STREQ(CommandPulse::InputNames[CommandPulse::AcquireRobot], "acquireRobot");
    EXPECT_STREQ(CommandPulse::InputNames[CommandPulse::ReleaseRobot], "releaseRobot");
    EXPECT_STREQ(CommandPulse::InputNames[CommandPulse::DrivePath], "drivePath");
    EXPECT_STREQ(CommandPulse::InputNames[CommandPulse::ObjectFetch], "objectFetch");
    EXPECT_STREQ(CommandPulse::InputNames[CommandPulse::Stop], "stop");
}

TEST(CommandPulse, ACommandIsTrueForFiveCyclesThenAllFalseOnceThenNothing) {
    // Visits every integer from AcquireRobot to Stop, so it relies on the codes being consecutive.
    for (int code = CommandPulse::AcquireRobot; code <= CommandPulse::Stop; ++code) {
        SCOPED_TRACE(CommandPulse::InputNames[static_cast<std::size_t>(code)]);
        CommandPulse pulse;
        run(pulse, 2);  // past the all-false cycle of a fresh pulse
        pulse.request(code);
        EXPECT_EQ(run(pulse, 8),
                  repeated(only(code), 5) + repeated(AllFalse, 1) + repeated(Nothing, 2));
    }
}

TEST(CommandPulse, ANewRequestStartsTheCountOver) {
    const std::vector<std::pair<const char*, int>> cyclesBefore = {
        {"during the pulse", 2},
        {"when its all-false cycle is due", 5},
        {"when idle", 8},
    };
    // In every case the next seven cycles start with a full five of the new code: neither the old
    // pulse's remaining true cycles nor its pending all-false cycle appear.
    for (const auto& before : cyclesBefore) {
        SCOPED_TRACE(before.first);
        CommandPulse pulse;
        pulse.request(CommandPulse::ObjectFetch);
        run(pulse, before.second);
        pulse.request(CommandPulse::DrivePath);
        EXPECT_EQ(run(pulse, 7), repeated(only(CommandPulse::DrivePath), 5) +
                                     repeated(AllFalse, 1) + repeated(Nothing, 1));
    }
}

TEST(CommandPulse, ARunStartWritesAllFalseForSixCycles) {
    CommandPulse pulse;
    pulse.request(CommandPulse::Stop);
    run(pulse, 2);
    // Restarting in the middle of a Stop pulse drops its remaining true cycles; six all-false
    // cycles follow instead.
    pulse.restart();
    EXPECT_EQ(run(pulse, 7), repeated(AllFalse, 6) + repeated(Nothing, 1));
}

TEST(CommandPulse, AFreshPulseWritesAllFalseOnce) {
    CommandPulse pulse;
    EXPECT_EQ(run(pulse, 3), repeated(AllFalse, 1) + repeated(Nothing, 2));
}

}  // namespace
