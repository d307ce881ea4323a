#pragma once
// TerminalLink: the terminal side of the device. What a terminal's session asks of the
// device (acquire with its id, drive a path, fetch a ball, stop, release) and its coming
// and going, and the inputs that carry them to the host program: the terminal's start
// pose and ball target, the path and the command pulse.
//
// Threads: the command server's worker calls the terminal operations (one terminal is
// served at a time); the host thread publishes once per cycle and, on disconnect, makes
// the robot available again. No operation blocks on the network.
// Locks: the availability mutex, the published groups' and the command pulse's own, each
// held briefly and none nested; the observer link's updater mutex (map destinations) and
// the link state's are taken with none of them held.
// Ownership: the device owns it; it keeps plain references to the device's parts.

#include <boost/weak_ptr.hpp>
#include <functional>
#include <mutex>
#include <optional>
#include <string>

#include "command_pulse.h"
#include "link_state.h"
#include "observer_link.h"
#include "odometry_corrector.h"
#include "path_clamp.h"
#include "plugin/simulation/data_callback.h"
#include "published.h"
#include "velk/navigation/pose_list.h"
#include "velk/net/tcp/session.h"

namespace tavrin::device {

class TerminalLink {
  public:
    struct Parts {
        plugin::simulation::DataCallback& variables;
        OdometryCorrector& odometry;
        LinkState& state;
        ObserverLink& observer;
        std::function<void(const std::string&)> log;
    };
    explicit TerminalLink(Parts parts) : parts_(std::move(parts)) {}

    // The terminal's session (on the command server's worker).
    bool isAvailable();
    void setAvailable(bool available);
    void setControllingSession(const velk::net::tcp::Session::Pointer& session);
    // Terminals 1 to 3 have a configured start pose and ball target; any other id gets
    // null ones.
    void applyTerminalId(int id);
    void requestCommand(int code);
    // The path starts at the fused pose, followed by the terminal's points.
    void driveAlongPath(const velk::navigation::PoseList& poses);
    void stopDriving();
    void onTerminalConnected(const std::string& address);
    void onTerminalDisconnected(const std::string& address);

    // Whether a terminal may take the robot, as the observer was last told: no terminal
    // is served and none holds it.
    bool robotFree();
    // A disconnected device is free for the next terminal.
    void makeAvailable() { setAvailable(true); }

    // The start of a program run: the start pose and ball target are written afresh, and
    // the five command inputs false.
    void restart();
    // The cycle's steps on the host thread.
    void publishPath(const std::optional<WorkspaceCorners>& workspace);
    void publishCommandPulse();
    void publishTerminalPoses();
    // Drops every terminal when the program asks for it through "disconnect_terminal".
    void dropTerminalsIfAsked();

  private:
    struct TerminalPoses {
        velk::navigation::Pose startPose;
        velk::navigation::Pose ballTarget;
    };

    Parts parts_;

    std::mutex availabilityMutex_;  // guards available_ and controllingSession_
    bool available_ = true;
    boost::weak_ptr<velk::net::tcp::Session> controllingSession_;

    Published<TerminalPoses> terminalPoses_;
    Published<velk::navigation::PoseList> path_;
    CommandPulse commandPulse_;
};

}  // namespace tavrin::device
