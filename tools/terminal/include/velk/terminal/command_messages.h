#pragma once
// The terminal's side of the command protocol: the "Command" element each command sends
// and how a "Reply" reads. Framing is the project's (velk/net/xml_framer.h).
//
// Threads: any; nothing here is shared.

#include <memory>
#include <optional>
#include <string>

#include "velk/terminal/command_line.h"

class TiXmlElement;

namespace velk::terminal {

// Element "Command" with "id" = `id`, holding the element of `command`. Watch sends
// nothing and has no element (std::logic_error).
std::unique_ptr<TiXmlElement> commandElement(const Command& command, int id);

// The keepalive that confirms earlier commands the device does not answer.
Command keepAliveCommand();

// Whether the device answers `kind` with a Reply.
bool expectsReply(Command::Kind kind);

// A coordinate in the shortest text that reads back as the same float, never in the
// user's locale: "100", "0.1", "12345.678".
std::string formatCoordinate(float value);

// `element` in TinyXML's compact form, without declaration or terminator.
std::string compactText(const TiXmlElement& element);

struct Reply {
    int id = 0;
    bool ok = false;
    std::string text;  // the Status or Error text
};

// `element` read as a Reply: "id" and a first child "Status" or "Error". Anything else
// gives nothing.
std::optional<Reply> readReply(const TiXmlElement& element);

// "reply: ok", "reply: Error Vandrel not available".
std::string replyLine(const Reply& reply);

}  // namespace velk::terminal
