#include <gtest/gtest.h>
#include <sys/socket.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "fake_peers.h"
#include "log_capture.h"
#include "recording_session.h"
#include "velk/core/exception.h"
#include "velk/net/tcp/client_impl.h"
#include "wait_for.h"

namespace {

using namespace std::chrono_literals;
using velk::net::tcp::ClientImpl;
using Lines = std::vector<std::string>;
using Clock = std::chrono::steady_clock;

const std::string End = "<!-- END -->";

class ClientTest : public ::testing::Test {
  protected:
    ClientImpl& clientTo(const std::string& host, std::uint16_t port) {
        client = std::make_unique<ClientImpl>(host, port, session);
        return *client;
    }
    // The connect() message, and how long connect() took to fail.
    std::pair<std::string, Clock::duration> failingConnect(ClientImpl& target) {
        const auto started = Clock::now();
        try {
            target.connect();
        } catch (const velk::core::Exception& e) {
            return {e.getMessage(), Clock::now() - started};
        }
        return {"connected", Clock::now() - started};
    }
    std::size_t count(const std::string& line) const {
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
    FullListener() : acceptor_(io_, {boost::asio::ip::address_v4::loopback(), 0}) {
        acceptor_.listen(0);
        for (int i = 0; i < 2; ++i) {
            auto& filler = fillers_.emplace_back(io_);
            filler.open(boost::asio::ip::tcp::v4());
            filler.non_blocking(true);
            // Left in progress: the socket layer's own connect would wait for the answer.
            const auto target = acceptor_.local_endpoint();
            ::connect(filler.native_handle(), target.data(), target.size());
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
    if (message != "Could not connect to host: connect timeout" && took < 1900ms)
        GTEST_SKIP() << "this system answers a connect to a full accept queue at once: " << message;
    EXPECT_EQ(message, "Could not connect to host: connect timeout");
    EXPECT_GE(took, 1900ms);
    EXPECT_LT(took, 4s);
}

TEST_F(ClientTest, ExchangesMessagesAndReconnectsAfterThePeerRestarts) {
    clientTo("127.0.0.1", observer.port()).connect();
    auto peer = observer.accept();
    ASSERT_TRUE(peer);
    ASSERT_TRUE(journal.waitFor("0 Connected"));
    EXPECT_EQ(log.linesWith("all clear").size(), 1u);
    peer->send("<A/>" + End + "\x01garbage" + End);
    session->send("hello");
    EXPECT_EQ(peer->receive("hello"), "hello");

    peer->drop();
    observer.stopListening();
    ASSERT_TRUE(journal.waitFor("0 Disconnected"));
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
    EXPECT_EQ(journal.of(0), (Lines{"Connected", "Disconnected"}));
    EXPECT_TRUE(peer->closedByPeer());
    EXPECT_FALSE(session->isConnected());
    client.reset();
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
    EXPECT_FALSE(observer.accept(100ms));
    EXPECT_EQ(journal.of(0), (Lines{"Connected"}));
}

}  // namespace
