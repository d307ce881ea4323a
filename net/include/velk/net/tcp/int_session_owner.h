#pragma once
// What the session on the observer link needs of the device that owns it: where to report
// the link's state, and what to announce about the robot.
//
// Threads: eventQueue() is called on the thread serving the session (the client's thread,
// or the caller of ClientImpl::close()); robotId() and mapPort() on whichever device thread
// sends the robot status. None of them may block on the network.
// Lock order: the session calls these without holding a lock of its own, so an owner may
// take its own mutexes inside them.
// Ownership: the device owns its sessions' client and outlives the sessions' use of it; a
// session keeps a plain reference to its owner.

#include <cstdint>

#include "velk/core/event_queue.h"

namespace velk::net::tcp {

// The device events posted by the observer session, with an empty payload.
enum LinkEvent {
    LinkUpEvent = 10,    // the link to the observer came up, or came back
    LinkLostEvent = 11,  // the link ended or broke
};
// The event-queue channel of the link events: they report the link's state, so a link
// that flaps faster than the device handles its events leaves only the latest changes.
constexpr int LinkStateChannel = 1;

class IntSessionOwner {
  public:
    // The device's event queue, where the session posts link events with postState() on
    // LinkStateChannel. Never with postEvent(): the device's event thread waits for the
    // client's thread when it closes the link, so that thread must never wait for it.
    virtual core::EventQueue& eventQueue() = 0;
    // The robot the device drives, as read when it connected.
    virtual std::int32_t robotId() const = 0;
    // The UDP port the running updater receives maps on. Taken from the updater, not the
    // configuration: the configuration may have changed since the updater was opened.
    virtual std::uint16_t mapPort() const = 0;

  protected:
    ~IntSessionOwner() = default;
};

}  // namespace velk::net::tcp
