/*
 * Tests the UDP server base classes through subclasses that write what they receive into a Record.
 * The raw Server tests cover delivery of the largest datagram, going on after a handler throws, a
 * prompt and silent close with reopening, and a refused bind on a busy port. The XMLServer tests
 * are a parameterised suite of framing cases in which two peers send whole, split, merged or
 * foreign parts of messages. The expected lines show which bytes become elements and which become
 * format errors. Each case ends with a Done message from peer 0, whose element shows that every
 * earlier datagram was handled.
 */
#include <gtest/gtest.h>
#include <tinyxml.h>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/datagram_peer.h"
#include "support/log_capture.h"
#include "velk/core/exception.h"
#include "velk/net/udp/server.h"
#include "velk/net/udp/xml_server.h"
#include "velk/net/xml_framer.h"

namespace {

using namespace std::chrono_literals;

// What a server reported, one line per datagram, element or error, for tests to wait on.
class Record {
  public:
    // Adds a line and wakes every waiter in until(). Both lock the mutex, because the server adds
    // lines while the test reads them.
    void add(const std::string& line) {
        std::lock_guard<std::mutex> lock(mutex_);
        lines_.push_back(line);
        changed_.notify_all();
    }
    // The lines once `line` is among them; all lines so far after `timeout`.
    std::vector<std::string> until(const std::string& line,
                                   std::chrono::milliseconds timeout = 5s) {
        std::unique_lock<std::mutex> lock(mutex_);
        // With a predicate, wait_for also returns at timeout, so the caller gets what was recorded
        // and the test's comparison fails instead of hanging.
        changed_.wait_for(lock, timeout, [&] {
            return std::find(lines_.begin(), lines_.end(), line) != lines_.end();
        });
        return lines_;
    }

  private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<std::string> lines_;
};

// Records every datagram whole; one reading "throw" makes it throw.
class RecordingServer : public velk::net::udp::Server {
  public:
    explicit RecordingServer(Record& record, std::uint16_t port = 0)
        : Server(port), record_(record) {}
    ~RecordingServer() override { close(); }

    void dataReceived(const char* bytes, std::size_t count,
                      const velk::net::udp::Endpoint&) override {
        const std::string datagram(bytes, count);
        // The exception escapes into the Server, which the throwing-handler test expects to log it
        // and keep receiving.
        if (datagram == "throw") throw std::runtime_error("refused");
        record_.add(datagram);
    }

  private:
    Record& record_;
};

TEST(UdpServer, TheLargestDatagramArrivesWhole) {
    Record record;
    RecordingServer server(record);
    server.open();
    std::string largest(65507, '\0');  // 65535 less the IPv4 and UDP headers
    // A repeating alphabet fills the datagram, so a truncated or altered delivery compares
    // unequal.
    for (std::size_t i = 0; i < largest.size(); ++i) largest[i] = static_cast<char>('a' + i % 26);
    DatagramPeer peer;
    peer.sendTo(server.localPort(), largest);
    EXPECT_EQ(record.until(largest), std::vector<std::string>{largest});
}

TEST(UdpServer, AHandlerThatThrowsIsLoggedAndReceivingGoesOn) {
    LogCapture log;
    Record record;
    RecordingServer server(record);
    server.open();
    DatagramPeer peer;
    peer.sendTo(server.localPort(), "throw");
    peer.sendTo(server.localPort(), "next");
    EXPECT_EQ(record.until("next"), std::vector<std::string>{"next"});
    // The throw must produce exactly one log line containing this text.
    EXPECT_EQ(log.linesWith("error server, end").size(), 1u);
}

TEST(UdpServer, CloseWakesTheBlockedReceiveAtOnceAndLogsNothing) {
    LogCapture log;
    Record record;
    RecordingServer server(record);
    // The same server object is opened and closed three times, so close() must leave it ready to
    // open again.
    for (int round = 0; round < 3; ++round) {
        server.open();
        DatagramPeer peer;
        const std::string datagram = "round " + std::to_string(round);
        peer.sendTo(server.localPort(), datagram);
        record.until(datagram);  // the server is receiving
        const auto begin = std::chrono::steady_clock::now();
        server.close();
        EXPECT_LT(std::chrono::steady_clock::now() - begin, 1s);
        // A closed server reports port 0.
        EXPECT_EQ(server.localPort(), 0);
    }
    // Each round's datagram was recorded once, three lines in all.
    EXPECT_EQ(record.until("round 2").size(), 3u);
    // Closing during a blocked receive must not be logged as an error.
    EXPECT_TRUE(log.lines().empty());
}

TEST(UdpServer, APortInUseIsRefusedWithTheCause) {
    Record record;
    RecordingServer first(record);
    first.open();
    // This binds the second server to the port that the first still holds open.
    RecordingServer second(record, first.localPort());
    try {
        second.open();
        FAIL() << "opened a port in use";
    } catch (const velk::core::Exception& e) {
        // rfind at position 0 is a prefix test: the message must start with this text, followed by
        // the bind error's own cause.
        EXPECT_EQ(std::string(e.what()).rfind("Could not open udp server: bind: ", 0), 0u)
            << e.what();
    }
    // A failed open leaves the server closed.
    EXPECT_EQ(second.localPort(), 0);
}

// Records "element <name> <id>" and "error <text>".
class RecordingXmlServer : public velk::net::udp::XMLServer {
  public:
    explicit RecordingXmlServer(Record& record) : XMLServer(0), record_(record) {}
    ~RecordingXmlServer() override { close(); }

