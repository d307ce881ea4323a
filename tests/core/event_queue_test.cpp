/*
 * Tests EventQueue by what its callbacks see: callbacks registered per id write "name:payload"
 * entries into a shared Calls log, each test posts events, and then the log is compared once
 * stop() has returned. Gates hold the delivery thread inside a callback, so tests can fill the
 * queue or pile up state posts before anything is delivered. Bounded waits on std::async futures
 * tell a blocked poster from one that has returned. TearDown stops the queue again, so the
 * delivery thread never outlives the gates and captures a failed test leaves behind.
 */
#include "velk/core/event_queue.h"

#include <gtest/gtest.h>

#include <future>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/gate.h"
#include "support/log_capture.h"
#include "velk/core/exception.h"

namespace {

using namespace std::chrono_literals;
using velk::core::EventQueue;
using velk::core::variant::Variant;

// Records which callback saw which payload, in call order.
class Calls {
  public:
    // Each callback captures this and the name by value, so the Calls object must outlive every
    // queue that may still call it. The payload is read with toInt(), so entries look like "a:3".
    EventQueue::Callback recorder(const std::string& name) {
        return [this, name](const Variant& payload) {
            // Callbacks run on the queue's delivery thread while list() is read from the test
            // thread, so both sides take the mutex.
            std::lock_guard<std::mutex> lock(mutex_);
            calls_.push_back(name + ":" + std::to_string(payload.toInt()));
        };
    }
    // Returns a copy made under the lock, so the caller can compare it without holding the mutex.
    std::vector<std::string> list() const {
        std::lock_guard<std::mutex> lock(mutex_);
        return calls_;
    }

  private:
    mutable std::mutex mutex_;
    std::vector<std::string> calls_;
};

class EventQueueTest : public ::testing::Test {
  protected:
    // A second stop() after a test's own stop() is expected to be harmless; this one covers tests
    // that end early on a failed ASSERT.
    void TearDown() override { queue.stop(); }

