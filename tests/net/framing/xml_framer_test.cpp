/*
 * Checks how XmlFramer cuts a byte stream into documents at each terminator, hands on the first
 * element of each or reports the side's format error, and keeps what it holds within a size limit.
 * Most tests feed chunks through the recorder and compare event strings. The stream tests require
 * the same events wherever the bytes are cut. Others cover discard after a lost peer, a receiver
 * that throws, the refusal of deep nesting, and the pull interface of append and next, whose
 * frames keep their element alive.
 */
#include "velk/net/xml_framer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "framer_recorder.h"

namespace velk::net {
namespace {

using testing::deliver;
using testing::deliverAll;
using testing::Events;
using testing::framed;

// The tests expect each of these to come back from the framer printed exactly as written, so each
// serves both as input and as expected event text.
const std::string kKeepAlive = R"(<Command id="1"><KeepAlive /></Command>)";
const std::string kStop = R"(<Command id="2"><Stop /></Command>)";

// Builds the event string the recorder's describe gives for a delivered element.
std::string element(const std::string& compact) {
    return "element " + compact;
}
// Event strings for the stream side's two errors, with the recorder's "error " prefix.
std::string streamError() {
    return std::string("error ") + StreamFormatError;
}
std::string tooLong() {
    return std::string("error ") + MessageTooLongError;
}

// Cuts `bytes` into consecutive chunks at the given offsets, which must ascend and not pass the
// end; the end is added as a last cut. For example, 10 bytes cut at {3, 7} give chunks of 3, 4 and
// 3 bytes, and no cuts give one chunk. A cut at 0 or a repeated cut gives an empty chunk.
std::vector<std::string> splitAt(const std::string& bytes, std::vector<std::size_t> cuts) {
    std::vector<std::string> chunks;
    std::size_t from = 0;
    cuts.push_back(bytes.size());
    for (std::size_t cut : cuts) {
        chunks.push_back(bytes.substr(from, cut - from));
        from = cut;
    }
    return chunks;
}

// A stream holding a good message, a bad one, an empty document and a message after them.
class XmlFramerStream : public ::testing::Test {
  protected:
    // The middle two documents fail in different ways, an unclosed element and no element at all;
    // each must give one stream format error without costing the messages around it.
    const std::string stream_ =
        framed(kKeepAlive) + framed("<Command id=\"3\">") + framed("") + framed(kStop);
    const Events expected_ = {element(kKeepAlive), streamError(), streamError(), element(kStop)};
};

TEST_F(XmlFramerStream, GivesTheSameEventsHoweverTheBytesAreCut) {
    const std::size_t firstEnd = framed(kKeepAlive).size();
    // firstEnd is where the first terminator ends; the terminator is 12 bytes, so firstEnd - 12 is
    // its first byte and firstEnd - 6 its middle.
    const std::vector<std::vector<std::size_t>> cutsList = {
        {},                                    // everything in one chunk
        {firstEnd},                            // at a message boundary
        {firstEnd - 12, firstEnd - 6},         // terminator in three parts
        {5, firstEnd - 3, stream_.size() - 1}  // message over three chunks, last byte alone
    };
    for (const auto& cuts : cutsList) {
        // A fresh framer for each cut pattern, so no pattern inherits bytes held by another.
        XmlFramer framer(StreamFormatError);
        EXPECT_EQ(deliverAll(framer, splitAt(stream_, cuts)), expected_)
            << "cut " << ::testing::PrintToString(cuts);
        // After the last terminator nothing may stay held, whatever the cuts.
        EXPECT_EQ(framer.buffered(), 0u);
    }
}

TEST_F(XmlFramerStream, GivesTheSameEventsByteByByteAndInRandomChunks) {
    std::vector<std::string> bytes;
    // One chunk per byte, so every terminator and tag arrives split as finely as possible.
    for (char c : stream_) bytes.emplace_back(1, c);
    XmlFramer byteByByte(StreamFormatError);
    EXPECT_EQ(deliverAll(byteByByte, bytes), expected_);

    // The fixed seed keeps the rounds repeatable.
    std::mt19937 random(7);
    for (int round = 0; round < 50; ++round) {
        std::vector<std::size_t> cuts;
        // Steps of 0 to 39 bytes; the first cut is at 0 and a step of 0 repeats a cut, so empty
        // chunks occur and must not change the events.
        for (std::size_t at = 0; at < stream_.size(); at += random() % 40) cuts.push_back(at);
        XmlFramer framer(StreamFormatError);
        EXPECT_EQ(deliverAll(framer, splitAt(stream_, cuts)), expected_);
    }
}

TEST(XmlFramer, DeliversASplitMessageOnceWhenItsLastPartArrives) {
    XmlFramer framer(StreamFormatError);
    const std::string first = R"(<Command id="1"><Keep)";
    // The tag is cut mid-name: no event, and every byte stays held.
    EXPECT_TRUE(deliver(framer, first).empty());
    EXPECT_EQ(framer.buffered(), first.size());
    // Even most of the terminator gives no event.
    EXPECT_TRUE(deliver(framer, "Alive /></Command><!-- EN").empty());
    // Completing the terminator hands the message on once; the bytes after it, the start of the
    // next document, are all that stays held.
    EXPECT_EQ(deliver(framer, "D --><Command"), Events{element(kKeepAlive)});
    EXPECT_EQ(framer.buffered(), std::string("<Command").size());
}

TEST(XmlFramer, DiscardDropsAnUnfinishedMessageSoTheNextPeersFirstMessageStandsAlone) {
    XmlFramer framer(StreamFormatError);
    EXPECT_EQ(deliver(framer, framed(kKeepAlive) + R"(<Command id="1"><Keep)"),
              Events{element(kKeepAlive)});
    // Drops the 21 held bytes of the unfinished message; kept, they would be joined to the next
    // peer's first message.
    framer.discard();
    EXPECT_EQ(framer.buffered(), 0u);
    EXPECT_EQ(deliver(framer, framed(kStop)), Events{element(kStop)});
}

struct DocumentCase {
    const char* name;
    std::string document;
    std::string expected;  // the element as printed, or "" for the format error
};

TEST(XmlFramer, DecodesTheFirstElementOrReportsTheSidesFormatError) {
    // An empty expected text stands for the side's own error text, so the error event also shows
    // which side the framer was built for.
    const std::vector<DocumentCase> cases = {
        {"declaration, comments and white space first",
         "<?xml version=\"1.0\" ?><!-- a --> \r\n\t<!-- b --><Reply id=\"7\"><Status>ok</Status>"
         "</Reply>",
         R"(<Reply id="7"><Status>ok</Status></Reply>)"},
        {"two elements: the first counts", "<A /><B />", "<A />"},
        {"a comment only", "<!-- nothing -->", ""},
        {"a declaration only", "<?xml version=\"1.0\" ?>", ""},
        {"empty", "", ""},
        {"white space only", " \r\n ", ""},
        {"text only", "KeepAlive", ""},
        {"unclosed element", "<Command id=\"1\">", ""},
        {"mismatched end tag", "<Command></Reply>", ""},
        {"Latin-1 attribute without a declaration", "<A k=\"B\xE4\" />", "<A k=\"B\xE4\" />"},
        {"UTF-8 attribute after a declaration", "<?xml version=\"1.0\" ?><A k=\"B\xC3\xA4\" />",
         "<A k=\"B\xC3\xA4\" />"},
        {"multi-byte lead byte at the very end", "<?xml version=\"1.0\" ?><Cm id=\"m\xEF", ""},
    };
    // Each case runs through a framer of each side, framed and delivered in one chunk.
    for (const char* side : {StreamFormatError, DatagramFormatError}) {
        for (const DocumentCase& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " / " + side);
            XmlFramer framer(side);
            const std::string expected =
                c.expected.empty() ? "error " + std::string(side) : element(c.expected);
            EXPECT_EQ(deliver(framer, framed(c.document)), Events{expected});
        }
    }
}

// Deep nesting is refused by the parse entry; the framer reports it as a
// format error and goes on with the stream.
TEST(XmlFramer, FortyThousandLevelsGiveOneFormatErrorAndTheStreamGoesOn) {
    XmlFramer framer(StreamFormatError);
    std::string hostile;
    for (int i = 0; i < 40000; ++i) hostile += "<a>";
    // Some 120 KB: well inside the size limit.
    ASSERT_LT(framed(hostile).size(), XmlFramer::Limit);
    // Both documents arrive in one chunk: the refused one must not take the Stop message with it.
    EXPECT_EQ(deliver(framer, framed(hostile) + framed(kStop)),
              (Events{streamError(), element(kStop)}));
}

// Fills exactly `size` bytes with one framed message.
std::string messageOfSize(std::size_t size) {
    const std::string open = "<Map>", close = "</Map>";
    // The filling leaves room for both tags and the terminator, 5 + 6 + 12 bytes, so `size` must
    // be at least 23.
    const std::size_t fill = size - open.size() - close.size() - std::strlen(MessageTerminator);
    return framed(open + std::string(fill, 'x') + close);
}

TEST(XmlFramerLimit, AcceptsExactlyTheLimitAndDecodesAMessageOfThatSize) {
    XmlFramer framer(StreamFormatError);
    const std::string message = messageOfSize(XmlFramer::Limit);
    ASSERT_EQ(message.size(), XmlFramer::Limit);

    // The first 1000 bytes are only held; the rest completes a message of exactly the limit, which
    // is still decoded.
    EXPECT_TRUE(deliver(framer, message.substr(0, 1000)).empty());
    const Events events = deliver(framer, message.substr(1000));
    ASSERT_EQ(events.size(), 1u);
    // Only the start is compared: the rest is Limit - 23 'x' characters.
    EXPECT_EQ(events[0].rfind("element <Map>xxx", 0), 0u);
}

TEST(XmlFramerLimit, OneByteMoreDropsEverythingHeldAndTheChunk) {
    XmlFramer framer(StreamFormatError);
    const std::string held(1000, ' ');
    EXPECT_TRUE(deliver(framer, held).empty());
    // 1000 held bytes plus Limit - 999 new ones make Limit + 1: the message is too long, and
    // neither the held bytes nor the chunk is kept.
    EXPECT_EQ(deliver(framer, std::string(XmlFramer::Limit - held.size() + 1, ' ')),
              Events{tooLong()});
    EXPECT_EQ(framer.buffered(), 0u);
}

TEST(XmlFramerLimit, TailOfAnOversizedMessageGivesOneFormatErrorAndLaterMessagesPass) {
    XmlFramer framer(StreamFormatError);
    // A message 1000 bytes over the limit, sent as Limit - 5 bytes, then 100 bytes, then the rest
    // with a Stop after it.
    const std::string huge = messageOfSize(XmlFramer::Limit + 1000);
    const std::size_t firstChunk = XmlFramer::Limit - 5;
    EXPECT_TRUE(deliver(framer, huge.substr(0, firstChunk)).empty());
    // The second chunk crosses the limit: one too-long error and an empty buffer.
    EXPECT_EQ(deliver(framer, huge.substr(firstChunk, 100)), Events{tooLong()});
    // The tail has no opening tag and ends at the old terminator, so it is one bad document and
    // gives one format error; the Stop after it decodes.
    EXPECT_EQ(deliver(framer, huge.substr(firstChunk + 100) + framed(kStop)),
              (Events{streamError(), element(kStop)}));
}

TEST(XmlFramerLimit, CountsOnlyBytesNotYetConsumed) {
    XmlFramer framer(StreamFormatError);
    const std::string partial = "<Command id=\"2\">";
    // Exactly Limit bytes: a complete message of Limit - 16 bytes, then the 16 bytes of an
    // unfinished command.
    const std::string first = messageOfSize(XmlFramer::Limit - partial.size()) + partial;
    ASSERT_EQ(first.size(), XmlFramer::Limit);
    // The complete message is handed on, leaving only the 16 bytes held.
    EXPECT_EQ(deliver(framer, first).size(), 1u);

    const std::string rest = "<Stop /></Command>" + std::string(MessageTerminator);
    EXPECT_EQ(deliver(framer, rest), Events{element(kStop)});
    // With nothing held after the Stop, Limit blank bytes fit exactly; were consumed bytes still
    // counted, this would be too long.
    EXPECT_EQ(deliver(framer, std::string(XmlFramer::Limit, ' ')), Events{});
}

// The receiver throws on its first call, after recording KeepAlive; the throw leaves deliver with
// Stop still held. A later empty delivery must hand on Stop alone, not KeepAlive again.
TEST(XmlFramer, DocumentHandedToAThrowingReceiverIsNotHandedOnAgain) {
    XmlFramer framer(StreamFormatError);
    const std::string chunk = framed(kKeepAlive) + framed(kStop);
    Events events;
    const auto record = [&](const TiXmlElement& element) {
        events.push_back(testing::describe(element));
        if (events.size() == 1) throw std::runtime_error("receiver failed");
    };
    // Any error event fails the test.
    const auto noError = [](const std::string& error) { FAIL() << error; };

    EXPECT_THROW(framer.deliver(chunk.data(), chunk.size(), record, noError), std::runtime_error);
    framer.deliver("", 0, record, noError);
    EXPECT_EQ(events, (Events{element(kKeepAlive), element(kStop)}));
}

TEST(XmlFramer, PullInterfaceAnswersNeedMoreBytesUntilADocumentIsComplete) {
    using Kind = XmlFramer::Frame::Kind;
    XmlFramer framer(DatagramFormatError);
    // append only holds bytes; each next takes at most one frame. "<A />" decodes, "<B" gives the
    // datagram side's error, and "<C" has no terminator.
    const std::string bytes = framed("<A />") + framed("<B") + "<C";
    framer.append(bytes.data(), bytes.size());

    XmlFramer::Frame message = framer.next();
    ASSERT_EQ(message.kind(), Kind::Message);
    EXPECT_EQ(message.element().ValueStr(), "A");
    XmlFramer::Frame error = framer.next();
    ASSERT_EQ(error.kind(), Kind::Error);
    EXPECT_EQ(error.error(), DatagramFormatError);
    // No terminator after "<C", so next answers NeedMoreBytes and its 2 bytes stay held.
    EXPECT_EQ(framer.next().kind(), Kind::NeedMoreBytes);
    EXPECT_EQ(framer.buffered(), 2u);
    // The element stays valid while its frame lives, whatever the framer does meanwhile.
    framer.append(" />", 3);
    // Still no terminator: NeedMoreBytes again.
    EXPECT_EQ(framer.next().kind(), Kind::NeedMoreBytes);
    EXPECT_EQ(message.element().ValueStr(), "A");
}

}  // namespace
}  // namespace velk::net
