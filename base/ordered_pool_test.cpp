// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/ordered_pool.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <random>
#include <sched.h>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace base
{
namespace
{

struct Result
{
    std::int64_t item = -1;
    std::string text;
};

std::string textOf(std::int64_t item)
{
    return "item " + std::to_string(item * item);
}

// Delays of up to a third of a millisecond, the same in every run.
std::vector<int> randomDelaysUs(std::size_t count)
{
    std::mt19937 random(24);
    std::uniform_int_distribution<int> delay(0, 300);
    std::vector<int> delays(count);
    for (int& d : delays)
        d = delay(random);
    return delays;
}

void sleepUs(int us)
{
    std::this_thread::sleep_for(std::chrono::microseconds(us));
}

struct Shape
{
    std::size_t threads;
    std::size_t depth;
    std::int64_t count;
};

// Whatever the threads, the slots and each item's time, the consumer gets every item once, in
// order, and no worker's state is used by two threads at once.
TEST(OrderedPool, HandsOutEveryItemInOrderUnderRandomDelays)
{
    for (const Shape shape :
         {Shape{4, 8, 300}, Shape{3, 3, 120}, Shape{8, 2, 64}, Shape{2, 1, 50}, Shape{5, 16, 7}})
    {
        SCOPED_TRACE(::testing::Message() << shape.threads << " threads, " << shape.depth
                                          << " slots, " << shape.count << " items");
        const std::vector<int> delays = randomDelaysUs(static_cast<std::size_t>(shape.count));
        std::vector<std::atomic<bool>> busy(shape.threads);
        std::atomic<int> sharedWorkers{0};
        std::atomic<int> badWorkers{0};
        OrderedPool<Result> pool(shape.count, shape.threads, shape.depth,
                                 [&](std::size_t worker, std::int64_t item, Result& result)
                                 {
                                     if (worker >= busy.size())
                                     {
                                         ++badWorkers;
                                         return;
                                     }
                                     if (busy[worker].exchange(true))
                                         ++sharedWorkers;
                                     sleepUs(delays[static_cast<std::size_t>(item)]);
                                     result.item = item;
                                     result.text = textOf(item);
                                     busy[worker] = false;
                                 });
        Result result;
        std::int64_t expected = 0;
        while (pool.next(result))
        {
            ASSERT_EQ(result.item, expected);
            ASSERT_EQ(result.text, textOf(expected));
            ++expected;
        }
        EXPECT_EQ(expected, shape.count);
        EXPECT_FALSE(pool.next(result));
        EXPECT_EQ(sharedWorkers.load(), 0);
        EXPECT_EQ(badWorkers.load(), 0);
    }
}

// Item i starts only once the consumer has asked for item i - depth: at most depth results
// are computed or waiting besides the consumer's, however slow the consumer is.
TEST(OrderedPool, StartsNoItemMoreThanItsSlotsAheadOfTheConsumer)
{
    for (const Shape shape : {Shape{4, 8, 200}, Shape{4, 2, 100}, Shape{3, 1, 60}})
    {
        SCOPED_TRACE(::testing::Message()
                     << shape.threads << " threads, " << shape.depth << " slots");
        std::atomic<std::int64_t> asked{0}; // next calls begun
        std::atomic<std::int64_t> tooEarly{0};
        std::atomic<std::int64_t> furthestAhead{0};
        OrderedPool<Result> pool(shape.count, shape.threads, shape.depth,
                                 [&](std::size_t, std::int64_t item, Result& result)
                                 {
                                     const std::int64_t ahead = item - asked.load();
                                     if (ahead >= static_cast<std::int64_t>(shape.depth))
                                         ++tooEarly;
                                     std::int64_t furthest = furthestAhead.load();
                                     while (ahead > furthest &&
                                            !furthestAhead.compare_exchange_weak(furthest, ahead))
                                     {
                                     }
                                     result.item = item;
                                 });
        Result result;
        std::int64_t got = 0;
        while (true)
        {
            ++asked;
            if (!pool.next(result))
                break;
            ASSERT_EQ(result.item, got++);
            sleepUs(200); // a slow consumer: the workers run ahead until the slots are full
        }
        EXPECT_EQ(got, shape.count);
        EXPECT_EQ(tooEarly.load(), 0) << "furthest ahead: " << furthestAhead.load();
    }
}

// A worker's exception reaches the consumer at its item, after every item before it; then the
// pool has stopped: no work runs, none starts, and next is false.
TEST(OrderedPool, CarriesAnItemsExceptionToTheConsumerInItsPlace)
{
    for (const std::size_t threads : {std::size_t{1}, std::size_t{4}})
    {
        SCOPED_TRACE(::testing::Message() << threads << " threads");
        std::atomic<int> running{0};
        std::atomic<int> started{0};
        OrderedPool<Result> pool(1000, threads, 8,
                                 [&](std::size_t, std::int64_t item, Result& result)
                                 {
                                     ++running;
                                     ++started;
                                     sleepUs(static_cast<int>(item % 3) * 100);
                                     result.item = item;
                                     --running;
                                     if (item == 7)
                                         throw std::runtime_error("no sample at item 7");
                                 });
        Result result;
        for (std::int64_t i = 0; i < 7; ++i)
        {
            ASSERT_TRUE(pool.next(result));
            ASSERT_EQ(result.item, i);
        }
        try
        {
            pool.next(result);
            ADD_FAILURE() << "item 7's exception was not thrown";
        }
        catch (const std::runtime_error& e)
        {
            EXPECT_STREQ(e.what(), "no sample at item 7");
        }
        EXPECT_EQ(running.load(), 0);
        const int startedAtFailure = started.load();
        EXPECT_LE(startedAtFailure, 7 + 8);
        EXPECT_FALSE(pool.next(result));
        EXPECT_EQ(result.item, 6); // the consumer's result left as it was
        EXPECT_EQ(started.load(), startedAtFailure);
    }
}

TEST(OrderedPool, WithoutItemsHandsOutNothingAndRunsNoWork)
{
    for (const std::int64_t count : {std::int64_t{0}, std::int64_t{-3}})
    {
        std::atomic<int> calls{0};
        OrderedPool<Result> pool(count, 4, 8,
                                 [&calls](std::size_t, std::int64_t, Result&) { ++calls; });
        Result result;
        EXPECT_FALSE(pool.next(result));
        EXPECT_FALSE(pool.next(result));
        pool.stop();
        EXPECT_EQ(calls.load(), 0);
        EXPECT_EQ(result.item, -1);
    }
}

// One thread, or one item, makes no thread at all: each item is computed on the consumer's
// thread as it is asked for, by worker 0.
TEST(OrderedPool, WithOneThreadOrOneItemComputesOnTheConsumersThread)
{
    for (const Shape shape : {Shape{1, 4, 20}, Shape{1, 1, 5}, Shape{4, 8, 1}})
    {
        SCOPED_TRACE(::testing::Message()
                     << shape.threads << " threads, " << shape.count << " items");
        const std::thread::id consumer = std::this_thread::get_id();
        std::int64_t asked = 0;
        std::vector<std::int64_t> computed;
        bool elsewhere = false;
        OrderedPool<Result> pool(shape.count, shape.threads, shape.depth,
                                 [&](std::size_t worker, std::int64_t item, Result& result)
                                 {
                                     elsewhere = elsewhere || worker != 0 ||
                                                 std::this_thread::get_id() != consumer ||
                                                 item != asked;
                                     computed.push_back(item);
                                     result.item = item;
                                 });
        EXPECT_TRUE(computed.empty()); // nothing before it is asked for
        Result result;
        while (true)
        {
            if (!pool.next(result))
                break;
            EXPECT_EQ(result.item, asked);
            ++asked;
        }
        EXPECT_EQ(asked, shape.count);
        EXPECT_FALSE(elsewhere);
        EXPECT_EQ(computed.size(), static_cast<std::size_t>(shape.count));
    }
}

// Stopped midway, by stop or by going out of scope, with workers waiting for a slot and others
// in a long item: it returns once the items at hand are done, and nothing starts after.
TEST(OrderedPool, StopsMidwayOnceTheItemsAtHandAreDone)
{
    for (const bool byDestructor : {false, true})
    {
        SCOPED_TRACE(byDestructor ? "destructor" : "stop");
        std::atomic<int> running{0};
        std::atomic<int> started{0};
        auto pool = std::make_unique<OrderedPool<Result>>(
            1000000, 4, 6,
            [&](std::size_t, std::int64_t item, Result& result)
            {
                ++running;
                ++started;
                sleepUs(item >= 12 ? 20000 : 50); // the items after the first few take long
                result.item = item;
                --running;
            });
        Result result;
        for (std::int64_t i = 0; i < 10; ++i)
        {
            ASSERT_TRUE(pool->next(result));
            ASSERT_EQ(result.item, i);
        }
        if (byDestructor)
            pool.reset();
        else
            pool->stop();
        EXPECT_EQ(running.load(), 0);
        const int startedAtStop = started.load();
        EXPECT_LE(startedAtStop, 10 + 6);
        if (!byDestructor)
        {
            EXPECT_FALSE(pool->next(result));
            EXPECT_EQ(result.item, 9);
            pool->stop(); // again: nothing to do
        }
        pool.reset();
        EXPECT_EQ(started.load(), startedAtStop);
    }
}

// The processors a thread is bound to, not the machine's: one when bound to one.
TEST(OrderedPool, UsableProcessorsFollowTheAffinity)
{
    cpu_set_t all;
    CPU_ZERO(&all);
    ASSERT_EQ(sched_getaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(usableProcessors(), static_cast<std::size_t>(CPU_COUNT(&all)));
    int first = 0;
    while (!CPU_ISSET(first, &all))
        ++first;
    cpu_set_t one;
    CPU_ZERO(&one);
    CPU_SET(first, &one);
    ASSERT_EQ(sched_setaffinity(0, sizeof one, &one), 0);
    const std::size_t bound = usableProcessors();
    ASSERT_EQ(sched_setaffinity(0, sizeof all, &all), 0);
    EXPECT_EQ(bound, 1u);
}

} // namespace
} // namespace base
