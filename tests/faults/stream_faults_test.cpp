// Bytes that reach the device's TCP links in awkward pieces: one byte per read, a
// terminator split across two reads, a frame over the 256 KiB limit. On the command port,
// from the terminal that holds the robot, the next command is still answered and the
// terminal keeps the robot; on the observer link the next message is still read and the link
// stays up. An oversize frame is dropped with the one log line the framing promises.

#include <gtest/gtest.h>

#include <chrono>
#include <ostream>
#include <string>
#include <thread>

#include "linked_device.h"
#include "support/log_capture.h"

namespace {

using namespace std::chrono_literals;

const std::string TooLongLine = "TCPSessionError: command too long";

// One way of delivering `probe`, a whole message, to the device.
struct StreamFault {
    const char* name;
    void (*send)(PeerSocket& peer, const std::string& probe, const LogCapture& log);
    std::size_t tooLongLines;  // TooLongLine in the host log
};
// Names the case in test listings rather than its bytes.
void PrintTo(const StreamFault& fault, std::ostream* out) {
    *out << fault.name;
}

void oneByteAtATime(PeerSocket& peer, const std::string& probe, const LogCapture&) {
    peer.setNoDelay();
    for (const char byte : probe) {
        peer.send(std::string(1, byte));
        // Long enough for the device to read each byte on its own.
        std::this_thread::sleep_for(1ms);
    }
}

void terminatorSplitAcrossReads(PeerSocket& peer, const std::string& probe, const LogCapture&) {
    peer.setNoDelay();
    const std::size_t split = probe.size() - std::string("END -->").size();
    peer.send(probe.substr(0, split));
    // Long enough for the device to read the first part before the rest arrives.
    std::this_thread::sleep_for(50ms);
    peer.send(probe.substr(split));
}

void frameOverTheLimit(PeerSocket& peer, const std::string& probe, const LogCapture& log) {
    // Far enough over the limit that the rest of the frame arrives after the device dropped
    // what it held: that rest must not swallow the next message.
    peer.send(command(0, R"(<KeepAlive note=")" + std::string(300000, 'x') + R"(" />)"));
    EXPECT_TRUE(waitFor([&] { return !log.linesWith(TooLongLine).empty(); }));
    peer.send(probe);
}

const auto StreamFaults = ::testing::Values(
    StreamFault{"OneByteAtATime", oneByteAtATime, 0},
    StreamFault{"TerminatorSplitAcrossReads", terminatorSplitAcrossReads, 0},
    StreamFault{"FrameOverTheLimit", frameOverTheLimit, 1});

std::string faultName(const ::testing::TestParamInfo<StreamFault>& info) {
    return info.param.name;
}

class FaultyStream : public LinkedDevice, public ::testing::WithParamInterface<StreamFault> {
  protected:
    LogCapture log_;
};

using CommandPortStream = FaultyStream;
using ObserverLinkStream = FaultyStream;

}  // namespace

TEST_P(CommandPortStream, TheNextCommandIsAnsweredAndTheTerminalKeepsTheRobot) {
    PeerSocket owner = acquireRobot();

    GetParam().send(owner, keepAlive(2), log_);

    EXPECT_EQ(owner.receive(End), okReply(2));
    EXPECT_EQ(log_.linesWith(TooLongLine).size(), GetParam().tooLongLines);
    EXPECT_TRUE(cycleUntil("terminal_connected", Variant(true)));
    EXPECT_EQ(linesStartingWith("log: Terminal 127.0.0.1 disconnected"), 0u);
}

INSTANTIATE_TEST_SUITE_P(Faults, CommandPortStream, StreamFaults, faultName);

TEST_P(ObserverLinkStream, TheNextMessageIsReadAndTheLinkStaysUp) {
    // The observer gives the device no commands: it reads this one and logs it as invalid,
    // which shows that it was read whole.
    GetParam().send(*link_, command(7, "<KeepAlive />"), log_);

    EXPECT_TRUE(waitFor([&] { return !log_.linesWith(R"(<Command id="7">)").empty(); }));
    EXPECT_EQ(log_.linesWith(TooLongLine).size(), GetParam().tooLongLines);
    EXPECT_EQ(linesStartingWith("log: Lost connection"), 0u);
    // The link still carries the device's announcements.
    PeerSocket terminal = PeerSocket::connectTo(commandPort_);
    const auto taken = nextAnnouncement(*link_);
    ASSERT_TRUE(taken);
    EXPECT_EQ(taken->available, "0");
}

INSTANTIATE_TEST_SUITE_P(Faults, ObserverLinkStream, StreamFaults, faultName);
