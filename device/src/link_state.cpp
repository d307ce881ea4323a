/*
 * Holds the link's flags in flags_, changed only through update() and read through value().
 * announceUp() accepts the observer only when ready and not already up, and records the time.
 * loseObserver() reports a loss only from a link that was up. publish() writes the observer and
 * terminal flags to the host inputs when takeIfChanged() yields them.
 */
#include "link_state.h"

#include "host_inputs.h"
#include "tavrin/vocabulary/device_variables.h"

namespace tavrin::device {

namespace {
// A link that breaks within this time of coming up did not really come back: an observer
// that accepts and drops every connection must not keep the reconnect wait from ending.
constexpr std::chrono::seconds BriefLink{1};
}  // namespace

void LinkState::setReady(bool ready) {
    flags_.update([ready](Flags& flags) {
        flags.ready = ready;
        // A change of readiness drops any deadline, so the next loss starts a fresh wait.
        flags.reconnectDeadline.reset();
        return false;
    });
}

void LinkState::setConnected(bool deviceConnected, bool observerConnected) {
    flags_.update([=](Flags& flags) {
        flags.deviceConnected = deviceConnected;
        flags.observerConnected = observerConnected;
        return true;
    });
}

bool LinkState::announceUp(Clock::time_point now) {
    return flags_.update([now](Flags& flags) {
        // A repeated linkUp() while already up returns false, and linkUp() then does nothing.
        if (!flags.ready || flags.observerConnected) return false;
        flags.deviceConnected = true;
        flags.observerConnected = true;
        flags.upSince = now;
        return true;
    });
}

std::optional<LinkState::Loss> LinkState::loseObserver(Clock::time_point now) {
    std::optional<Loss> loss;
    flags_.update([&](Flags& flags) {
        // A second loss without a link up in between reports nothing.
        if (!flags.deviceConnected || !flags.observerConnected) return false;
        flags.observerConnected = false;
        // Link up at 10.0 s and lost at 10.4 s: under BriefLink the old deadline is carried on.
        // Lost at 11.5 s: it is reset, and linkLost() sets a fresh one.
        if (now - flags.upSince >= BriefLink) flags.reconnectDeadline.reset();
        loss = Loss{flags.reconnectDeadline};
        return true;
    });
    return loss;
}

void LinkState::setReconnectDeadline(Clock::time_point deadline) {
    flags_.update([deadline](Flags& flags) {
        flags.reconnectDeadline = deadline;
        return false;
    });
}

bool LinkState::awaitingObserver() const {
    const Flags flags = flags_.value();
    // True between a loss and either the link's return or the disconnect of the device.
    return flags.deviceConnected && !flags.observerConnected;
}

void LinkState::setTerminalConnected(bool connected) {
    flags_.update([connected](Flags& flags) {
        flags.terminalConnected = connected;
        return true;
    });
}

bool LinkState::terminalConnected() const {
    return flags_.value().terminalConnected;
}

bool LinkState::deviceConnected() const {
    return flags_.value().deviceConnected;
}

void LinkState::publish(plugin::simulation::DataCallback& variables) {
    using velk::core::variant::Variant;
    namespace input = tavrin::vocabulary::input;
    if (const auto flags = flags_.takeIfChanged())
        writeInputs(variables, {{input::Connected, Variant(flags->observerConnected)},
                                {input::TerminalConnected, Variant(flags->terminalConnected)}});
}

}  // namespace tavrin::device
