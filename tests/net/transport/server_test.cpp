/*
 * Drives a multi-worker TCP server through raw peer sockets and reads back what its sessions did
 * from the shared journal, where session numbers follow the order of clones. The cases cover
 * cutting the byte stream at the terminator, the size limit, takeover of a lost session by a
 * reconnect from the same address, sends from other threads during takeovers, draining queued
 * writes on close, throwing callbacks, shutdown, failed accepts and failed thread launches. Each
 * test builds its own server from the fixture's prototype. Most waits poll the journal or a
 * condition with a timeout instead of sleeping for a fixed time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "recording_session.h"
#include "support/descriptor_limit.h"
#include "support/failing_thread_launch.h"
#include "support/fake_peers.h"
#include "support/log_capture.h"
#include "support/process_resources.h"
#include "support/wait_for.h"
#include "velk/core/exception.h"
#include "velk/net/tcp/server_mt_impl.h"
#include "velk/net/xml_framer.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;
using velk::net::tcp::ServerMTImpl;
using Lines = std::vector<std::string>;

// Ends every message; the server cuts the stream at each occurrence, so two in a row frame an
// empty document.
const std::string End = "<!-- END -->";

// Counts exact matches, used to tell how many times one session has reported the same state across
// repeated rounds.
std::size_t occurrences(const Lines& lines, const std::string& line) {
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
}

class ServerTest : public ::testing::Test {
  protected:
    // Port 0 is read back through localPort(), so tests never need a fixed port; with
    // reconnectWait 0 a lost session ends without reporting ConnectionLost, as the self-close
    // cases expect.
    void openServer(std::uint32_t reconnectWait = 0, std::uint32_t workers = 1) {
        server = std::make_unique<ServerMTImpl>(0, reconnectWait, workers, prototype);
        server->open();
    }
    PeerSocket terminal() { return PeerSocket::connectTo(server->localPort()); }

    // Declared first, so it is destroyed last and still captures what the server logs while it
    // closes.
    LogCapture log;
    Journal journal;
    // Session 0; each accepted connection clones it, and clone(n) finds the n-th clone for direct
    // calls such as send or close.
    boost::shared_ptr<RecordingSession> prototype = RecordingSession::prototype(journal);
    std::unique_ptr<ServerMTImpl> server;  // closed before the journal goes
};

// What a terminal sends, in slices with pauses between them, and what its session makes
// of it before the closing <Last/> message.
struct FramingCase {
    const char* name;
    // Each slice is trickled separately, so a message or its terminator can be split at any byte.
    std::vector<std::string> slices;
    // The session's lines between Connected and message Last, without the session number.
    Lines expected;
};

class ServerFraming : public ServerTest, public ::testing::WithParamInterface<FramingCase> {};

TEST_P(ServerFraming, MessagesAreCutFromTheStreamAndBadOnesReportedWithoutEndingTheLink) {
    openServer();
    auto peer = terminal();
    for (const auto& slice : GetParam().slices) peer.trickle(slice, 1);
    // The journal shows <Last/> only after every earlier slice was framed, so the comparison below
    // sees the whole result.
    peer.send("<Last/>" + End);
    ASSERT_TRUE(journal.waitFor("1 message Last"));

    Lines expected{"Connected"};
    expected.insert(expected.end(), GetParam().expected.begin(), GetParam().expected.end());
    expected.push_back("message Last");
    EXPECT_EQ(journal.of(1), expected);
}

// Depth 20000 gives 60000 bytes of opening and 80000 of closing tags, 140000 bytes before the
// terminator.
std::string nested(int depth) {
    std::string text;
    for (int i = 0; i < depth; ++i) text += "<a>";
    for (int i = 0; i < depth; ++i) text += "</a>";
    return text;
}

const std::string FormatError = "error wrong command format received";

// In every case the link stays up after a bad document, since <Last/> still arrives as a message;
// EmptyDocument expects A to pass and the empty text between the two terminators to be reported.
INSTANTIATE_TEST_SUITE_P(
    Server, ServerFraming,
    ::testing::Values(
        FramingCase{"GluedMessages", {"<A/>" + End + "<B/>" + End}, {"message A", "message B"}},
        FramingCase{
            "TerminatorSplitAcrossSlices", {"<A x=\"1\"", "/><!-- E", "ND -->"}, {"message A"}},
        FramingCase{"DeclarationAndCommentsBeforeTheElement",
                    {"<?xml version=\"1.0\"?><!-- note -->\n  <A/>" + End},
                    {"message A"}},
        FramingCase{"OnlyAComment", {"<!-- note -->" + End}, {FormatError}},
        FramingCase{"EmptyDocument", {"<A/>" + End + End}, {"message A", FormatError}},
        FramingCase{"Garbage", {"\x01\xff<<garbage>>" + End}, {FormatError}},
        FramingCase{"NestedDeeperThanTheStackAllows", {nested(20000) + End}, {FormatError}},
        FramingCase{"LeadByteAtTheEndOfTheDocument", {"<Cm id=\"m\xEF" + End}, {FormatError}}),
    [](const auto& info) { return std::string(info.param.name); });

// A message of exactly `size` bytes, terminator included.
std::string messageOfSize(std::size_t size) {
    const std::string head = "<A v=\"";
    const std::string tail = "\"/>" + End;
    // The head is 6 bytes and the tail 3 plus the 12 bytes of End, 21 in all, so size 30 gives 9
    // x's; size must be at least 21.
    return head + std::string(size - head.size() - tail.size(), 'x') + tail;
}

TEST_F(ServerTest, AMessageAtTheLimitIsAcceptedAndOneByteMoreIsDropped) {
    openServer();
    auto peer = terminal();
    peer.send(messageOfSize(velk::net::XmlFramer::Limit));
    ASSERT_TRUE(journal.waitFor("1 message A"));
    // One byte over the limit is reported as too long, yet the link stays open for the next
    // message.
    peer.send(messageOfSize(velk::net::XmlFramer::Limit + 1));
    ASSERT_TRUE(journal.waitFor("1 error command too long"));
    peer.send("<Last/>" + End);
    ASSERT_TRUE(journal.waitFor("1 message Last"));
    EXPECT_EQ(journal.of(1),
              (Lines{"Connected", "message A", "error command too long", "message Last"}));
}

TEST_F(ServerTest, AGracefulCloseGivesConnectedThenDisconnected) {
    openServer(4);
    auto peer = terminal();
    ASSERT_TRUE(journal.waitFor("1 Connected"));
    // A drop is an orderly end from the peer, so the session ends at once even with takeover
    // enabled and reports no ConnectionLost.
    peer.drop();
    ASSERT_TRUE(journal.waitFor("1 Disconnected"));
    EXPECT_EQ(journal.of(1), (Lines{"Connected", "Disconnected"}));
}

TEST_F(ServerTest, ANewConnectionFromTheSameAddressWithinTheWaitTakesTheSessionOver) {
    openServer(4);
    auto first = terminal();
    first.send("<A/>" + End);
    ASSERT_TRUE(journal.waitFor("1 message A"));
    // A reset, unlike a drop, leaves session 1 waiting for a reconnect.
    first.reset();
    ASSERT_TRUE(journal.waitFor("1 ConnectionLost"));

    // From the same address within the wait, this connection is handed to session 1 instead of
    // making a new clone, as clone(2) staying null below confirms.
    auto second = terminal();
    second.send("<B/>" + End);
    ASSERT_TRUE(journal.waitFor("1 message B"));
    // The old session object now writes to the new socket.
    prototype->clone(1)->send("reply");
    EXPECT_EQ(second.receive("reply"), "reply");
    second.drop();
    ASSERT_TRUE(journal.waitFor("1 Disconnected"));

    EXPECT_EQ(journal.of(1), (Lines{"Connected", "message A", "ConnectionLost", "Reconnected",
                                    "message B", "Disconnected"}));
    EXPECT_EQ(prototype->clone(2), nullptr);
}

TEST_F(ServerTest, AConnectionFromAnotherAddressGetsANewSessionInsteadOfTakingOver) {
    // Two workers, because session 1 keeps one while it waits for a takeover.
    openServer(4, 2);
    auto lost = terminal();
    ASSERT_TRUE(journal.waitFor("1 Connected"));
    lost.reset();
    ASSERT_TRUE(journal.waitFor("1 ConnectionLost"));

    auto other = PeerSocket::connectTo(server->localPort(), "127.0.0.2");
    other.send("<B/>" + End);
    ASSERT_TRUE(journal.waitFor("2 message B"));
    EXPECT_EQ(journal.of(2), (Lines{"Connected", "message B"}));
    EXPECT_EQ(journal.of(1), (Lines{"Connected", "ConnectionLost"}));

    // The lost session still waits for its own address.
    auto returned = terminal();
    // The original address still gets session 1 back even though another session started
    // meanwhile.
    EXPECT_TRUE(journal.waitFor("1 Reconnected"));
}

TEST_F(ServerTest, SendingFromAnotherThreadDuringTakeoversIsSafe) {
    openServer(4);
    std::optional<PeerSocket> peer = terminal();
    ASSERT_TRUE(journal.waitFor("1 Connected"));
    const auto session = prototype->clone(1);

    // Twenty rounds of reset and takeover, each with a sender thread writing through the session
    // while its socket is swapped.
    constexpr std::size_t Rounds = 20;
    std::size_t takeovers = 0;
    while (takeovers < Rounds) {
        // Not while the peer resets: a failed write could take the reset from the read,
        // which would then see a graceful end. Writes still queued after the sender
        // stopped are flushed first: the peer reads up to a last one.
        session->send("flushed");
        if (peer->receive("flushed").find("flushed") == std::string::npos) break;
        peer->reset();
        // The count of ConnectionLost lines is one above the finished rounds once this round's
        // loss is reported, e.g. the 4th after 3 takeovers.
        if (!waitFor([&] { return occurrences(journal.of(1), "ConnectionLost") > takeovers; }))
            break;
        std::atomic<bool> sending{true};
        // The sender runs on its own thread, so its sends race with the takeover handled by the
        // server's threads.
        auto sender = std::async(std::launch::async, [&] {
            while (sending) {
                session->send("x");
                // Paces the traffic that flows through the takeover; nothing waits on it.
                std::this_thread::sleep_for(200us);
            }
        });
        // The new connection is made before emplace destroys the reset socket; from the same
        // address it takes session 1 over while the sender still writes.
        peer.emplace(terminal());
        const bool tookOver =
            waitFor([&] { return occurrences(journal.of(1), "Reconnected") > takeovers; });
        sending = false;
        // Joins the sender before the next round, so its sends never overlap the next reset.
        sender.get();
        if (!tookOver) break;
        ++takeovers;
    }
    // On failure the whole journal is printed to show which round stopped.
    EXPECT_EQ(takeovers, Rounds) << ::testing::PrintToString(journal.lines());
    // After the last takeover, writes still reach the newest peer, and no second clone was ever
    // made.
    session->send("last");
    EXPECT_NE(peer->receive("last").find("last"), std::string::npos);
    EXPECT_EQ(prototype->clone(2), nullptr);
}

TEST_F(ServerTest, AfterTheWaitALostSessionEndsAndANewConnectionGetsANewSession) {
    // A short wait, so the lost session ends well within the 5 s timeout below.
    openServer(1);
    auto lost = terminal();
    ASSERT_TRUE(journal.waitFor("1 Connected"));
    lost.reset();
    ASSERT_TRUE(journal.waitFor("1 Disconnected", 5s));
    EXPECT_EQ(journal.of(1), (Lines{"Connected", "ConnectionLost", "Disconnected"}));

    // Session 1 has ended, so the same address now gets clone 2 instead of a takeover.
    auto later = terminal();
    EXPECT_TRUE(journal.waitFor("2 Connected"));
}

TEST_F(ServerTest, OneWorkerServesASecondTerminalOnlyAfterTheFirstEnded) {
    openServer();
    auto first = terminal();
    ASSERT_TRUE(journal.waitFor("1 Connected"));
    auto second = terminal();
    second.send("<B/>" + End);
    // The single worker is busy with session 1, so the second terminal is not served within 200
    // ms.
    EXPECT_FALSE(journal.waitFor("2 Connected", 200ms));

    first.drop();
    // Once the first terminal ends, the worker takes up the second and reads what it sent earlier.
    ASSERT_TRUE(journal.waitFor("2 message B"));
    EXPECT_EQ(journal.of(2), (Lines{"Connected", "message B"}));
}

TEST_F(ServerTest, SendReachesThePeerAndFailsOnceTheSessionHasEnded) {
    openServer();
    auto peer = terminal();
    ASSERT_TRUE(journal.waitFor("1 Connected"));
    const auto session = prototype->clone(1);
    session->send("first,");
    session->send("second");
    // Both sends arrive in order and are read together up to the joined text.
    EXPECT_EQ(peer.receive("first,second"), "first,second");

    peer.drop();
    // Polled, because the session ends on the server's side some time after the drop.
    ASSERT_TRUE(waitFor([&] { return !session->isConnected(); }));
    // Unary plus turns each captureless lambda into a function pointer, so both share one type in
    // the initializer list.
    for (auto use : {+[](RecordingSession& s) { s.send("late"); },
                     +[](RecordingSession& s) { s.remoteEndpoint(); }}) {
        try {
            use(*session);
            ADD_FAILURE() << "no exception";
        } catch (const velk::core::Exception& e) {
            EXPECT_EQ(e.getMessage(), "not connected");
        }
    }
}

// A session that closes its own socket ends at once: nobody is coming back for it, so
// it reports its loss (where takeover is enabled) and ends without waiting, and its
// address is free for a new session.
struct SelfCloseCase {
    const char* name;
    // 0 turns takeover off; 4 enables it, which here only adds ConnectionLost before Disconnected.
    std::uint32_t reconnectWait;
    Lines expected;
};

class ServerSelfClose : public ServerTest, public ::testing::WithParamInterface<SelfCloseCase> {};

TEST_P(ServerSelfClose, ASessionClosedByItselfEndsAtOnce) {
    openServer(GetParam().reconnectWait);
    auto peer = terminal();
    ASSERT_TRUE(journal.waitFor("1 Connected"));
    const auto closed = Clock::now();
    prototype->clone(1)->close();
    ASSERT_TRUE(journal.waitFor("1 Disconnected"));
    // Under 500 ms shows that the session did not wait out the reconnect wait.
    EXPECT_LT(millisecondsOf(Clock::now() - closed), 500);
    EXPECT_EQ(journal.of(1), GetParam().expected);
    EXPECT_TRUE(peer.receiveToEnd()) << "a graceful end, not a reset";

    // The address is free again, so the same default address gets clone 2 rather than a takeover.
    auto next = terminal();
    EXPECT_TRUE(journal.waitFor("2 Connected"));
}

INSTANTIATE_TEST_SUITE_P(
    Server, ServerSelfClose,
    ::testing::Values(SelfCloseCase{"WithoutTakeover", 0, {"Connected", "Disconnected"}},
                      SelfCloseCase{
                          "WithTakeover", 4, {"Connected", "ConnectionLost", "Disconnected"}}),
    [](const auto& info) { return std::string(info.param.name); });

// What a session sent before it was closed, by itself or by the server, reaches a peer that
// reads before the end of stream; a peer that never reads holds the close up only briefly.
struct DrainCase {
    const char* name;
    bool serverCloses;
    bool peerReads;
};

class ServerDrain : public ServerTest, public ::testing::WithParamInterface<DrainCase> {};

TEST_P(ServerDrain, WritesQueuedBeforeTheCloseAreSentFirstWithinABound) {
    openServer(4);
    auto peer = terminal();
    ASSERT_TRUE(journal.waitFor("1 Connected"));
    const auto session = prototype->clone(1);
    // More than the buffers of both ends hold, so that most writes are still queued when
    // the close comes.
    const std::string chunk(64 * 1024, 'x');
    // 256 chunks of 64 KiB queue 16 MiB.
    constexpr std::size_t Chunks = 256;
    for (std::size_t i = 0; i < Chunks; ++i) session->send(chunk);

    const auto closing = Clock::now();
    // Closes on another thread, since close may block while the queue drains and the peer must
    // read meanwhile.
    auto closed = std::async(std::launch::async, [&] {
        if (GetParam().serverCloses)
            server->close();
        else
            session->close();
    });
    if (GetParam().peerReads) {
        // A value means an orderly end of stream; its size must cover every queued byte.
        const auto received = peer.receiveToEnd(10s);
        ASSERT_TRUE(received) << "a graceful end";
        EXPECT_EQ(received->size(), Chunks * chunk.size());
    }
    // Whether the peer reads or not, close returns within 5 s.
    ASSERT_EQ(closed.wait_for(5s), std::future_status::ready);
    ASSERT_TRUE(journal.waitFor("1 Disconnected"));
    // A peer that never reads delays the end by less than 2 s.
    EXPECT_LT(millisecondsOf(Clock::now() - closing), 2000);
    // The close ends a session even with takeover enabled, after reporting ConnectionLost.
    EXPECT_EQ(journal.of(1), (Lines{"Connected", "ConnectionLost", "Disconnected"}));
    if (GetParam().peerReads) {
        // A reader receives everything, so no failed send may be logged.
        EXPECT_EQ(log.linesWith("error sending!"), Lines{});
    }
}

INSTANTIATE_TEST_SUITE_P(Server, ServerDrain,
                         ::testing::Values(DrainCase{"OwnCloseToAReader", false, true},
                                           DrainCase{"ServerCloseToAReader", true, true},
                                           DrainCase{"OwnCloseToAPeerThatNeverReads", false, false},
                                           DrainCase{"ServerCloseToAPeerThatNeverReads", true,
                                                     false}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(ServerTest, ACallbackThatThrowsEndsOnlyItsSession) {
    openServer();
    auto first = terminal();
    // RecordingSession throws on a Throw element.
    first.send("<Throw/>" + End);
    ASSERT_TRUE(journal.waitFor("1 Disconnected"));
    // The throw ends the session, and the server closes the socket from its side.
    EXPECT_TRUE(first.closedByPeer());
    EXPECT_EQ(log.linesWith("session callback failed: told to throw").size(), 1u);

    // The single worker is free again, so a second terminal is served.
    auto second = terminal();
    second.send("<B/>" + End);
    EXPECT_TRUE(journal.waitFor("2 message B"));
}

TEST_F(ServerTest, ClosingEndsEverySessionAtOnceAndJoinsEveryThread) {
    // Counted before the server starts, so every thread the server started must be gone by the
    // end.
    const auto threadsBefore = runningThreads();
    // Three workers: one reads for session 1, one holds session 2 waiting for a takeover, one
    // stays idle.
    openServer(4, 3);
    auto reading = terminal();
    ASSERT_TRUE(journal.waitFor("1 Connected"));
    auto lost = PeerSocket::connectTo(server->localPort(), "127.0.0.2");
    ASSERT_TRUE(journal.waitFor("2 Connected"));
    lost.reset();
    ASSERT_TRUE(journal.waitFor("2 ConnectionLost"));

    const auto closing = Clock::now();
    // Closing on a helper thread turns a hang into a failure after 5 s instead of a stuck test.
    auto closed = std::async(std::launch::async, [&] { server->close(); });
    ASSERT_EQ(closed.wait_for(5s), std::future_status::ready);
    EXPECT_LT(millisecondsOf(Clock::now() - closing), 1000) << "no session waits for a takeover";
    const Lines ended{"Connected", "ConnectionLost", "Disconnected"};
    EXPECT_EQ(journal.of(1), ended);                      // served in a read
    EXPECT_EQ(journal.of(2), ended);                      // waiting for a takeover
    EXPECT_EQ(log.linesWith("wait aborted").size(), 1u);  // the idle worker
    EXPECT_TRUE(reading.receiveToEnd());
    // Assigning an empty future destroys the async one, which blocks until its thread ends, so
    // that thread is not counted.
    closed = {};  // joins the thread that closed the server
    EXPECT_TRUE(waitFor([&] { return runningThreads() == threadsBefore; }));
}

TEST_F(ServerTest, AFailedAcceptIsRetriedInsteadOfEndingAccepting) {
#if defined(__SANITIZE_ADDRESS__)
    // UndefinedBehaviorSanitizer opens a pipe to check an object's type; with the
    // descriptor table full it reports sound objects as invalid.
    GTEST_SKIP() << "the sanitizer runtime needs free descriptors while the table is full";
#endif
    // Skips where the descriptor limit cannot be lowered.
    if (const char* why = DescriptorLimit::unavailable()) GTEST_SKIP() << why;
    openServer();
    // Opened before the limit: the connect itself needs no new descriptor.
    boost::asio::io_context io;
    boost::asio::ip::tcp::socket waiting(io, boost::asio::ip::tcp::v4());
    bool connected = false;
    bool refused = false;
    {
        const DescriptorLimit full;  // no room for the accepted socket
        boost::system::error_code error;
        // The kernel completes the handshake into the listen queue, so the connect succeeds while
        // the accept then fails for lack of a descriptor.
        waiting.connect({boost::asio::ip::address_v4::loopback(), server->localPort()}, error);
        connected = !error;
        // The log line shows that an accept was tried and failed.
        refused = waitFor([&] { return !log.linesWith("accept failed: ").empty(); });
    }
    ASSERT_TRUE(connected);
    ASSERT_TRUE(refused);

    // Once the limit is lifted at the end of the scope, a retried accept takes the waiting
    // connection as session 1.
    EXPECT_TRUE(journal.waitFor("1 Connected"));
    waiting.close();
    EXPECT_TRUE(journal.waitFor("1 Disconnected"));
}

TEST_F(ServerTest, OpeningOnATakenPortFailsWithTheCause) {
    // Holds a port, so binding it again must fail.
    FakeObserver occupant;
    ServerMTImpl taken(occupant.port(), 0, 1, prototype);
    try {
        taken.open();
        ADD_FAILURE() << "opened a taken port";
    } catch (const velk::core::Exception& e) {
        // rfind at 0 checks that the message starts with the prefix; the cause follows it.
        EXPECT_EQ(e.getMessage().rfind("Could not open tcp server: bind: ", 0), 0u) << e.what();
    }
}

// Opening fails when a thread of the server cannot be launched: with no workers the
// I/O thread is the one that fails, else the first worker.
class ServerThreadLaunch : public ServerTest,
                           public ::testing::WithParamInterface<std::uint32_t> {};

TEST_P(ServerThreadLaunch, AServerWhoseThreadCannotStartReportsItAndReleasesEverything) {
    if (const char* why = FailingThreadLaunch::unavailable()) GTEST_SKIP() << why;
    const auto threadsBefore = runningThreads();
    std::uint16_t port = 0;
    {
        // The probe's port is released at the end of the scope, so the server below gets a known
        // port to bind again later.
        FakeObserver probe;  // finds a free port
        port = probe.port();
    }
    server = std::make_unique<ServerMTImpl>(port, 0, GetParam(), prototype);
    {
        const FailingThreadLaunch failing;
        try {
            server->open();
            ADD_FAILURE() << "opened without threads";
        } catch (const velk::core::Exception& e) {
            // Only the prefix is checked; the text after it depends on which thread failed.
            EXPECT_EQ(e.getMessage().rfind("Could not open tcp server: ", 0), 0u) << e.what();
        }
    }
    // Destroyed on a helper thread, so a hang after the failed open shows up as a timeout.
    auto destroying = std::async(std::launch::async, [&] { server.reset(); });
    ASSERT_EQ(destroying.wait_for(3s), std::future_status::ready);
    // No thread of the failed server is left behind.
    EXPECT_EQ(runningThreads(), threadsBefore);

    // The port is free again.
    server = std::make_unique<ServerMTImpl>(port, 0, 1, prototype);
    // Binding the same port again shows that the failed open released its socket.
    server->open();
    auto peer = terminal();
    EXPECT_TRUE(journal.waitFor("1 Connected"));
}

INSTANTIATE_TEST_SUITE_P(Server, ServerThreadLaunch, ::testing::Values(0u, 2u),
                         [](const auto& info) {
                             // The parameter picks which thread fails, and the name says which.
                             return info.param == 0 ? std::string("IoThreadFails")
                                                    : std::string("WorkerFails");
                         });

}  // namespace
