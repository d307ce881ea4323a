/*
 * Checks the blocking queue of shared ints: FIFO order for pop and takeAll, a push waking a
 * blocked pop, and abort or destruction releasing blocked poppers with WaitAbortedException.
 * Blocked poppers run on std::async threads. The helper waits until waiting() counts all of them,
 * so a push or abort never runs before the pop it should release. After an abort, elements still
 * drain, and only a pop on an empty queue fails.
 */
#include "velk/core/memory/blocking_queue.h"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <chrono>
#include <future>
#include <memory>
#include <vector>

#include "support/wait_for.h"

namespace {

using namespace std::chrono_literals;
using velk::core::memory::BlockingQueue;
using velk::core::memory::WaitAbortedException;
using Queue = BlockingQueue<int>;

boost::shared_ptr<int> item(int value) {
    return boost::make_shared<int>(value);
}

// Starts `count` threads blocked in pop() and waits until all of them sleep there.
std::vector<std::future<boost::shared_ptr<int>>> blockedPoppers(Queue& queue, int count) {
    std::vector<std::future<boost::shared_ptr<int>>> poppers;
    for (int i = 0; i < count; ++i)
        poppers.push_back(std::async(std::launch::async, [&queue] { return queue.pop(); }));
    // If the poppers are not all asleep in time, the test records a failure but still returns
    // them.
    EXPECT_TRUE(waitFor([&] { return queue.waiting() == count; }));
    return poppers;
}

void expectAborted(std::future<boost::shared_ptr<int>>& popper) {
    // Zero wait: the popper must already be finished, so abort has to release it before returning.
    ASSERT_EQ(popper.wait_for(0s), std::future_status::ready);
    try {
        popper.get();
        ADD_FAILURE() << "pop returned after the abort";
    } catch (const WaitAbortedException& e) {
        EXPECT_STREQ(e.what(), "Queue wait aborted");
    }
}

TEST(BlockingQueue, ReturnsElementsInPushOrder) {
    Queue queue;
    for (int i = 0; i < 5; ++i) queue.push(item(i));
    for (int i = 0; i < 5; ++i) EXPECT_EQ(*queue.pop(), i);
}

TEST(BlockingQueue, TakeAllEmptiesTheQueueInPushOrderWithoutWaiting) {
    Queue queue;
    EXPECT_TRUE(queue.takeAll().empty());
    for (int i = 0; i < 3; ++i) queue.push(item(i));
    const auto taken = queue.takeAll();
    ASSERT_EQ(taken.size(), 3u);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(*taken[i], i);
    EXPECT_TRUE(queue.takeAll().empty());
}

TEST(BlockingQueue, APushWakesABlockedPop) {
    Queue queue;
    auto poppers = blockedPoppers(queue, 1);
    queue.push(item(7));
    ASSERT_EQ(poppers[0].wait_for(5s), std::future_status::ready);
    EXPECT_EQ(*poppers[0].get(), 7);
}

TEST(BlockingQueue, AbortReleasesEveryBlockedPopBeforeItReturns) {
    Queue queue;
    auto poppers = blockedPoppers(queue, 3);
    queue.abort();
    for (auto& popper : poppers) expectAborted(popper);
}

TEST(BlockingQueue, AbortWithNoWaiterReturnsAtOnceAndLeavesTheQueueOpen) {
    Queue queue;
    const auto before = std::chrono::steady_clock::now();
    // The 40 ms bound sits below one 50 ms broadcast round, so an abort that waited out a round
    // with nobody to wake would fail.
    queue.abort();
    // One broadcast round would take 50 ms.
    EXPECT_LT(std::chrono::steady_clock::now() - before, 40ms);
    queue.push(item(1));
    EXPECT_EQ(*queue.pop(), 1);
}

TEST(BlockingQueue, AfterAnAbortPopStillDrainsElementsThenFailsAtOnce) {
    Queue queue;
    auto poppers = blockedPoppers(queue, 1);
    queue.abort();
    expectAborted(poppers[0]);

    // The abort did not close the queue: a pushed element still pops, and a pop on the empty queue
    // then throws at once instead of blocking.
    queue.push(item(3));
    EXPECT_EQ(*queue.pop(), 3);
    EXPECT_THROW(queue.pop(), WaitAbortedException);
}

TEST(BlockingQueue, DestructionReleasesBlockedPoppersFirst) {
    auto queue = std::make_unique<Queue>();
    auto poppers = blockedPoppers(*queue, 2);
    // Destruction must abort the waiters before freeing the queue; the futures are checked only
    // after reset has returned.
    queue.reset();
    for (auto& popper : poppers) expectAborted(popper);
}

}  // namespace
