// Observers that misbehave as real ones do while they restart: one that drops the link,
// refuses reconnects until the device's reconnect wait runs out and then accepts and closes
// every connection; one that accepts the device's link and drops it at once. Whatever the
// timing, the device ends in a state the host is told about, and it can be disconnected
// and destroyed.

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "linked_device.h"
#include "support/flapping_observer.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using Behaviour = FlappingObserver::Behaviour;
using plugin::simulation::Variant;

const std::string LostLine = "log: Lost connection to observerd! Waiting for reconnect.";

// A device linked to a flapping observer, waiting `timeoutSeconds` for a lost link.
class FlappingLink {
  public:
    FlappingLink(Behaviour behaviour, int timeoutSeconds) : observer_(behaviour) {
        device_.setConfig("ZezovizorCommandPort", Variant(int(observer_.port())));
        device_.setConfig("StatusReceiverPort", Variant(int(statusReceiver_.port())));
        device_.setConfig("ZezovizorReconnectTimeout", Variant(timeoutSeconds));
    }

    FlappingObserver& observer() { return observer_; }
    DeviceRig& device() { return device_; }
    LineRecorder& output() { return device_.output(); }
    std::string observerAddress() const {
        return "127.0.0.1:" + std::to_string(observer_.port());
    }

  private:
    FlappingObserver observer_;
    DatagramPeer statusReceiver_;
    DeviceRig device_ = DeviceRig::Builder().loopbackPorts().build();
};

// The lines of `lines` that begin with one of `prefixes`, in order.
std::vector<std::string> only(const std::vector<std::string>& lines,
                              const std::vector<std::string>& prefixes) {
    std::vector<std::string> kept;
    for (const auto& line : lines)
        if (std::any_of(prefixes.begin(), prefixes.end(),
                        [&](const auto& prefix) { return line.rfind(prefix, 0) == 0; }))
            kept.push_back(line);
    return kept;
}

}  // namespace

// The observer comes back as an accept-and-close storm just as the 1 s wait runs out: a
// little before in some runs, a little after in others. Each run ends disconnected, told
// to the host within the timeout plus 1 s of the loss, and the host's own disconnect and
// the device's destruction return.
TEST(FlappingObserver, ComingBackAsTheReconnectWaitRunsOutNeverHangsTheDevice) {
    for (int run = 0; run < 20; ++run) {
        SCOPED_TRACE("run " + std::to_string(run));
        FlappingLink link(Behaviour::Keep, 1);
        link.device().host().connect();
        ASSERT_TRUE(link.output().waitForLines("event: connected"));

        link.observer().setBehaviour(Behaviour::Refuse);
        ASSERT_TRUE(link.output().waitForLines(LostLine));
        const auto lost = Clock::now();
        std::this_thread::sleep_for(700ms + run * 30ms);  // the observer's restart
        link.observer().setBehaviour(Behaviour::AcceptAndClose);

        ASSERT_TRUE(link.output().waitForLines("event: disconnected", 1, 5s));
        EXPECT_LT(Clock::now() - lost, 2s);
        EXPECT_EQ(link.output().linesStartingWith("log: Disconnected from observerd").size(), 1u);
        EXPECT_FALSE(link.device().device().isConnected());

        const auto before = Clock::now();
        link.device().device().disconnectDevice();
        EXPECT_LT(Clock::now() - before, 2s);
    }
}

struct DroppingObserver {
    const char* name;
    bool goesAwayAfterTheFirstLink;
};

class DroppedFirstLink : public ::testing::TestWithParam<DroppingObserver> {};

// An observer that drops the device's link at once: the host hears the link come up, break
// and, once the wait has run out, the device disconnect, as for any link that broke. The
// device never storms the observer, and stops trying once disconnected.
TEST_P(DroppedFirstLink, IsAnnouncedLostAndEndsDisconnectedWithinTheTimeout) {
    constexpr int TimeoutSeconds = 2;
    FlappingLink link(Behaviour::AcceptAndClose, TimeoutSeconds);
    link.device().host().connect();
    ASSERT_TRUE(waitFor([&] { return !link.observer().acceptedAt().empty(); }));
    const auto firstLink = link.observer().acceptedAt().front();
    if (GetParam().goesAwayAfterTheFirstLink) link.observer().setBehaviour(Behaviour::Refuse);

    ASSERT_TRUE(link.output().waitForLines("event: disconnected", 1, 6s));
    EXPECT_LT(Clock::now() - firstLink, std::chrono::seconds(TimeoutSeconds + 1));
    const auto told = only(link.output().lines(), {"log: Connected", "log: Lost", "log: Dis",
                                                   "event: "});
    ASSERT_GE(told.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(told.begin(), told.begin() + 3),
              (std::vector<std::string>{"log: Connected to observerd: " + link.observerAddress(),
                                        "event: connected", LostLine}));
    EXPECT_EQ(std::vector<std::string>(told.end() - 2, told.end()),
              (std::vector<std::string>{"log: Disconnected from observerd",
                                        "event: disconnected"}));
    EXPECT_FALSE(link.device().device().isConnected());

    const auto accepted = link.observer().acceptedAt();
    for (std::size_t i = 1; i < accepted.size(); ++i)
        EXPECT_GE(accepted[i] - accepted[i - 1], 380ms) << "connection " << i + 1;
    // The device must stay away for a while: nothing is awaited.
    std::this_thread::sleep_for(500ms);
    EXPECT_EQ(link.observer().acceptedAt().size(), accepted.size())
        << "a disconnected device stops trying";
}

INSTANTIATE_TEST_SUITE_P(Observers, DroppedFirstLink,
                         ::testing::Values(DroppingObserver{"DroppingEveryLink", false},
                                           DroppingObserver{"GoneAfterTheFirstLink", true}),
                         [](const auto& info) { return std::string(info.param.name); });

using ObserverRelink = LinkedDevice;

// The observer must not offer a robot that a terminal holds to anyone else.
TEST_F(ObserverRelink, ALinkThatComesBackWhileATerminalHoldsTheRobotAnnouncesItTaken) {
    PeerSocket terminal = acquireRobot();
    link_->drop();
    auto again = observer_.accept();
    ASSERT_TRUE(again) << "the device links again";
    const auto announced = nextAnnouncement(*again);
    ASSERT_TRUE(announced);
    EXPECT_EQ(announced->available, "0");
}
