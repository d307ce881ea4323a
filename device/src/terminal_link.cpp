// The terminal link: what a terminal's session asks of the device, and the inputs that
// carry it to the host program.

#include "tavrin_forum.h"
#include "velk/core/exception.h"
#include "velk/net/tcp/server_mt_impl.h"
#include "velk/net/tcp/tcp_session.h"
#include "velk/net/udp/updater.h"

bool TavrinForum::isAvailable() {
    std::lock_guard<std::mutex> lock(availabilityMutex_);
    return available_;
}

void TavrinForum::setAvailable(bool available) {
    std::lock_guard<std::mutex> lock(availabilityMutex_);
    available_ = available;
}

void TavrinForum::setControllingSession(const velk::net::tcp::Session::Pointer& session) {
    std::lock_guard<std::mutex> lock(availabilityMutex_);
    controllingSession_ = session;
}

void TavrinForum::applyTerminalId(int id) {
    terminalId_ = id;
    logMessage("Terminal id is " + std::to_string(id));
    Pose startPose;
    Pose ballTarget;
    if (id >= 1 && id <= 3) {
        startPose = readConfigVariable("StartPose" + std::to_string(id)).value<Pose>();
        ballTarget = readConfigVariable("BallTarget" + std::to_string(id)).value<Pose>();
    }
    std::lock_guard<std::mutex> lock(posesMutex_);
    startPose_ = startPose;
    ballTarget_ = ballTarget;
    terminalPosesChanged_ = true;
}

void TavrinForum::requestCommand(int code) {
    odometry_.restartCorrectionTimer();
    commandPulse_.request(code);
}

void TavrinForum::driveAlongPath(const PoseList& poses) {
    odometry_.restartCorrectionTimer();
    PoseList path = poses;
    path.insert(0, odometry_.currentPose());
    {
        std::lock_guard<std::mutex> lock(pathMutex_);
        path_ = path;
        pathChanged_ = true;
    }
    commandPulse_.request(CommandPulse::DrivePath);
}

void TavrinForum::stopDriving() {
    odometry_.restartCorrectionTimer();
    {
        // The program keeps the path it was given; only a new one is published.
        std::lock_guard<std::mutex> lock(pathMutex_);
        path_ = PoseList();
    }
    commandPulse_.request(CommandPulse::Stop);
}

void TavrinForum::onTerminalConnected(const std::string& address) {
    sendRobotStatus(false);
    {
        std::lock_guard<std::mutex> lock(updaterMutex_);
        if (updater_) {
            const std::uint16_t port = readConfigVariable("TerminalMapPort").toUInt16();
            updater_->addMapDestination(address, port);
            terminalMapPorts_.emplace(address, port);
        }
    }
    logMessage("Terminal " + address + " connected");
    std::lock_guard<std::mutex> lock(linkMutex_);
    terminalConnected_ = true;
    linkFlagsChanged_ = true;
}

void TavrinForum::onTerminalDisconnected(const std::string& address) {
    {
        std::lock_guard<std::mutex> lock(linkMutex_);
        terminalConnected_ = false;
        linkFlagsChanged_ = true;
    }
    {
        std::lock_guard<std::mutex> lock(updaterMutex_);
        const auto added = terminalMapPorts_.find(address);
        if (added != terminalMapPorts_.end()) {
            if (updater_) updater_->removeMapDestination(address, added->second);
            terminalMapPorts_.erase(added);
        }
    }
    logMessage("Terminal " + address + " disconnected");
    sendRobotStatus(true);
}

void TavrinForum::publishPath() {
    PoseList path;
    {
        std::lock_guard<std::mutex> lock(pathMutex_);
        if (!pathChanged_) return;
        pathChanged_ = false;
        clampPath(path_, workspace_, readConfigVariable("workspacemargin").toFloat());
        path = path_;
    }
    writeInput("path", Variant(path));
}

void TavrinForum::publishCommandPulse() {
    const auto inputs = commandPulse_.next();
    if (!inputs) return;
    for (std::size_t i = 0; i < inputs->size(); ++i)
        writeInput(CommandPulse::InputNames[i], Variant((*inputs)[i]));
}

void TavrinForum::publishTerminalPoses() {
    Pose startPose;
    Pose ballTarget;
    {
        std::lock_guard<std::mutex> lock(posesMutex_);
        if (!terminalPosesChanged_) return;
        terminalPosesChanged_ = false;
        startPose = startPose_;
        ballTarget = ballTarget_;
    }
    writeInput("startpose", Variant(startPose));
    writeInput("balltarget", Variant(ballTarget));
}

void TavrinForum::publishGaragePose() {
    Pose pose;
    {
        std::lock_guard<std::mutex> lock(posesMutex_);
        if (!garagePoseChanged_) return;
        garagePoseChanged_ = false;
        pose = garagePose_;
    }
    writeInput("garagepose", Variant(pose));
}

void TavrinForum::dropTerminals() {
    if (!readOutput("disconnect_terminal").toBool()) return;
    std::lock_guard<std::mutex> setup(linkSetupMutex_);
    if (!commandServer_) return;
    // Every terminal loses its connection; the port is listened on again at once.
    commandServer_->close();
    commandServer_ = makeCommandServer();
    try {
        commandServer_->open();
    } catch (const velk::core::Exception& e) {
        // The cycle goes on; the user learns why terminals cannot connect any more.
        commandServer_.reset();
        logMessage(e.what());
    }
}
