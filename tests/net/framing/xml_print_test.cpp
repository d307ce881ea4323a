/*
 * Checks that printMessage writes an XML declaration and the compact element on one line, that
 * frameMessage adds the terminator, and that awkward values survive a trip through the framer.
 */
#include <gtest/gtest.h>

#include <string>

#include "framer_recorder.h"
#include "velk/net/xml_framer.h"

namespace velk::net {
namespace {

// Builds <Reply id="7"><Status>ok</Status></Reply> afresh for each use.
TiXmlElement reply() {
    TiXmlElement element("Reply");
    element.SetAttribute("id", 7);
    TiXmlElement status("Status");
    status.InsertEndChild(TiXmlText("ok"));
    element.InsertEndChild(status);
    return element;
}

TEST(XmlPrint, DeclarationThenCompactElementThenTerminator) {
    const std::string expected =
        R"(<?xml version="1.0" ?><Reply id="7"><Status>ok</Status></Reply>)";
    EXPECT_EQ(printMessage(reply()), expected);
    EXPECT_EQ(frameMessage(reply()), expected + "<!-- END -->");
    EXPECT_STREQ(MessageTerminator, "<!-- END -->");
}

// Line breaks and markup characters in values are escaped, so a message stays on one line
// and comes back through the framer unchanged.
TEST(XmlPrint, AwkwardValuesStayOnOneLineAndSurviveTheRoundTrip) {
    TiXmlElement command("Command");
    command.SetAttribute("note", "a\r\nb <&> \"q\" 'a'");
    TiXmlElement text("Text");
    text.InsertEndChild(
        TiXmlText("line one\nline two, Gr\xC3\xB6\xC3\x9F"
                  "e"));
    command.InsertEndChild(text);
    command.InsertEndChild(TiXmlElement("Empty"));

    const std::string message = frameMessage(command);
    // No raw CR or LF may appear anywhere in the framed message.
    EXPECT_EQ(message.find_first_of("\r\n"), std::string::npos) << message;

    XmlFramer framer(StreamFormatError);
    // Delivered back, the message must print exactly as the element it was made from.
    EXPECT_EQ(testing::deliver(framer, message), testing::Events{testing::describe(command)});
}

}  // namespace
}  // namespace velk::net