    void error(const std::string& text) override { record_.add("error " + text); }
    void xmlReceived(const TiXmlElement& element) override {
        const char* id = element.Attribute("id");
        // A missing id is recorded as an empty string, which is why Done records "element Done "
        // with a trailing space.
        record_.add("element " + element.ValueStr() + " " + (id ? id : ""));
    }

  private:
    Record& record_;
};

std::string message(const std::string& element) {
    return "<?xml version=\"1.0\" ?>" + element + velk::net::MessageTerminator;
}

const std::string First = message("<Map id=\"1\"><Objects /></Map>");
const std::string Second = message("<Map id=\"2\" />");
// Cutting at byte 40 ends the head inside the Objects element, so neither part is a whole message;
// the tail carries the rest and the terminator.
const std::string FirstHead = First.substr(0, 40);
const std::string FirstTail = First.substr(40);

// Sent by the test's first peer after each case: its arrival means the case's datagrams
// have all been handled.
const std::string Done = message("<Done />");

struct Datagram {
    int peer;  // 0 or 1: the sender
    std::string bytes;
};

// One framing scenario: the datagrams in sending order, and the Record lines they must produce
// before Done's element.
struct FramingCase {
    const char* name;
    std::vector<Datagram> datagrams;
    std::vector<std::string> expected;
};

// A failed case is named, not dumped as bytes.
void PrintTo(const FramingCase& c, std::ostream* out) {
    *out << c.name;
}

class DatagramFraming : public ::testing::TestWithParam<FramingCase> {};

TEST_P(DatagramFraming, CollectsOneSendersBytesOnly) {
    Record record;
    RecordingXmlServer server(record);
    server.open();
    // Two sockets give two distinct source ports, so the server can tell the senders apart by
    // endpoint.
    DatagramPeer peers[2];
    for (const auto& datagram : GetParam().datagrams)
        peers[datagram.peer].sendTo(server.localPort(), datagram.bytes);
    // Done also follows any bytes that peer 0 left unfinished. Several cases expect those bytes to
    // be reported as a format error before Done's element.
    peers[0].sendTo(server.localPort(), Done);
    auto expected = GetParam().expected;
    expected.push_back("element Done ");
    // The whole list is compared, so an extra, missing or reordered line fails the case.
    EXPECT_EQ(record.until("element Done "), expected);
}

// This is the line that RecordingXmlServer::error records for the framer's format error.
const std::string FormatError = std::string("error ") + velk::net::DatagramFormatError;
const std::string Terminator = velk::net::MessageTerminator;

// In the expected lists, bytes pending from one sender are reported as an error once the other
// sender or a new message intervenes, and a tail with no start is an error too. For example,
// AnotherSenderBetweenTheParts yields an error for peer 0's head, peer 1's whole Map 2, and then
// an error for peer 0's orphaned tail.
INSTANTIATE_TEST_SUITE_P(
    Cases, DatagramFraming,
    ::testing::Values(
        FramingCase{"SplitOverTwoDatagrams", {{0, FirstHead}, {0, FirstTail}}, {"element Map 1"}},
        FramingCase{
            "TwoMessagesInOneDatagram", {{0, First + Second}}, {"element Map 1", "element Map 2"}},
        FramingCase{"ForeignBytesBeforeAWholeMessage",
                    {{1, FirstHead}, {0, Second}},
                    {FormatError, "element Map 2"}},
        FramingCase{"AnotherSendersTailCompletesNothing",
                    {{0, FirstHead}, {1, FirstTail}},
                    {FormatError, FormatError}},
        FramingCase{"ForeignBytesBeforeAMessageWithoutDeclaration",
                    {{1, "<Map id=\"1\">"}, {0, "<Map id=\"2\" />" + Terminator}},
                    {FormatError, "element Map 2"}},
        FramingCase{"AnotherSenderBetweenTheParts",
                    {{0, FirstHead}, {1, Second}, {0, FirstTail}},
                    {FormatError, "element Map 2", FormatError}},
        FramingCase{"TruncatedMessageBeforeAWholeOne",
                    {{0, FirstHead}, {0, Second}},
                    {FormatError, "element Map 2"}},
        FramingCase{"GarbageWithoutATerminatorBeforeASplitMessage",
                    {{1, "\x01\xff<Map"}, {0, FirstHead}, {0, FirstTail}},
                    {FormatError, "element Map 1"}}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
