#include <gtest/gtest.h>
#include <tinyxml.h>

#include <algorithm>
#include <atomic>
#include <boost/make_shared.hpp>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/fake_peers.h"
#include "support/log_capture.h"
#include "support/wait_for.h"
#include "velk/net/tcp/client_impl.h"
#include "velk/net/tcp/server_mt_impl.h"
#include "velk/net/tcp/xml_command_session.h"

namespace {

using velk::net::tcp::ClientImpl;
using velk::net::tcp::ConnectionState;
using velk::net::tcp::ServerMTImpl;
using Lines = std::vector<std::string>;

const std::string End = "<!-- END -->";

std::string command(int id, const std::string& name) {
    return "<Command id=\"" + std::to_string(id) + "\"><" + name + "/></Command>" + End;
}
std::string okReply(int id) {
    return R"(<?xml version="1.0" ?><Reply id=")" + std::to_string(id) +
           R"("><Status>ok</Status></Reply>)" + End;
}

// What the sessions cloned from one prototype were handed, shared by all of them.
class Record {
  public:
    void add(const std::string& call) {
        std::lock_guard<std::mutex> lock(mutex_);
        calls_.push_back(call);
    }
    Lines calls() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }
    bool has(const std::string& call) const {
        const auto all = calls();
        return std::find(all.begin(), all.end(), call) != all.end();
    }
    std::atomic<std::size_t> bytes{0};  // received by all sessions together

  private:
    mutable std::mutex mutex_;
    Lines calls_;
};

// Records the commands it is handed as "command <name> <id>" or "internal <name> <id>" and
// its states as "state <number>". Answers the command "Echo" with Status "ok"; the command
// "Throw" throws.
class CommandRecorder : public velk::net::tcp::XMLCommandSession {
  public:
    explicit CommandRecorder(Record& record) : record_(record) {}

    Pointer clone(Socket socket) override {
        return attachedTo<CommandRecorder>(std::move(socket), record_);
    }
    void dataReceived(const char* bytes, std::size_t count) override {
        XMLCommandSession::dataReceived(bytes, count);
        record_.bytes += count;
    }

  protected:
    void commandReceived(const TiXmlElement& command, int id) override {
        if (command.ValueStr() == "Throw") throw std::runtime_error("told to throw");
        record_.add("command " + command.ValueStr() + " " + std::to_string(id));
        if (command.ValueStr() == "Echo") {
            TiXmlElement status("Status");
            status.InsertEndChild(TiXmlText("ok"));
            sendReply(id, status);
        }
    }
    void internalCommandReceived(const TiXmlElement& command, int id) override {
        record_.add("internal " + command.ValueStr() + " " + std::to_string(id));
    }
    void connectionStateChanged(ConnectionState state) override {
        record_.add("state " + std::to_string(state));
    }

  private:
    Record& record_;
};

// A command server of one worker whose sessions record what they are handed; terminals
// connect to it.
class DispatchTest : public ::testing::Test {
  protected:
    DispatchTest() { server.open(); }

    // Sends `bytes`, then an Echo as a barrier: once its reply is back, everything sent
    // before it has been handled. Returns all the terminal received.
    std::string sendThenEcho(PeerSocket& terminal, const std::string& bytes, int echoId = 99) {
        terminal.send(bytes + command(echoId, "Echo"));
        return terminal.receive(okReply(echoId));
    }

    Record record;
    std::unique_ptr<LogCapture> log = std::make_unique<LogCapture>();
    ServerMTImpl server{0, 4, 1, boost::make_shared<CommandRecorder>(record)};
};

TEST_F(DispatchTest, HandsTheFirstCommandElementWithItsIdToTheHandlerOfItsKind) {
    auto terminal = PeerSocket::connectTo(server.localPort());
    const std::string messages =
        command(12, "KeepAlive") +
        R"(<InternalCommand id="3"><RobotStatus id="0" /></InternalCommand>)" + End +
        // Declaration, comment, text and a second command element are passed over.
        R"(<?xml version="1.0"?><!-- c --><Command id="-4">text<Stop/><KeepAlive/></Command>)" +
        End +
        // The id is read by stream extraction: blanks before, text after are ignored.
        R"(<Command id=" 8x"><A/></Command>)" + End;
    EXPECT_EQ(sendThenEcho(terminal, messages), okReply(99));
    EXPECT_EQ(record.calls(), (Lines{"state 1", "command KeepAlive 12", "internal RobotStatus 3",
                                     "command Stop -4", "command A 8", "command Echo 99"}));
    EXPECT_TRUE(log->lines().empty());
}

