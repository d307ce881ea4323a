// The observer link's events, on the event-queue thread: what the host and the observer
// hear as the link comes up, breaks, stays away too long or cannot be made.

#include "tavrin/vocabulary/device_variables.h"
#include "tavrin_forum.h"
#include "velk/core/time.h"

namespace {
// How long a failed connect waits before the host hears that the device is disconnected.
constexpr unsigned long ConnectFailedDelayMs = 100;
}  // namespace

void TavrinForum::linkUp() {
    if (!linkState_.announceUp(tavrin::device::LinkState::Clock::now())) return;
    observer_.stopReconnectWait();
    logMessage("Connected to observerd: " + observer_.observerAddress());
    connected();
    observer_.sendRobotStatus(terminal_.robotFree());
    // A link that broke before the servers were open reported its loss while nothing was
    // announced yet: the host learns of it now, and the wait for the link begins.
    if (!observer_.sessionConnected()) linkLost();
}

void TavrinForum::linkLost() {
    const auto now = tavrin::device::LinkState::Clock::now();
    const auto loss = linkState_.loseObserver(now);
    if (!loss) return;
    {
        std::lock_guard<std::mutex> lock(disconnectMutex_);
        if (disconnecting_) return;
    }
    const int timeoutSeconds =
        readConfigVariable(tavrin::vocabulary::config::ZezovizorReconnectTimeout).toInt();
    if (timeoutSeconds > 0) {
        const auto deadline =
            loss->carriedDeadline.value_or(now + std::chrono::seconds(timeoutSeconds));
        linkState_.setReconnectDeadline(deadline);
        observer_.startReconnectWait(deadline);
    }
    logMessage("Lost connection to observerd! Waiting for reconnect.");
}

void TavrinForum::reconnectWaitOver() {
    // The link came back just as the wait ran out, or the device disconnected anyway.
    if (!linkState_.awaitingObserver()) return;
    disconnectDevice();
}

void TavrinForum::connectFailed() {
    velk::core::msleep(ConnectFailedDelayMs);
    disconnected();
}
