/*
 * Builds and reads the XML elements exchanged with the device's command server. commandElement
 * turns a Command and its id into a Command element whose child names the action. formatCoordinate
 * writes each point coordinate with the fewest digits from 6 to 9 that read back to the same
 * float. readReply recognises a Reply element that has an id and a Status or Error child;
 * replyLine and compactText turn elements into output text. keepAliveCommand and expectsReply tell
 * the caller which commands get an answer.
 */
#include "velk/terminal/command_messages.h"

#include <tinyxml.h>

#include <charconv>
#include <stdexcept>

#include "velk/core/xml_text.h"

namespace velk::terminal {

// A Watch command has no element and throws logic_error, so watches must be handled before
// building a command. detail is copied in by InsertEndChild, so a local element is enough.
std::unique_ptr<TiXmlElement> commandElement(const Command& command, int id) {
    auto element = std::make_unique<TiXmlElement>("Command");
    element->SetAttribute("id", core::xml::formatInt(id));
    // The element starts without a name; each case below sets the action's name.
    TiXmlElement detail("");
    switch (command.kind) {
        case Command::Kind::Acquire:
            // The protocol's own spelling.
            detail.SetValue("AquireVandrel");
            detail.SetAttribute("terminalId", core::xml::formatInt(command.terminalId));
            break;
        case Command::Kind::Drive: {
            detail.SetValue("DrivePath");
            TiXmlElement polyline("Polyline");
            // Each point becomes a Point child of a single Polyline, in the command's order.
            for (const Point& point : command.points) {
                TiXmlElement vertex("Point");
                vertex.SetAttribute("x", formatCoordinate(point.x));
                vertex.SetAttribute("y", formatCoordinate(point.y));
                polyline.InsertEndChild(vertex);
            }
            detail.InsertEndChild(polyline);
            break;
        }
        case Command::Kind::Fetch:
            detail.SetValue("ObjectFetch");
            break;
        case Command::Kind::Stop:
            detail.SetValue("Stop");
            break;
        case Command::Kind::Release:
            detail.SetValue("ReleaseVandrel");
            break;
        case Command::Kind::KeepAlive:
            detail.SetValue("KeepAlive");
            break;
        case Command::Kind::Watch:
            throw std::logic_error("watch sends no command");
    }
    element->InsertEndChild(detail);
    return element;
}

// The text is what quoted() shows when the keep-alive's reply is late or refused.
Command keepAliveCommand() {
    Command command;
    command.kind = Command::Kind::KeepAlive;
    command.text = "keepalive";
    return command;
}

// Only these two kinds are answered with a Reply; every other command is sent without waiting for
// one.
bool expectsReply(Command::Kind kind) {
    return kind == Command::Kind::Acquire || kind == Command::Kind::KeepAlive;
}

// Tries 6, 7 and 8 digits and returns the first text that from_chars reads back to exactly the
// same value; if none matches, 9 digits are used.
std::string formatCoordinate(float value) {
    // 6 digits is the stream default and reads back for most coordinates; 9 always does.
    for (int digits = 6; digits < 9; ++digits) {
        std::string text = core::xml::formatFloat(value, digits);
        float back = 0;
        std::from_chars(text.data(), text.data() + text.size(), back);
        if (back == value) return text;
    }
    return core::xml::formatFloat(value, 9);
}

// Stream printing puts the element on one line without indentation, which is the form used in the
// "sent:" and "received:" lines.
std::string compactText(const TiXmlElement& element) {
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    element.Accept(&printer);
    return printer.Str();
}

// Returns nothing for anything other than a Reply that has an id attribute and a first child
// element named Status or Error. ok is true for Status, and a child without text gives empty text.
std::optional<Reply> readReply(const TiXmlElement& element) {
    const std::string* id = element.Attribute(std::string("id"));
    const TiXmlElement* child = element.FirstChildElement();
    if (element.ValueStr() != "Reply" || !id || !child) return std::nullopt;
    if (child->ValueStr() != "Status" && child->ValueStr() != "Error") return std::nullopt;
    Reply reply;
    reply.id = core::xml::readInt(*id);
    reply.ok = child->ValueStr() == "Status";
    reply.text = child->GetText() ? child->GetText() : "";
    return reply;
}

// An Error reply has "Error" placed before its text; a Status reply shows its text alone.
std::string replyLine(const Reply& reply) {
    return reply.ok ? "reply: " + reply.text : "reply: Error " + reply.text;
}

}  // namespace velk::terminal
