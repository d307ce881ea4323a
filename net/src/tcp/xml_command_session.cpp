/*
 * Dispatches framed XML messages: a Command or InternalCommand must carry an integer id and a
 * first child element, which goes with that id to commandReceived or internalCommandReceived. Any
 * failure, whether in reading the message or in the handler, is logged along with the message and
 * not passed on. The file also clears framing on each connect or reconnect and builds Reply
 * messages.
 */
#include "velk/net/tcp/xml_command_session.h"

#include <tinyxml.h>

#include <exception>

#include "velk/core/exception.h"
#include "velk/core/log.h"
#include "velk/core/xml_text.h"

namespace velk::net::tcp {

namespace {
// The element alone, as it arrived, on one line: for the log.
std::string printCompact(const TiXmlElement& element) {
    TiXmlPrinter printer;
    printer.SetStreamPrinting();
    element.Accept(&printer);
    return printer.Str();
}
}  // namespace

void XMLCommandSession::xmlReceived(const TiXmlElement& message) {
    try {
        // The id is read before the tag is checked, so a message with a wrong tag and no id is
        // logged as a missing id.
        const int id = requiredInt(message, "id");
        const TiXmlElement* command = message.FirstChildElement();
        if (!command) throw core::Exception(NotAValidCommand);
        if (message.ValueStr() == "Command") {
            commandReceived(*command, id);
        } else if (message.ValueStr() == "InternalCommand") {
            internalCommandReceived(*command, id);
        } else {
            throw core::Exception("Wrong tag received: " + printCompact(message));
        }
    } catch (const std::exception& e) {
        // Catching here means a bad message or a throwing handler ends neither the connection nor
        // the worker's read loop.
        core::Log::singleton() << "xmlReceived: " << e.what() << '\n'
                               << printCompact(message) << '\n';
    }
}

void XMLCommandSession::error(const std::string& text) {
    core::Log::singleton() << "TCPSessionError: " << text << '\n';
}

void XMLCommandSession::stateChanged(ConnectionState state) {
    // Bytes left half framed by the previous connection must not prefix the new connection's first
    // message.
    if (state == Connected || state == Reconnected) restartFraming();
    connectionStateChanged(state);
}

void XMLCommandSession::sendReply(int id, const TiXmlElement& child) {
    TiXmlElement reply("Reply");
    reply.SetAttribute("id", core::xml::formatInt(id));
    reply.InsertEndChild(child);
    sendMessage(reply);
}

int XMLCommandSession::requiredInt(const TiXmlElement& element, const std::string& name) {
    return core::xml::readInt(core::xml::requiredAttribute(element, name));
}

}  // namespace velk::net::tcp
