// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/ordered_pool.h"

#include <algorithm>
#include <sched.h>

namespace base
{

// Runs numbered items on worker threads and hands their results to a single consumer in item
// order. Workers claim items in sequence and leave each result in slot item % depth_; take waits
// for the next item's slot, passes it to handOut and then frees it by advancing handedOut_. The
// counters and flags the threads share are guarded by mutex_, while the work and handOut run
// unlocked. With one worker or none, no thread is started and take does the work itself. A failure
// in the work surfaces from take when that item's turn comes.
std::size_t usableProcessors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0)
        return static_cast<std::size_t>(std::max(1, CPU_COUNT(&set)));
    return std::max(1u, std::thread::hardware_concurrency());
}

OrderedSchedule::OrderedSchedule(std::int64_t count, std::size_t threads, std::size_t depth,
                                 Work work)
    : count_(std::max<std::int64_t>(count, 0)), depth_(std::max<std::size_t>(depth, 1)),
      work_(std::move(work)), done_(depth_, 0), error_(depth_)
{
    const std::size_t workers =
        count_ < static_cast<std::int64_t>(threads) ? static_cast<std::size_t>(count_) : threads;
    if (workers <= 1)
        return; // take computes each item itself
    workers_.reserve(workers);
    try
    {
        for (std::size_t w = 0; w < workers; ++w)
            workers_.emplace_back([this, w] { runWorker(w); });
    }
    catch (...)
    {
        // No destructor runs for an object whose constructor throws, and destroying a joinable
        // std::thread ends the program, so the threads already started are joined here.
        stop();
        throw;
    }
}

OrderedSchedule::~OrderedSchedule()
{
    stop();
}

void OrderedSchedule::runWorker(std::size_t worker)
{
    std::unique_lock<std::mutex> lock(mutex_);
    while (true)
    {
        // With depth_ 4 and handedOut_ 2, items up to 5 may start; item 6 would share slot 2 with
        // item 2, still in use.
        slotFree_.wait(lock,
                       [this]
                       {
                           return stopping_ || failed_ || nextItem_ >= count_ ||
                                  nextItem_ < handedOut_ + static_cast<std::int64_t>(depth_);
                       });
        if (stopping_ || failed_ || nextItem_ >= count_)
            return;
        const std::int64_t item = nextItem_++;
        const std::size_t slot = static_cast<std::size_t>(item % static_cast<std::int64_t>(depth_));
        lock.unlock();
        // The slot is this worker's alone until it is marked done: its item's predecessor in
        // the slot has been handed out, and no other worker gets the slot before this one is.
        std::exception_ptr failure;
        // An exception leaving a thread's function would end the program.
        try
        {
            work_(worker, item, slot);
        }
        catch (...)
        {
            failure = std::current_exception();
        }
        lock.lock();
        error_[slot] = failure;
        done_[slot] = 1;
        // Stops new claims only. Items before the failed one were claimed earlier and still
        // finish, so take can deliver them first.
        failed_ = failed_ || failure != nullptr;
        resultReady_.notify_one();
    }
}

bool OrderedSchedule::take(const std::function<void(std::size_t slot)>& handOut)
{
    if (workers_.empty())
    {
        if (stopping_ || handedOut_ >= count_)
            return false;
        try
        {
            work_(0, handedOut_, 0);
        }
        catch (...)
        {
            stopping_ = true;
            throw;
        }
        ++handedOut_;
        handOut(0);
        return true;
    }

    std::unique_lock<std::mutex> lock(mutex_);
    if (stopping_ || handedOut_ >= count_)
        return false;
    const std::size_t slot =
        static_cast<std::size_t>(handedOut_ % static_cast<std::int64_t>(depth_));
    resultReady_.wait(lock, [this, slot] { return done_[slot] != 0; });
    if (error_[slot])
    {
        const std::exception_ptr failure = error_[slot];
        // stop locks mutex_ and joins workers that need it to finish, so it must not be held here.
        lock.unlock();
        stop();
        std::rethrow_exception(failure);
    }
    lock.unlock();
    // The slot is the consumer's until it is released: no worker starts the item that goes
    // into it next before handedOut_ has moved past this one.
    struct Release
    {
        OrderedSchedule& schedule;
        std::size_t slot;
        // Being a destructor, this frees the slot even when handOut throws; the item then counts
        // as handed out.
        ~Release()
        {
            {
                std::lock_guard<std::mutex> relock(schedule.mutex_);
                schedule.done_[slot] = 0;
                ++schedule.handedOut_;
            }
            schedule.slotFree_.notify_one();
        }
    } release{*this, slot};
    handOut(slot);
    return true;
}

void OrderedSchedule::stop()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    slotFree_.notify_all();
    // stop can run twice, from take after a failure and again from the destructor; joined threads
    // are skipped.
    for (std::thread& worker : workers_)
        if (worker.joinable())
            worker.join();
}

} // namespace base
