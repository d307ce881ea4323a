/*
 * Checks how parsed commands become wire messages and how replies are read. commandElement builds
 * a command's XML under a given id, and frameMessage wraps it in the declaration and the
 * terminator. expectsReply says which command kinds wait for an answer. formatCoordinate writes
 * floats that read back bit for bit. readReply and replyLine turn a device Reply into its id and a
 * printable line.
 */
#include "velk/terminal/command_messages.h"

#include <gtest/gtest.h>
#include <tinyxml.h>

#include <cfloat>
#include <string>

#include "velk/core/xml_text.h"
#include "velk/net/xml_framer.h"
#include "velk/terminal/command_line.h"

namespace velk::terminal {
namespace {

// A command as the user types it, paired with the element it must produce.
struct Sent {
    std::string commandLine;
    std::string element;  // between the declaration and the terminator
};

// The exact bytes on the wire: what the device's session reads and answers.
TEST(CommandMessages, EachCommandSendsItsElementFramedOnOneLine) {
    // Every case uses id 41, so each expected element is a fixed string.
    const Sent cases[] = {
        {"acquire --id 7", R"(<Command id="41"><AquireVandrel terminalId="7" /></Command>)"},
        {"drive 100,200 0.1,-12345.678",
         R"(<Command id="41"><DrivePath><Polyline><Point x="100" y="200" />)"
         R"(<Point x="0.1" y="-12345.678" /></Polyline></DrivePath></Command>)"},
        {"fetch", R"(<Command id="41"><ObjectFetch /></Command>)"},
        {"stop", R"(<Command id="41"><Stop /></Command>)"},
        {"release", R"(<Command id="41"><ReleaseVandrel /></Command>)"},
        {"keepalive", R"(<Command id="41"><KeepAlive /></Command>)"},
    };
    for (const auto& sent : cases) {
        SCOPED_TRACE(sent.commandLine);
        const auto commands = parseCommandText(sent.commandLine);
        ASSERT_EQ(commands.size(), 1u);
        // The framed text is the declaration, the compact element and the terminator, with no
        // newline in between.
        EXPECT_EQ(net::frameMessage(*commandElement(commands[0], 41)),
                  R"(<?xml version="1.0" ?>)" + sent.element + "<!-- END -->");
    }
    // A watch has no element to send, so asking for one throws std::logic_error.
    EXPECT_THROW(commandElement(parseCommandText("watch")[0], 1), std::logic_error);
}

TEST(CommandMessages, OnlyAcquireAndKeepAliveAreAnswered) {
    // Only these two kinds wait for an answer; every other kind is sent without waiting.
    for (const char* line : {"acquire --id 1", "keepalive"})
        EXPECT_TRUE(expectsReply(parseCommandText(line)[0].kind)) << line;
    for (const char* line : {"drive 1,2", "fetch", "stop", "release", "watch 1"})
        EXPECT_FALSE(expectsReply(parseCommandText(line)[0].kind)) << line;
}

// The device reads coordinates with stream extraction; the point it drives to must be the
// point the user gave, to the last bit of the float.
TEST(CommandMessages, CoordinatesReadBackAsTheSameFloat) {
    // The values include zero, fractions that binary cannot hold exactly, 2^24 (beyond which not
    // every integer is a float), a tiny value and both extremes. Each one must read back as the
    // same float, and no text may contain a comma.
    for (float value : {0.0f, -0.5f, 0.1f, 12345.678f, 16777216.0f, 1e-7f, FLT_MAX, -FLT_MIN}) {
        const std::string text = formatCoordinate(value);
        EXPECT_EQ(core::xml::readFloat(text), value) << text;
        EXPECT_EQ(text.find(','), std::string::npos) << text;
    }
    // A whole value prints without a decimal point or an exponent: 1200.0f gives "1200".
    EXPECT_EQ(formatCoordinate(1200.0f), "1200");
}

TEST(CommandMessages, RepliesReadAsStatusOrErrorWithTheirId) {
    struct Case {
        const char* xml;
        const char* line;  // nullptr: not a reply
        int id;
    };
    // Only a Reply root with an id attribute and a Status or Error child counts as a reply. An
    // Error's line starts with "Error" and then gives its text.
    const Case cases[] = {
        {R"(<Reply id="3"><Status>ok</Status></Reply>)", "reply: ok", 3},
        {R"(<Reply id="4"><Error>Vandrel not available</Error></Reply>)",
         "reply: Error Vandrel not available", 4},
        {R"(<Reply><Status>ok</Status></Reply>)", nullptr, 0},
        {R"(<Reply id="5" />)", nullptr, 0},
        {R"(<Reply id="5"><Busy /></Reply>)", nullptr, 0},
        {R"(<Status id="6">ok</Status>)", nullptr, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.xml);
        TiXmlDocument document;
        ASSERT_TRUE(core::xml::parse(document, c.xml));
        const auto reply = readReply(*document.RootElement());
        // A null expected line means readReply must return nothing. In that case the loop skips
        // the line and id checks.
        ASSERT_EQ(reply.has_value(), c.line != nullptr);
        if (!reply) continue;
        EXPECT_EQ(replyLine(*reply), c.line);
        EXPECT_EQ(reply->id, c.id);
    }
}

}  // namespace
}  // namespace velk::terminal
