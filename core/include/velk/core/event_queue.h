#pragma once
// The device's central mailbox: any thread posts numbered events with a variant payload,
// and one delivery thread hands them, in post order, to the callbacks registered for
// their number. Handlers therefore never run concurrently with each other.
//
// Threads: postEvent(), postState() and registerEvent() from any thread, registerEvent()
// also from inside a callback. postEvent() blocks while 10 events are pending, so it must
// not be called from a callback, nor from any thread the delivery thread may wait for (a
// thread a callback joins, or one holding a lock a callback takes): those post with
// postState(), which never blocks. start()/stop() from any thread but the delivery
// thread; stop() blocks until every event posted before it is delivered.
// Ownership: the queue copies payloads and callbacks; callbacks are kept for the life of
// the queue. An owner must stop() a started queue before destroying it.

#include <boost/function.hpp>
#include <boost/thread/condition_variable.hpp>
#include <boost/thread/mutex.hpp>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <utility>

#include "velk/core/list.h"
#include "velk/core/thread.h"
#include "velk/core/variant.h"

namespace velk::core {

class EventQueue : public Thread {
  public:
    using Callback = boost::function<void(const variant::Variant&)>;

    EventQueue() = default;

    // Appends the event; blocks while maxSize events are pending.
    void postEvent(int id, const variant::Variant& payload);

    // Appends an event that reports the state of `channel` (a link that is up or down,
    // a wait that is over) and never blocks. Only the changes the callbacks have not
    // seen yet are kept, in order, each with the latest payload: a post that repeats the
    // channel's last pending event replaces its payload, and one that brings the channel
    // back to the state before its last pending event cancels that event. So at most two
    // events of a channel are pending, beyond the bound of postEvent(), and a channel
    // that changes faster than its events are delivered cannot flood the queue.
    void postState(int channel, int id, const variant::Variant& payload);

    // Adds a callback after those already registered for `id`. Ids 0 and 1 are internal:
    // raises Exception("Not permitted to register internal events!") and registers
    // nothing. A callback registered while an event is being delivered is first called
    // for the next event with that id.
    void registerEvent(int id, const Callback& callback);

    // Posts the quit event behind every pending one, then waits for the delivery thread
    // to end. Returns at once if the queue is not running.
    void stop() override;

  protected:
    void run() override;

  private:
    using Event = std::pair<std::int32_t, variant::Variant>;
    using CallbackList = List<Callback>;
    struct Pending {
        Event event;
        std::optional<int> channel;  // none for postEvent()
    };

    Event takeNext();
    void append(Pending pending);
    CallbackList callbacksFor(int id);
    static void deliver(const Event& event, const CallbackList& callbacks);

    std::deque<Pending> pending_;
    boost::mutex queueMutex_;  // guards pending_; never held together with tableMutex_
    boost::condition_variable notEmpty_;
    boost::condition_variable notFull_;
    const std::int32_t maxSize = 10;

    std::map<int, CallbackList> callbacks_;
    boost::mutex tableMutex_;  // guards callbacks_
};

}  // namespace velk::core
