#include "velk/net/tcp/tcp_session.h"

#include <tinyxml.h>

#include <algorithm>
#include <exception>
#include <utility>

#include "velk/core/exception.h"
#include "velk/core/log.h"
#include "velk/core/xml_text.h"

namespace velk::net::tcp {

namespace {

// The child of a Reply: Status "ok", or Error with the message.
TiXmlElement replyChild(const char* name, const std::string& text) {
    TiXmlElement child(name);
    child.InsertEndChild(TiXmlText(text));
    return child;
}

// One line in the host log, whatever the failure's text holds.
void logNotDropped(const std::string& address, std::string cause) {
    std::replace(cause.begin(), cause.end(), '\n', ' ');
    core::Log::singleton() << "Terminal " << address << " not dropped: " << cause << '\n';
}

}  // namespace

Session::Pointer TCPSession::clone(Socket socket) {
    return attachedTo<TCPSession>(std::move(socket), owner_);
}

void TCPSession::commandReceived(const TiXmlElement& command, int id) {
    const std::string& name = command.ValueStr();
    // Terminals send these all the time just to keep the link up; the user's log would
    // show nothing else.
    if (name == "KeepAlive") {
        sendReply(id, replyChild("Status", "ok"));
        return;
    }
    owner_.logMessage("New Command: " + name);
    if (name == "AquireVandrel") {
        acquire(command, id);
    } else if (name == "DrivePath") {
        drivePath(command);
    } else if (name == "ObjectFetch") {
        owner_.requestCommand(3);
    } else if (name == "Stop") {
        owner_.stopDriving();
    } else if (name == "ReleaseVandrel" || name == "ReleaseRobot") {
        // The session ends through its worker, whose Disconnected frees the robot.
        close();
    }
}

void TCPSession::acquire(const TiXmlElement& command, int id) {
    // Read first: a request without an id takes nothing.
    const int terminalId = requiredInt(command, "terminalId");
    if (heldAs_) {
        // Asked again by the terminal that holds the robot, as one does after its
        // connection was taken over: it keeps the robot, and the program hears of no new
        // acquisition.
        if (*heldAs_ != terminalId) {
            owner_.applyTerminalId(terminalId);
            heldAs_ = terminalId;
        }
        sendReply(id, replyChild("Status", "ok"));
        return;
    }
    if (!owner_.isAvailable()) {
        sendReply(id, replyChild("Error", "Vandrel not available"));
        return;
    }
    owner_.setAvailable(false);
    owner_.setControllingSession(shared_from_this());
    owner_.applyTerminalId(terminalId);
    heldAs_ = terminalId;
    owner_.requestCommand(0);
    sendReply(id, replyChild("Status", "ok"));
}

void TCPSession::drivePath(const TiXmlElement& command) {
    const TiXmlElement* polyline = command.FirstChildElement("Polyline");
    if (!polyline) return;
    // A path the terminal got wrong is dropped as a whole, and quietly: the terminal gets
    // no answer to a DrivePath either way, and the robot must not drive part of a path.
    try {
        const auto poses = posesOf(*polyline);
        if (!poses.empty()) owner_.driveAlongPath(poses);
    } catch (const std::exception&) {
    }
}

velk::navigation::PoseList TCPSession::posesOf(const TiXmlElement& polyline) {
    const TiXmlElement* point = polyline.FirstChildElement();
    if (!point) throw core::Exception("No path found");
    velk::navigation::PoseList poses;
    for (; point; point = point->NextSiblingElement()) {
        // Read under the classic locale: the host may have switched the process to one
        // with a decimal comma.
        const float x = core::xml::readFloat(core::xml::requiredAttribute(*point, "x"));
        const float y = core::xml::readFloat(core::xml::requiredAttribute(*point, "y"));
        poses.append(velk::navigation::Pose::at(x, y));
    }
    return poses;
}

void TCPSession::internalCommandReceived(const TiXmlElement&, int) {}

void TCPSession::connectionStateChanged(ConnectionState state) {
    switch (state) {
        case Connected:
            if (!owner_.isAvailable()) {
                // Another terminal has the robot; this one may not even watch.
                close();
                return;
            }
            // Kept before the owner is called: a registration that fails half way is still
            // undone when the session ends.
            registeredAddress_ = remoteEndpoint().address().to_string();
            owner_.onTerminalConnected(*registeredAddress_);
            break;
        case Disconnected:
            terminalEnded();
            break;
        case ConnectionLost:
        case Reconnected:
            break;
    }
}

void TCPSession::terminalEnded() {
    heldAs_.reset();
    // A session that was turned away must not free the robot that another terminal holds,
    // nor drop that terminal's registration under the same address.
    if (!registeredAddress_) return;
    const std::string address = *std::exchange(registeredAddress_, std::nullopt);
    // The robot is freed whatever the device made of the terminal's going: a failure here
    // must not leave the robot taken by a terminal that is gone.
    try {
        owner_.onTerminalDisconnected(address);
    } catch (const std::exception& e) {
        logNotDropped(address, e.what());
    } catch (...) {
        logNotDropped(address, "unknown exception");
    }
    owner_.requestCommand(1);
    owner_.setAvailable(true);
}

}  // namespace velk::net::tcp
