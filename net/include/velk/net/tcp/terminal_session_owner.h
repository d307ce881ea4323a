#pragma once
// What a terminal's command session needs of the device that owns it: the message log, the
// flag that says whether a terminal may take the robot, and the device operations that the
// terminal's commands and its connection's coming and going turn into.
//
// Threads: called on the server worker that serves the session; may be called from
// several workers' sessions in turn, never two at once per session. None of them may block
// on the network or wait for the host's thread: the device's own thread closes the server,
// which waits for the workers.
// Lock order: the session holds no lock of its own while calling, so an owner may take
// its own mutexes inside.
// Failures: what an operation raises reaches the session (TCPSession says what becomes of
// it); the steps the operation had already taken stay taken.
// Ownership: the device owns the command server and outlives every session's use of it;
// a session keeps a plain reference to its owner.

#include <string>

#include "velk/navigation/pose_list.h"
#include "velk/net/tcp/session.h"

namespace velk::net::tcp {

class TerminalSessionOwner {
  public:
    // Shows a text in the device's message log, which the user reads.
    virtual void logMessage(const std::string& text) = 0;

    // Whether a terminal may take the robot now; a terminal that connects while it may not
    // is turned away.
    virtual bool isAvailable() = 0;
    virtual void setAvailable(bool available) = 0;
    // The session of the terminal that acquired the robot, replacing any earlier one.
    // Keeps a weak reference: a closed session must not be kept alive by the device.
    virtual void setControllingSession(const Session::Pointer& session) = 0;
    // The acquiring terminal's id, which selects its start pose and ball target.
    virtual void applyTerminalId(int id) = 0;
    // Starts a command pulse for the host program: 0 acquired, 1 released, 3 fetch an
    // object (2 and 4 come from driveAlongPath() and stopDriving()).
    virtual void requestCommand(int code) = 0;
    // Drives from the robot's current pose along the poses.
    virtual void driveAlongPath(const velk::navigation::PoseList& poses) = 0;  // never empty
    // Drops the path and pulses the stop command.
    virtual void stopDriving() = 0;

    // The terminal at `address` (the remote address as text, without the port) starts or
    // stops being served: the device registers it (it announces the robot as taken and
    // sends the terminal its maps) or drops it again. A session that called
    // onTerminalConnected() calls onTerminalDisconnected() with the same text when it ends.
    virtual void onTerminalConnected(const std::string& address) = 0;
    virtual void onTerminalDisconnected(const std::string& address) = 0;

  protected:
    ~TerminalSessionOwner() = default;
};

}  // namespace velk::net::tcp