    LogCapture log;
    Calls calls;
    // Members are destroyed in reverse order, so the queue goes first, before the Calls and
    // LogCapture its callbacks and logging use.
    EventQueue queue;
};

TEST_F(EventQueueTest, DeliversInPostOrderAndStopDrainsEverythingPostedBeforeIt) {
    queue.registerEvent(10, calls.recorder("a"));
    queue.registerEvent(11, calls.recorder("b"));
    queue.start();
    std::vector<std::string> expected;
    for (int i = 0; i < 40; ++i) {
        // Ids cycle 10, 11, 12. The 13 posts with id 12 (i = 2, 5, ..., 38) are left out of
        // expected, which therefore holds 27 entries.
        const int id = 10 + i % 3;  // 12 has no callback and is dropped
        queue.postEvent(id, Variant(i));
        if (id != 12) expected.push_back((id == 10 ? "a:" : "b:") + std::to_string(i));
    }
    // No wait comes before this stop(): it must itself deliver every event posted before it.
    queue.stop();
    EXPECT_EQ(calls.list(), expected);
}

TEST_F(EventQueueTest, TheEleventhPendingEventBlocksItsPosterUntilOneIsDelivered) {
    Gate inCallback;
    Gate release;
    queue.registerEvent(10, [&](const Variant&) {
        inCallback.open();
        release.wait();
    });
    queue.start();
    queue.postEvent(10, Variant(0));
    ASSERT_TRUE(inCallback.wait());  // the first event has left the queue

    // Ten posts fill the pending queue. The eleventh, made on its own thread, must still be
    // blocked after 100 ms and must return once release lets delivery take one event off.
    for (int i = 1; i <= 10; ++i) queue.postEvent(10, Variant(i));
    auto eleventh = std::async(std::launch::async, [&] { queue.postEvent(10, Variant(11)); });
    EXPECT_EQ(eleventh.wait_for(100ms), std::future_status::timeout);

    release.open();
    EXPECT_EQ(eleventh.wait_for(5s), std::future_status::ready);
    queue.stop();  // before the gates go
}

TEST_F(EventQueueTest, InternalIdsCannotBeRegistered) {
    // Ids 0 and 1 are refused with a core Exception, and the exact message is checked.
    for (const int id : {0, 1}) {
        try {
            queue.registerEvent(id, calls.recorder("internal"));
            ADD_FAILURE() << "id " << id << " was accepted";
        } catch (const velk::core::Exception& e) {
            EXPECT_EQ(e.getMessage(), "Not permitted to register internal events!");
        }
    }
    queue.start();
    // Posting a reserved id must reach no callback, including the rejected recorders.
    queue.postEvent(0, Variant(7));
    queue.stop();
    EXPECT_TRUE(calls.list().empty());
}

TEST_F(EventQueueTest, CallbacksOfOneIdRunInRegistrationOrderWithTheSamePayload) {
    queue.registerEvent(10, calls.recorder("first"));
    queue.registerEvent(10, calls.recorder("second"));
    queue.start();
    queue.postEvent(10, Variant(5));
    queue.stop();
    EXPECT_EQ(calls.list(), (std::vector<std::string>{"first:5", "second:5"}));
}

// The callback that registers another runs once for each event, and the new callback must not be
// called for the event that is being delivered.
TEST_F(EventQueueTest, ACallbackRegisteredDuringDeliveryIsFirstCalledForTheNextEvent) {
    bool registered = false;
    queue.registerEvent(10, [&](const Variant&) {
        // The guard registers "late" only once; otherwise every event would add one more recorder.
        // The flag is only touched on the delivery thread.
        if (!registered) queue.registerEvent(10, calls.recorder("late"));
        registered = true;
    });
    queue.start();
    queue.postEvent(10, Variant(1));
    queue.postEvent(10, Variant(2));
    queue.stop();
    EXPECT_EQ(calls.list(), (std::vector<std::string>{"late:2"}));
}

TEST_F(EventQueueTest, AThrowingCallbackIsLoggedAndDeliveryGoesOn) {
    queue.registerEvent(10, [](const Variant& payload) {
        // Odd payloads throw std::runtime_error and even ones throw an int. For i = 0..24 that
        // gives 12 and 13, which are the log counts checked below.
        if (payload.toInt() % 2) throw std::runtime_error("handler broke");
        throw 42;
    });
    // Registered after the thrower, so "after" proves that the later callbacks of the same event
    // still run.
    queue.registerEvent(10, calls.recorder("after"));
    queue.start();
    // More events than the queue holds: a dead delivery thread would block this poster.
    auto posting = std::async(std::launch::async, [&] {
        for (int i = 0; i < 25; ++i) queue.postEvent(10, Variant(i));
    });
    ASSERT_EQ(posting.wait_for(5s), std::future_status::ready);
    queue.stop();

    EXPECT_EQ(calls.list().size(), 25u);
    EXPECT_EQ(log.linesWith("event 10: callback failed: handler broke").size(), 12u);
    EXPECT_EQ(log.linesWith("event 10: callback failed with an unknown exception").size(), 13u);
}

TEST_F(EventQueueTest, StopsAtOnceWhenNeverStartedAndDeliversAgainAfterARestart) {
    // stop() on a queue never started must return at once, and start() afterwards must still work.
    queue.stop();
    queue.registerEvent(10, calls.recorder("a"));
    queue.start();
    queue.postEvent(10, Variant(1));
    queue.stop();
    queue.start();
    queue.postEvent(10, Variant(2));
    queue.stop();
    EXPECT_EQ(calls.list(), (std::vector<std::string>{"a:1", "a:2"}));
}

}  // namespace

// While the queue holds ten pending events, postState() must return without waiting for room,
// unlike the eleventh postEvent().
TEST_F(EventQueueTest, AStatePostReturnsAtOnceWhileTheQueueIsFull) {
    Gate inCallback;
    Gate release;
    queue.registerEvent(10, [&](const Variant&) {
        inCallback.open();
        release.wait();
    });
    queue.registerEvent(11, calls.recorder("state"));
    queue.start();
    queue.postEvent(10, Variant(0));
    ASSERT_TRUE(inCallback.wait());
    for (int i = 1; i <= 10; ++i) queue.postEvent(10, Variant(i));

    // As a thread that the held callback might be joining would post.
    auto statePost = std::async(std::launch::async, [&] { queue.postState(1, 11, Variant(7)); });
    // Two seconds is long enough to tell a post that returned from one blocked behind the held
    // callback.
    EXPECT_EQ(statePost.wait_for(2s), std::future_status::ready);

    release.open();
    queue.stop();
    // Only the state callback is recorded. The ten held id-10 events reach the blocking callback,
    // which is open by then.
    EXPECT_EQ(calls.list(), (std::vector<std::string>{"state:7"}));
}

