// Two hundred terminals connect to the command port at once, each asking for the robot,
// while one terminal holds it: the device still answers the owner promptly, the owner keeps
// the robot, and not one of the crowd gets an answer or the robot.

#include <gtest/gtest.h>
#include <poll.h>
#include <sys/socket.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/write.hpp>
#include <chrono>
#include <string>
#include <vector>

#include "linked_device.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

// Many terminals on one I/O context, so that each costs one descriptor only.
class Crowd {
  public:
    Crowd(std::uint16_t port, std::size_t size) {
        sockets_.reserve(size);
        for (std::size_t i = 0; i < size; ++i) {
            sockets_.emplace_back(io_);
            sockets_.back().connect({boost::asio::ip::address_v4::loopback(), port});
        }
    }

    void sendToAll(const std::string& bytes) {
        for (auto& socket : sockets_) boost::asio::write(socket, boost::asio::buffer(bytes));
    }
    // How many received any byte within `timeout`; a connection closed without a word
    // counts as unanswered.
    std::size_t answered(std::chrono::milliseconds timeout) {
        std::vector<pollfd> descriptors;
        for (auto& socket : sockets_) descriptors.push_back({socket.native_handle(), POLLIN, 0});
        ::poll(descriptors.data(), descriptors.size(), static_cast<int>(timeout.count()));
        std::size_t count = 0;
        for (const auto& descriptor : descriptors) {
            char byte;
            if ((descriptor.revents & POLLIN) &&
                ::recv(descriptor.fd, &byte, 1, MSG_PEEK | MSG_DONTWAIT) > 0)
                ++count;
        }
        return count;
    }

  private:
    boost::asio::io_context io_;
    std::vector<boost::asio::ip::tcp::socket> sockets_;
};

using TerminalCrowd = LinkedDevice;

}  // namespace

TEST_F(TerminalCrowd, TheOwnerIsAnsweredAndKeepsTheRobotWhileTwoHundredMoreAskForIt) {
    PeerSocket owner = acquireRobot();
    const auto taken = nextAnnouncement(*link_);
    ASSERT_TRUE(taken);
    ASSERT_EQ(taken->available, "0");

    Crowd crowd(commandPort_, 200);
    crowd.sendToAll(command(5, R"(<AquireVandrel terminalId="2" />)"));
    const auto asked = Clock::now();
    owner.send(keepAlive(6));
    EXPECT_EQ(owner.receive(End, 2s), okReply(6));
    EXPECT_LT(Clock::now() - asked, 2s);

    EXPECT_EQ(crowd.answered(300ms), 0u);
    EXPECT_TRUE(cycleUntil("terminal_connected", Variant(true)));
    EXPECT_EQ(linesStartingWith("log: Terminal id is"), 1u);
    EXPECT_EQ(linesStartingWith("log: Terminal 127.0.0.1 connected"), 1u);
    EXPECT_EQ(linesStartingWith("log: Terminal 127.0.0.1 disconnected"), 0u);
    EXPECT_EQ(link_->receive(End, 100ms), "") << "the observer hears of no robot set free";
}
