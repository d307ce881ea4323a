#pragma once
// LinkState: the device's link flags as the host sees them ("connected",
// "terminal_connected", and whether the device counts as connected), with what decides
// them: whether connectDevice() has opened the servers, when the observer link last came
// up, and where a reconnect wait under way ends. The flags change together, so they are
// one published group.
//
// Threads: the host thread (connect, disconnect, the cycle), the event thread (the link
// events) and the command server's worker (terminals coming and going) call it. Every
// operation takes the group's mutex for its short run and never blocks otherwise; no
// other lock is taken under it.
// Ownership: a plain member of the device; it holds values only.

#include <chrono>
#include <optional>

#include "plugin/simulation/data_callback.h"
#include "published.h"

namespace tavrin::device {

class LinkState {
  public:
    using Clock = std::chrono::steady_clock;

    // connectDevice() opened the servers (true), or a connect or disconnect began
    // (false). Either way, a later reconnect wait begins afresh.
    void setReady(bool ready);
    // Sets the device and observer flags together, as a connect fails or a disconnect ends.
    void setConnected(bool deviceConnected, bool observerConnected);
    // Announces the observer link at `now`. False, changing nothing, for a connect still
    // opening its servers or abandoned, a disconnected device, or a link announced already.
    bool announceUp(Clock::time_point now);

    // What a lost observer link means for the reconnect wait.
    struct Loss {
        // The deadline of the wait that a brief link interrupted; that wait goes on to it.
        // None after a link that held: a new wait begins.
        std::optional<Clock::time_point> carriedDeadline;
    };
    // The observer link broke at `now`. None, changing nothing, when the device is not
    // connected (its own disconnect, a failed connect) or the loss was handled already.
    std::optional<Loss> loseObserver(Clock::time_point now);
    // Where the reconnect wait under way ends; kept across links too brief to count.
    void setReconnectDeadline(Clock::time_point deadline);
    // Whether the device is still connected and the observer link still down: the state
    // in which a reconnect wait that runs out disconnects.
    bool awaitingObserver() const;

    void setTerminalConnected(bool connected);
    bool terminalConnected() const;
    bool deviceConnected() const;

    // The next cycle writes the flags, changed or not.
    void markChanged() { flags_.markChanged(); }
    // Writes "connected" (the observer link) and "terminal_connected" when they changed.
    void publish(plugin::simulation::DataCallback& variables);

  private:
    struct Flags {
        bool ready = false;  // connectDevice() opened the servers; cleared by a disconnect
        bool deviceConnected = false;
        bool observerConnected = false;
        bool terminalConnected = false;
        Clock::time_point upSince;  // when the observer link was last announced
        std::optional<Clock::time_point> reconnectDeadline;
    };
    Published<Flags> flags_;
};

}  // namespace tavrin::device
