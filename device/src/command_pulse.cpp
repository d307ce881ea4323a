/*
 * request() loads pulseCount_ with 5; each next() then counts down: 5 to 1 set the code's input
 * true, 0 writes all five false, -1 writes nothing.
 */
#include "command_pulse.h"

void CommandPulse::request(int code) {
    std::lock_guard<std::mutex> lock(mutex_);
    pulseCount_ = PulseCycles;
    commandCode_ = code;
}

void CommandPulse::restart() {
    request(NoCommand);
}

std::optional<CommandPulse::Inputs> CommandPulse::next() {
    std::lock_guard<std::mutex> lock(mutex_);
    if (pulseCount_ < 0) return std::nullopt;
    Inputs inputs{};
    if (pulseCount_ > 0) {
        for (std::size_t i = 0; i < inputs.size(); ++i)
            inputs[i] = commandCode_ == static_cast<int>(i);
    }
    --pulseCount_;
    return inputs;
}
