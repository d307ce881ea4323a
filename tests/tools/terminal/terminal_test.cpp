/*
 * Runs runCommands in-process against a FakeCommandPort in each of its behaviours. For each run it
 * checks the framed messages the device receives and their order, the "sent:" and "reply:" lines
 * on stdout, the single stderr line on failure, the exit status, and that every failure ends
 * within a bounded time.
 */
#include "velk/terminal/terminal.h"

#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <chrono>
#include <sstream>
#include <string>
#include <vector>

#include "fake_command_port.h"
#include "velk/terminal/command_line.h"

namespace velk::terminal {
namespace {

using Behaviour = FakeCommandPort::Behaviour;
using Clock = std::chrono::steady_clock;

// One run's status, both output streams, and its wall-clock time.
struct Outcome {
    int status = -1;
    std::string out;
    std::string err;
    Clock::duration took{};
};

// The timeout defaults to 300 ms, which keeps the failure cases short. The port is appended after
// the other options and before the commands, since the grammar takes options only before commands.
Outcome runAgainst(std::uint16_t port, const std::vector<std::string>& commands,
                   std::vector<std::string> options = {"--timeout", "300"}) {
    options.insert(options.end(), {"--port", std::to_string(port)});
    options.insert(options.end(), commands.begin(), commands.end());
    std::ostringstream out, err;
    Outcome outcome;
    const auto start = Clock::now();
    outcome.status = runCommands(parseCommandLine(options), out, err);
    outcome.took = Clock::now() - start;
    outcome.out = out.str();
    outcome.err = err.str();
    return outcome;
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

TEST(Terminal, RunsEveryCommandInOrderInOneConnection) {
    FakeCommandPort device(Behaviour::Answer);
    const auto outcome = runAgainst(device.port(), {"acquire", "--id", "1", "drive", "100,200",
                                                    "300,400", "fetch", "stop", "release"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    // The commands before release get no answer, so a keepalive confirms them while the
    // connection still stands; release itself is confirmed by the device closing.
    const std::vector<std::string> expected = {
        R"(<Command id="1"><AquireVandrel terminalId="1" /></Command>)",
        R"(<Command id="2"><DrivePath><Polyline><Point x="100" y="200" /><Point x="300" y="400" /></Polyline></DrivePath></Command>)",
        R"(<Command id="3"><ObjectFetch /></Command>)",
        R"(<Command id="4"><Stop /></Command>)",
        R"(<Command id="5"><KeepAlive /></Command>)",
        R"(<Command id="6"><ReleaseVandrel /></Command>)",
    };
    EXPECT_EQ(device.received(), expected);
    // A line per command sent and per reply, in the order they happened.
    std::string lines;
    for (std::size_t at = 0; at < expected.size(); ++at) {
        lines += "sent: " + expected[at] + "\n";
        // Indexes 0 and 4 are the acquire and the inserted keepalive, the only messages that get a
        // reply.
        if (at == 0 || at == 4) lines += "reply: ok\n";  // acquire, keepalive
    }
    EXPECT_EQ(outcome.out, lines);
}

TEST(Terminal, ConfirmsOnlyWhatTheLastReplyDidNotCover) {
    FakeCommandPort device(Behaviour::Answer);
    // The user's keepalive reply confirms the drive before it, but not the stop after it. So a
    // KeepAlive with id 4 is added at the end, and the drive is not confirmed twice.
    const auto outcome = runAgainst(device.port(), {"drive", "1,2", "keepalive", "stop"});
    EXPECT_EQ(outcome.status, 0) << outcome.err;
    const std::vector<std::string> expected = {
        R"(<Command id="1"><DrivePath><Polyline><Point x="1" y="2" /></Polyline></DrivePath></Command>)",
        R"(<Command id="2"><KeepAlive /></Command>)",
        R"(<Command id="3"><Stop /></Command>)",
        R"(<Command id="4"><KeepAlive /></Command>)",
    };
    EXPECT_EQ(device.received(), expected);
}

struct Failure {
    const char* name;
    Behaviour behaviour;
    std::vector<std::string> commands;
    std::string message;  // part of the one line on stderr
    std::string printed;  // part of stdout
};

TEST(Terminal, FailsWithOneLineWhenACommandDoesNotGoThrough) {
    // Each failure is one way the device lets a command fail: an Error reply, a closed connection,
    // silence, or bytes that are not XML.
    const Failure failures[] = {
        {"error reply",
         Behaviour::Refuse,
         {"acquire", "--id", "2", "drive", "1,2"},
         "the device refused 'acquire --id 2': Vandrel not available",
         "reply: Error Vandrel not available\n"},
        {"turned away before a reply",
         Behaviour::CloseAtOnce,
         {"acquire", "--id", "1"},
         "connection closed by the device",
         ""},
        // Nothing is answered, yet the closed connection must not pass for success.
        {"turned away, no reply expected",
         Behaviour::CloseAtOnce,
         {"drive", "1,2", "stop"},
         "connection closed by the device",
         ""},
        {"never answers",
         Behaviour::Stall,
         {"keepalive"},
         "no reply to 'keepalive' within 300 ms",
         "sent: "},
        {"never confirms",
         Behaviour::Stall,
         {"fetch"},
         "no reply to 'keepalive' within 300 ms",
         "<ObjectFetch />"},
        {"answers garbage",
         Behaviour::Garbage,
         {"acquire", "--id", "1"},
         "no reply to 'acquire --id 1' within 300 ms",
         "ignored: wrong command format received\n"},
    };
    // A fresh device for each case, since each FakeCommandPort serves one connection.
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.name);
        FakeCommandPort device(failure.behaviour);
        const auto outcome = runAgainst(device.port(), failure.commands);
        EXPECT_EQ(outcome.status, 1);
        EXPECT_TRUE(contains(outcome.err, failure.message)) << outcome.err;
        // The first newline must be the last character, so stderr holds exactly one line.
        EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << outcome.err;
        EXPECT_TRUE(contains(outcome.out, failure.printed)) << outcome.out;
        // Every failure, timeouts included, must end well within a few multiples of the 300 ms
        // timeout.
        EXPECT_LT(outcome.took, std::chrono::seconds(3));
    }
}

TEST(Terminal, WarnsOfATerminalIdWithoutFixedPosesAndAcquiresAnyway) {
    const struct {
        int id;
        bool warns;
    } cases[] = {{0, true}, {1, false}, {3, false}, {4, true}, {7, true}, {-1, true}};
    for (const auto& c : cases) {
        const std::string id = std::to_string(c.id);
        SCOPED_TRACE("terminal " + id);
        FakeCommandPort device(Behaviour::Answer);
        const auto outcome = runAgainst(device.port(), {"acquire", "--id", id});
        EXPECT_EQ(outcome.status, 0) << outcome.err;
        EXPECT_EQ(outcome.err,
                  c.warns ? "tavrin-terminal: warning: the device has no start pose or ball "
                            "target for terminal " +
                                id + " (only terminals 1 to 3 have them); acquiring anyway\n"
                          : "");
        const std::vector<std::string> expected = {
            R"(<Command id="1"><AquireVandrel terminalId=")" + id + R"(" /></Command>)"};
        EXPECT_EQ(device.received(), expected);
    }
}

// The device's command server serves one connection at a time: while another terminal
// holds it, the system accepts this terminal's connection and nobody reads from it, as a
// listener that never accepts does.
TEST(Terminal, ATimeOutSaysThatAnotherTerminalMayHoldTheRobot) {
    // A listener that never accepts or reads, so the acquire is never answered and times out with
    // the hint about another terminal.
    FakeObserver busyDevice;
    const auto outcome = runAgainst(busyDevice.port(), {"acquire", "--id", "1"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.err,
              "tavrin-terminal: no reply to 'acquire --id 1' within 300 ms; the device serves one "
              "terminal at a time, so another terminal may be holding the robot\n");
    EXPECT_LT(outcome.took, std::chrono::seconds(3));
}

TEST(Terminal, ARefusedPortFailsAtOnce) {
    std::uint16_t port = 0;
    {
        // A port that was free a moment ago and has no listener now.
        boost::asio::io_context io;
        // Binding port 0 on loopback picks a free port, which is closed again when the scope ends.
        // Connecting to it is then refused at once instead of timing out.
        boost::asio::ip::tcp::acceptor probe(io, {boost::asio::ip::address_v4::loopback(), 0});
        port = probe.local_endpoint().port();
    }
    const auto outcome = runAgainst(port, {"keepalive"});
    EXPECT_EQ(outcome.status, 1);
    EXPECT_TRUE(contains(outcome.err, "cannot connect to 127.0.0.1:" + std::to_string(port)))
        << outcome.err;
    // Nothing is printed as sent, because the connection never came up.
    EXPECT_EQ(outcome.out, "");
}

TEST(Terminal, NothingToDoNeedsNoDevice) {
    std::ostringstream out, err;
    // With no commands, nothing connects, so port 1 is never tried, and the run prints nothing.
    EXPECT_EQ(runCommands(parseCommandLine({"--port", "1"}), out, err), 0);
    EXPECT_EQ(out.str() + err.str(), "");
}

}  // namespace
}  // namespace velk::terminal