namespace {

// Up and Down are posted on the same channel as opposite states, Over goes on another channel, and
// Plain goes through postEvent().
constexpr int Up = 10;
constexpr int Down = 11;
constexpr int Over = 12;
constexpr int Plain = 20;

// One post: on a channel with postState(), or without one with postEvent().
struct Post {
    // Empty means the post goes through postEvent(); otherwise this is the channel passed to
    // postState().
    std::optional<int> channel;
    int id;
    int payload;
};

struct StatePosts {
    const char* name;
    std::vector<Post> posts;
    // The expected Calls log after stop(), in delivery order.
    std::vector<std::string> delivered;
};

class StateChannel : public EventQueueTest, public ::testing::WithParamInterface<StatePosts> {};

}  // namespace

// Everything is posted while the delivery thread is held, as when a link flaps faster than
// its events are handled.
TEST_P(StateChannel, DeliversOnlyTheChangesNotSeenYetInOrder) {
    Gate inCallback;
    Gate release;
    // Id 30 holds the delivery thread, so every post in the case is pending together before
    // anything is delivered.
    queue.registerEvent(30, [&](const Variant&) {
        inCallback.open();
        release.wait();
    });
    queue.registerEvent(Up, calls.recorder("up"));
    queue.registerEvent(Down, calls.recorder("down"));
    queue.registerEvent(Over, calls.recorder("over"));
    queue.registerEvent(Plain, calls.recorder("plain"));
    queue.start();
    queue.postEvent(30, Variant());
    ASSERT_TRUE(inCallback.wait());

    // Posts go out in table order; the held delivery thread guarantees none of them is delivered
    // in between.
    for (const Post& post : GetParam().posts) {
        if (post.channel)
            queue.postState(*post.channel, post.id, Variant(post.payload));
        else
            queue.postEvent(post.id, Variant(post.payload));
    }
    release.open();
    queue.stop();
    EXPECT_EQ(calls.list(), GetParam().delivered);
}

// Example trace, AStateEventKeepsItsPlaceAmongOtherEvents: plain:1, up:2, plain:3, down:4, up:5
// are delivered as plain:1, up:5, plain:3. Down cancels up:2, and up:5 then takes up:2's place
// between the two plain events.
INSTANTIATE_TEST_SUITE_P(
    Flapping, StateChannel,
    ::testing::Values(
        StatePosts{"ARepeatKeepsOneEventWithTheLatestPayload",
                   {{1, Up, 1}, {1, Up, 2}},
                   {"up:2"}},
        StatePosts{"AChangeBackCancelsTheChangeBeforeIt",
                   {{1, Up, 1}, {1, Down, 2}, {1, Up, 3}},
                   {"up:3"}},
        StatePosts{"ManyChangesLeaveAtMostTwo",
                   {{1, Up, 1}, {1, Down, 2}, {1, Up, 3}, {1, Down, 4}, {1, Up, 5}, {1, Down, 6}},
                   {"up:5", "down:6"}},
        StatePosts{"AStateEventKeepsItsPlaceAmongOtherEvents",
                   {{{}, Plain, 1}, {1, Up, 2}, {{}, Plain, 3}, {1, Down, 4}, {1, Up, 5}},
                   {"plain:1", "up:5", "plain:3"}},
        StatePosts{"ChannelsCoalesceApart",
                   {{1, Up, 1}, {2, Over, 2}, {2, Over, 3}, {1, Down, 4}, {2, Over, 5}},
                   {"up:1", "over:5", "down:4"}}),
    [](const auto& info) { return std::string(info.param.name); });
