/*
 * Posts and the delivery thread meet in pending_ under queueMutex_: notEmpty_ wakes the delivery
 * thread, and notFull_ wakes postEvent() callers blocked on a full queue. run() takes events one
 * at a time, ends at the quit event, skips null events and hands the rest to a snapshot of the
 * callbacks for that id. The snapshot is taken under tableMutex_, so registering a callback never
 * waits for a running handler.
 */
#include "velk/core/event_queue.h"

#include <algorithm>
#include <exception>
#include <iterator>

#include "velk/core/exception.h"
#include "velk/core/log.h"

namespace velk::core {

namespace {
// Never handed to callbacks.
constexpr int NullEvent = 0;
// Ends the delivery loop.
constexpr int QuitEvent = 1;
}  // namespace

void EventQueue::postEvent(int id, const variant::Variant& payload) {
    boost::unique_lock<boost::mutex> lock(queueMutex_);
    // The predicate is rechecked after every wake-up, so one notify_all cannot let several posters
    // push the count past maxSize; postState() entries count towards the bound but are never held
    // back by it.
    notFull_.wait(lock, [this] { return pending_.size() < static_cast<std::size_t>(maxSize); });
    append({{id, payload}, std::nullopt});
}

void EventQueue::postState(int channel, int id, const variant::Variant& payload) {
    boost::lock_guard<boost::mutex> lock(queueMutex_);
    const auto ofChannel = [channel](const Pending& pending) { return pending.channel == channel; };
    // Example: with "up" pending for the channel, another "up" only replaces that entry's payload.
    const auto last = std::find_if(pending_.rbegin(), pending_.rend(), ofChannel);
    if (last != pending_.rend() && last->event.first == id) {
        // The state reported is pending already.
        last->event.second = payload;
        return;
    }
    const auto beforeLast =
        last == pending_.rend() ? last : std::find_if(std::next(last), pending_.rend(), ofChannel);
    // Example: with "up" then "down" pending for the channel, a new "up" gives the earlier "up"
    // the new payload and drops "down", leaving one entry.
    if (beforeLast != pending_.rend() && beforeLast->event.first == id) {
        // Back to the state before the last change, which the callbacks then never see.
        beforeLast->event.second = payload;
        // std::next(last).base() is the forward iterator to the element that last points at.
        pending_.erase(std::next(last).base());
        // The erase frees a slot, so posters blocked in postEvent() may continue.
        notFull_.notify_all();
        return;
    }
    append({{id, payload}, channel});
}

void EventQueue::append(Pending pending) {
    pending_.push_back(std::move(pending));
    notEmpty_.notify_all();
}

void EventQueue::registerEvent(int id, const Callback& callback) {
    if (id == NullEvent || id == QuitEvent)
        throw Exception("Not permitted to register internal events!");
    boost::lock_guard<boost::mutex> lock(tableMutex_);
    callbacks_[id].append(callback);
}

void EventQueue::stop() {
    if (!running()) return;
    // The quit event goes through postEvent(), so it queues behind every pending event and may
    // block while the queue is full.
    postEvent(QuitEvent, variant::Variant());
    Thread::stop();
}

void EventQueue::run() {
    for (;;) {
        const Event event = takeNext();
        if (event.first == QuitEvent) return;
        if (event.first == NullEvent) continue;
        deliver(event, callbacksFor(event.first));
    }
}

EventQueue::Event EventQueue::takeNext() {
    boost::unique_lock<boost::mutex> lock(queueMutex_);
    notEmpty_.wait(lock, [this] { return !pending_.empty(); });
    Event event = std::move(pending_.front().event);
    pending_.pop_front();
    // Every take frees a slot, so every blocked poster wakes to recheck the bound.
    notFull_.notify_all();
    return event;
}

EventQueue::CallbackList EventQueue::callbacksFor(int id) {
    boost::lock_guard<boost::mutex> lock(tableMutex_);
    const auto found = callbacks_.find(id);
    // A shared snapshot: registrations during delivery detach the table's list from it.
    return found == callbacks_.end() ? CallbackList() : found->second;
}

void EventQueue::deliver(const Event& event, const CallbackList& callbacks) {
    // One failing handler must not end delivery: the posters would block for ever once
    // the queue filled up.
    for (const Callback& callback : callbacks) {
        try {
            callback(event.second);
        } catch (const std::exception& e) {
            Log::singleton() << "event " << std::to_string(event.first)
                             << ": callback failed: " << e.what() << '\n';
        } catch (...) {
            Log::singleton() << "event " << std::to_string(event.first)
                             << ": callback failed with an unknown exception\n";
        }
    }
}

}  // namespace velk::core
