#pragma once
// CommandPulse: how a terminal command reaches the host program. A command makes its
// input true for five cycles, long enough for a program that samples its units slowly to
// see it; the sixth cycle writes all five inputs false, so the next command starts from a
// clean edge; after that nothing is written until the next command.
//
// Threads: the command server's worker requests commands; the host thread calls
// restart() and next() once per cycle. Every operation takes the pulse's own mutex for
// its whole, short run and never blocks otherwise.
// Ownership: a plain member of the device; it holds values only.

#include <array>
#include <mutex>
#include <optional>

#include "tavrin/vocabulary/device_variables.h"

class CommandPulse {
  public:
    // Command codes, one per input in Inputs order; NoCommand pulses none of them.
    static constexpr int AcquireRobot = 0;
    static constexpr int ReleaseRobot = 1;
    static constexpr int DrivePath = 2;
    static constexpr int ObjectFetch = 3;
    static constexpr int Stop = 4;
    static constexpr int NoCommand = 5;

    // The five command inputs, in the order they are written.
    static constexpr std::array<const char*, 5> InputNames = {
        tavrin::vocabulary::input::AcquireRobot, tavrin::vocabulary::input::ReleaseRobot,
        tavrin::vocabulary::input::DrivePath, tavrin::vocabulary::input::ObjectFetch,
        tavrin::vocabulary::input::Stop};
    using Inputs = std::array<bool, 5>;

    CommandPulse() = default;
    CommandPulse(const CommandPulse&) = delete;
    CommandPulse& operator=(const CommandPulse&) = delete;

    // Starts the pulse of `code`, replacing a pulse under way.
    void request(int code);
    // For the start of a program run: all five inputs false for six cycles, so that the
    // program sees a defined value on each of them from its first cycle.
    void restart();
    // The values to write this cycle, in InputNames order, or nothing to write.
    std::optional<Inputs> next();

  private:
    static constexpr int PulseCycles = 5;

    std::mutex mutex_;  // guards both below
    int commandCode_ = NoCommand;
    // Cycles left with the code's input true; 0: the all-false cycle is due; -1: idle.
    int pulseCount_ = 0;
};
