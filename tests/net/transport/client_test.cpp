/*
 * Tests the TCP client against local fake peers: refused and unanswered connects, message
 * exchange, close, reconnecting after the peer goes, callbacks that throw, and the pace of
 * retries. Each test builds its client with clientTo on a recording session, which writes every
 * state change, message and error into the journal; the tests then compare the journal's lines and
 * the captured log. FullListener occupies a port with a listener that leaves handshakes
 * unanswered, to drive connect timeouts. Tests that swap the session must do so before calling
 * clientTo, since the client takes the session at construction.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "recording_session.h"
#include "support/fake_peers.h"
#include "support/flapping_observer.h"
#include "support/log_capture.h"
#include "support/wait_for.h"
#include "tcp_handshakes.h"
#include "velk/core/exception.h"
#include "velk/net/tcp/client_impl.h"

namespace {

using namespace std::chrono_literals;
using velk::net::tcp::ClientImpl;
using Lines = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

const std::string End = "<!-- END -->";

class ClientTest : public ::testing::Test {
  protected:
    // Reassigning the pointer destroys any earlier client before this one is used.
    ClientImpl& clientTo(const std::string& host, std::uint16_t port) {
        client = std::make_unique<ClientImpl>(host, port, session);
        return *client;
    }
    // The connect() message, and how long connect() took to fail.
    std::pair<std::string, Clock::duration> failingConnect(ClientImpl& target) {
        // The clock starts before connect(), so the duration includes any connect timeout; a
        // connect that succeeds returns "connected", which no expected failure message matches.
        const auto started = Clock::now();
        try {
            target.connect();
        } catch (const velk::core::Exception& e) {
            return {e.getMessage(), Clock::now() - started};
        }
        return {"connected", Clock::now() - started};
    }
    std::size_t count(const std::string& line) const {
        // Counts exact matches among the lines journaled under 0, so a second "Connected" after a
        // reconnect can be told from the first.
        const auto lines = journal.of(0);
        return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
    }

    LogCapture log;
    FakeObserver observer;
    Journal journal;
    boost::shared_ptr<RecordingSession> session = RecordingSession::prototype(journal);
    std::unique_ptr<ClientImpl> client;  // closed before the session and the observer go
};

TEST_F(ClientTest, ARefusedConnectFailsAtOnceWithTheReason) {
    const auto port = observer.port();
    observer.stopListening();
    const auto [message, took] = failingConnect(clientTo("127.0.0.1", port));
    EXPECT_EQ(message, "Could not connect to host: Connection refused");
    EXPECT_LT(took, 1500ms);
    EXPECT_TRUE(journal.lines().empty());
}

// A listener whose accept queue is full: the system leaves further handshakes unanswered.
class FullListener {
  public:
    // Port 0 lets the system pick a free port; a given port lets a test occupy one its observer
    // has just released.
    explicit FullListener(std::uint16_t port = 0)
        : acceptor_(io_, {boost::asio::ip::address_v4::loopback(), port}) {
        // A backlog of 0 asks for the smallest accept queue; the two connects below are never
        // accepted and fill it.
        acceptor_.listen(0);
        for (int i = 0; i < 2; ++i) {
            auto& filler = fillers_.emplace_back(io_);
            filler.open(boost::asio::ip::tcp::v4());
            // Left in progress: the I/O context never runs, so nothing waits for the
            // answer, and the handler is dropped unrun with the context.
            filler.async_connect(acceptor_.local_endpoint(), [](const boost::system::error_code&) {});
        }
    }
    std::uint16_t port() const { return acceptor_.local_endpoint().port(); }

  private:
    boost::asio::io_context io_;
    boost::asio::ip::tcp::acceptor acceptor_;
    std::vector<boost::asio::ip::tcp::socket> fillers_;
};

TEST_F(ClientTest, AnUnansweredConnectFailsAfterTwoSeconds) {
    FullListener unanswering;
    const auto [message, took] = failingConnect(clientTo("127.0.0.1", unanswering.port()));
    // A fast failure with another message means the system refused instead of ignoring the
    // handshake, so the timeout cannot be observed here.
    if (message != "Could not connect to host: connect timeout" && took < 1900ms)
        GTEST_SKIP() << "this system answers a connect to a full accept queue at once: " << message;
    EXPECT_EQ(message, "Could not connect to host: connect timeout");
    EXPECT_GE(took, 1900ms);
    // 1.9 s to 4 s brackets a two-second timeout with room for a loaded machine.
    EXPECT_LT(took, 4s);
}

TEST_F(ClientTest, ExchangesMessagesAndReconnectsAfterThePeerRestarts) {
    clientTo("127.0.0.1", observer.port()).connect();
    auto peer = observer.accept();
    ASSERT_TRUE(peer);
    ASSERT_TRUE(journal.waitFor("0 Connected"));
    EXPECT_EQ(log.linesWith("all clear").size(), 1u);
    // A valid message and one the session cannot parse: the journal must show "message A" followed
    // by a format error, and the link must stay up.
    peer->send("<A/>" + End + "\x01garbage" + End);
    session->send("hello");
    EXPECT_EQ(peer->receive("hello"), "hello");

    // Down before the drop, so that the first attempt cannot reach the old listener.
    observer.stopListening();
    peer->drop();
    ASSERT_TRUE(journal.waitFor("0 Disconnected"));
    // Listening again on the same port is what lets the client's reconnect attempts find the
    // observer.
    observer.listen(observer.port());
    auto returned = observer.accept();
    ASSERT_TRUE(returned);
    ASSERT_TRUE(waitFor([&] { return count("Connected") == 2; }));

    EXPECT_EQ(journal.of(0),
              (Lines{"Connected", "message A", "error wrong command format received",
                     "error read failed: End of file", "Disconnected", "Connected"}));
    session->send("again");
    EXPECT_EQ(returned->receive("again"), "again");
}

TEST_F(ClientTest, CloseGivesOneDisconnectedAndNoReadError) {
    clientTo("127.0.0.1", observer.port()).connect();
    auto peer = observer.accept();
    ASSERT_TRUE(peer);
    client->close();
    // close() reports Disconnected once and no read error, although closing ends the pending read.
    EXPECT_EQ(journal.of(0), (Lines{"Connected", "Disconnected"}));
    EXPECT_TRUE(peer->closedByPeer());
    EXPECT_FALSE(session->isConnected());
    client.reset();
    // Destroying an already closed client adds nothing to the journal.
    EXPECT_EQ(journal.of(0), (Lines{"Connected", "Disconnected"}));
}

TEST_F(ClientTest, ConnectAfterCloseLinksAgain) {
    clientTo("127.0.0.1", observer.port()).connect();
    const auto first = observer.accept();
    client->close();
    client->connect();
    auto second = observer.accept();
    ASSERT_TRUE(second);
    second->send("<A/>" + End);
    ASSERT_TRUE(journal.waitFor("0 message A"));
    EXPECT_EQ(journal.of(0), (Lines{"Connected", "Disconnected", "Connected", "message A"}));
}

TEST_F(ClientTest, ConnectOnAConnectedSessionDoesNothing) {
    clientTo("127.0.0.1", observer.port()).connect();
    client->connect();
    const auto peer = observer.accept();
    EXPECT_TRUE(peer);
    // The 100 ms accept finds nothing: the second connect() opened no second connection.
    EXPECT_FALSE(observer.accept(100ms));
    EXPECT_EQ(journal.of(0), (Lines{"Connected"}));
}

TEST_F(ClientTest, ConnectWhileReconnectingFailsAtOnceAndReconnectingGoesOn) {
    const auto port = observer.port();
    clientTo("127.0.0.1", port).connect();
    auto peer = observer.accept();
    ASSERT_TRUE(peer);
    observer.stopListening();
    peer->drop();
    // The session hears of the loss just before the connection is dropped.
    ASSERT_TRUE(waitFor([&] { return journal.has("0 Disconnected") && !session->isConnected(); }));

    const auto [message, took] = failingConnect(*client);
    // connect() refuses while the client is reconnecting on its own, and it does so at once
    // instead of waiting for an attempt.
    EXPECT_EQ(message, "the client is running already; close it before connecting again");
    EXPECT_LT(took, 500ms);

    observer.listen(port);
    const auto returned = observer.accept();
    EXPECT_TRUE(returned);
    EXPECT_TRUE(waitFor([&] { return count("Connected") == 2; }));
}

// A session whose n-th Connected throws, after it was recorded.
class ThrowingOnConnect : public RecordingSession {
  public:
    ThrowingOnConnect(Journal& journal, int throwingConnect)
        : RecordingSession(journal, 0), throwingConnect_(throwingConnect) {}
    void stateChanged(velk::net::tcp::ConnectionState state) override {
        // Recording comes first, so the journal shows Connected even for the call that throws.
        RecordingSession::stateChanged(state);
        if (state == velk::net::tcp::Connected && ++connects_ == throwingConnect_)
            throw std::runtime_error("told to throw");
    }

  private:
    const int throwingConnect_;
    int connects_ = 0;  // the client's thread only
};

TEST_F(ClientTest, ACallbackThatThrowsEndsThatConnectionAndTheClientReconnects) {
    // With 2, the first connection is ended by the Throw message and the second by its own
    // Connected callback; the third survives.
    session = boost::make_shared<ThrowingOnConnect>(journal, 2);
    clientTo("127.0.0.1", observer.port()).connect();
    auto first = observer.accept();
    ASSERT_TRUE(first);
    first->send("<Throw/>" + End);  // from dataReceived
    EXPECT_TRUE(first->closedByPeer());
    auto second = observer.accept();  // from Connected
    ASSERT_TRUE(second);
    EXPECT_TRUE(second->closedByPeer());
    auto third = observer.accept();
    ASSERT_TRUE(third);
    ASSERT_TRUE(waitFor([&] { return count("Connected") == 3; }));

    EXPECT_EQ(journal.of(0),
              (Lines{"Connected", "Disconnected", "Connected", "Disconnected", "Connected"}));
    // One logged failure for each ending: the message callback on the first connection, and the
    // Connected callback on the second.
    EXPECT_EQ(log.linesWith("session callback failed: told to throw").size(), 2u);
    session->send("alive");
    EXPECT_EQ(third->receive("alive"), "alive");
}

TEST_F(ClientTest, AFirstConnectWhoseConnectedCallbackThrowsFails) {
    // With 1, the very first Connected throws, so connect() itself fails, carrying the callback's
    // text, and no retry follows.
    session = boost::make_shared<ThrowingOnConnect>(journal, 1);
    const auto [message, took] = failingConnect(clientTo("127.0.0.1", observer.port()));
    EXPECT_EQ(message, "Could not connect to host: session callback failed: told to throw");
    auto peer = observer.accept();
    ASSERT_TRUE(peer);
    EXPECT_TRUE(peer->closedByPeer());
    EXPECT_FALSE(observer.accept(100ms));  // no further attempt
    EXPECT_EQ(journal.of(0), (Lines{"Connected", "Disconnected"}));
    EXPECT_FALSE(session->isConnected());
}

TEST_F(ClientTest, AReconnectAttemptThatTimesOutIsRetriedAtOnce) {
    const auto port = observer.port();
    clientTo("127.0.0.1", port).connect();
    auto peer = observer.accept();
    ASSERT_TRUE(peer);
    observer.stopListening();
    // The unanswering listener takes the observer's old port, so every reconnect attempt stalls in
    // its handshake.
    FullListener unanswering(port);
    // These are the listener's own filler sockets; attempts() removes them, leaving only the
    // client's sockets.
    const auto fillers = handshakingWith(port);
    // Every attempt of the client is a new socket, told apart by its local port.
    const auto attempts = [&] {
        auto ports = handshakingWith(port);
        for (const auto filler : fillers) ports.erase(filler);
        return ports;
    };
    peer->drop();

    std::set<unsigned long> first;
    ASSERT_TRUE(waitFor([&] {
        first = attempts();
        return !first.empty() || count("Connected") == 2;
    }));
    // No attempt seen but a second Connected means the system answered the full queue, so there is
    // no timeout to measure.
    if (first.empty()) GTEST_SKIP() << "this system answers a connect to a full accept queue";
    const auto started = Clock::now();
    // The set changes once the first attempt times out and its socket is gone; up to 4 s allows
    // for a two-second timeout.
    ASSERT_TRUE(waitFor([&] { return attempts() != first; }, 4s));
    const auto ended = Clock::now();
    std::set<unsigned long> next;
    ASSERT_TRUE(waitFor(
        [&] {
            next = attempts();
            return !next.empty();
        },
        4s));
    // A new attempt appears within 200 ms of the old one ending, with no pause in between.
    EXPECT_LT(Clock::now() - ended, 200ms);
    EXPECT_GE(ended - started, 1500ms);  // the attempt was given its time
    EXPECT_NE(next, first);
}

// A peer that accepts and closes every connection, as a service does while it starts or
// shuts down: the client keeps trying, at a pace both machines bear.
TEST_F(ClientTest, APeerThatClosesEveryConnectionAtOnceIsRetriedEvery400Ms) {
    FlappingObserver peer(FlappingObserver::Behaviour::AcceptAndClose);
    clientTo("127.0.0.1", peer.port()).connect();
    // At 400 ms a cycle, six accepts take about 2 s, well within the 5 s allowed.
    ASSERT_TRUE(waitFor([&] { return peer.acceptedAt().size() >= 6; }, 5s))
        << "the client gave up; connections: " << peer.acceptedAt().size();
    const auto accepted = peer.acceptedAt();
    // Every gap is at least 380 ms: the 400 ms pace, less 20 ms for timer jitter.
    for (std::size_t i = 1; i < accepted.size(); ++i)
        EXPECT_GE(accepted[i] - accepted[i - 1], 380ms) << "between connections " << i << " and "
                                                        << i + 1;
}

}  // namespace