TEST_F(DispatchTest, AReplyIsOneLineOfDeclarationReplyStatusAndTerminator) {
    auto terminal = PeerSocket::connectTo(server.localPort());
    terminal.send(command(7, "Echo"));
    EXPECT_EQ(terminal.receive(End),
              R"(<?xml version="1.0" ?><Reply id="7"><Status>ok</Status></Reply><!-- END -->)");
}

TEST_F(DispatchTest, BadMessagesAreLoggedAndNeverAnswered) {
    struct Case {
        const char* what;
        std::string sent;
        Lines logged;
    };
    const Case cases[] = {
        {"no id",
         "<Command><Echo/></Command>",
         {R"(xmlReceived: No attribute "id" in elementCommand)", "<Command><Echo /></Command>"}},
        {"no id, unknown tag",
         "<Foo><A/></Foo>",
         {R"(xmlReceived: No attribute "id" in elementFoo)", "<Foo><A /></Foo>"}},
        {"no command element",
         R"(<Command id="4">text</Command>)",
         {"xmlReceived: not a valid command", R"(<Command id="4">text</Command>)"}},
        {"wrong tag",
         R"(<Reply id="5"><Status>ok</Status></Reply>)",
         {R"(xmlReceived: Wrong tag received: <Reply id="5"><Status>ok</Status></Reply>)",
          R"(<Reply id="5"><Status>ok</Status></Reply>)"}},
        {"handler throws",
         R"(<Command id="6"><Throw/></Command>)",
         {"xmlReceived: told to throw", R"(<Command id="6"><Throw /></Command>)"}},
        {"not XML", "<<<", {"TCPSessionError: wrong command format received"}},
        {"empty document", "", {"TCPSessionError: wrong command format received"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        log.reset();  // before the next capture, which restores the sink it found
        log = std::make_unique<LogCapture>();
        auto terminal = PeerSocket::connectTo(server.localPort());
        // Nothing comes back before the barrier's reply.
        EXPECT_EQ(sendThenEcho(terminal, c.sent + End), okReply(99));
        EXPECT_EQ(log->lines(), c.logged);
        terminal.drop();
    }
    // Of all that was sent, only the barriers reached the handler.
    Lines commands;
    for (const auto& call : record.calls())
        if (call.rfind("command ", 0) == 0) commands.push_back(call);
    EXPECT_EQ(commands, Lines(std::size(cases), "command Echo 99"));
}

// Half a message that a broken connection left behind must not spoil the first message of
// the connection that follows.
TEST(FramingRestart, AClientsReconnectStartsWithAnEmptyBuffer) {
    const LogCapture log;
    Record record;
    FakeObserver observer;
    ClientImpl client("127.0.0.1", observer.port(), boost::make_shared<CommandRecorder>(record));
    client.connect();
    auto first = observer.accept();
    ASSERT_TRUE(first);
    const std::string half = R"(<Command id="1"><Ec)";
    first->send(half);
    ASSERT_TRUE(waitFor([&] { return record.bytes == half.size(); }));
    first->drop();

    auto second = observer.accept();
    ASSERT_TRUE(second);
    second->send(command(2, "Echo"));
    EXPECT_EQ(second->receive(End), okReply(2));
    EXPECT_EQ(record.calls(), (Lines{"state 1", "state 0", "state 1", "command Echo 2"}));
    EXPECT_TRUE(log.linesWith("wrong command format").empty());
    client.close();
}

TEST_F(DispatchTest, AServersTakeoverStartsWithAnEmptyBuffer) {
    auto lost = PeerSocket::connectTo(server.localPort());
    const std::string half = R"(<Command id="1"><Ec)";
    lost.send(half);
    ASSERT_TRUE(waitFor([&] { return record.bytes == half.size(); }));
    lost.reset();
    // The session waits for a takeover once it reported the loss.
    ASSERT_TRUE(waitFor([&] { return record.has("state 2"); }));

    auto returned = PeerSocket::connectTo(server.localPort());
    EXPECT_EQ(sendThenEcho(returned, "", 2), okReply(2));
    EXPECT_EQ(record.calls(), (Lines{"state 1", "state 2", "state 3", "command Echo 2"}));
    EXPECT_TRUE(log->linesWith("TCPSessionError").empty());
}

}  // namespace
