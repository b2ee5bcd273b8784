// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Items 0 ... count-1 computed side by side on a few threads and handed to one consumer in the
// order of the items, in a bounded number of result slots, so that a long output streams in
// memory that does not grow with it.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace base
{

// Processors the calling thread may run on (its affinity, as taskset sets it), at least 1: the
// threads worth starting.
std::size_t usableProcessors();

// Which item each worker computes next and into which slot, and when the consumer may take a
// slot's result: the part of OrderedPool that does not depend on the results' type.
//   count    items, 0 ... count-1 (none when count <= 0)
//   threads  workers, at most count; with one (or a single item) there is no thread at all and
//            take computes each item on the consumer's thread
//   depth    slots (at least 1): item i is started only once item i - depth is handed out, so at
//            most depth results are computed or held besides the one the consumer has
//   work     work(worker, item, slot) computes item into slot; worker 0 ... threads-1, each
//            used by one thread at a time (its own state needs no lock)
// take and stop are called from the consumer's thread only, never from work.
class OrderedSchedule
{
  public:
    using Work = std::function<void(std::size_t worker, std::int64_t item, std::size_t slot)>;

    OrderedSchedule(std::int64_t count, std::size_t threads, std::size_t depth, Work work);
    ~OrderedSchedule();
    OrderedSchedule(const OrderedSchedule&) = delete;
    OrderedSchedule& operator=(const OrderedSchedule&) = delete;

    // Waits for the next item in order and calls handOut(slot) with it; false after the last
    // item or after stop. An exception of the item's work is thrown here, after the workers
    // have stopped, and every take after it is false.
    bool take(const std::function<void(std::size_t slot)>& handOut);

    // No item is started any more; returns when no work runs. Idempotent.
    void stop();

    std::size_t depth() const { return depth_; }

  private:
    void runWorker(std::size_t worker);

    const std::int64_t count_;
    const std::size_t depth_;
    const Work work_;

    std::mutex mutex_;
    std::condition_variable resultReady_; // the consumer waits for its item
    std::condition_variable slotFree_;    // the workers wait for a slot
    std::int64_t nextItem_ = 0;           // the next item a worker starts
    std::int64_t handedOut_ = 0;          // items the consumer has taken
    std::vector<char> done_;              // a slot's item computed (or failed)
    std::vector<std::exception_ptr> error_;
    bool failed_ = false;   // an item's work threw: no item is started any more
    bool stopping_ = false; // stop or the end after a failure
    std::vector<std::thread> workers_;
};

// The results' slots of an OrderedSchedule. work(worker, item, result) computes an item into a
// Result that holds an earlier item's result (its buffers kept for reuse): work overwrites it.
// next swaps the next result with the consumer's, so the consumer's buffers go back into the
// slots in turn. Result is default-constructible and swappable. Each slot has cache lines of its
// own: a result that grows as it is computed (a string's length) is written by one processor
// only.
template <typename Result> class OrderedPool
{
  public:
    using Work = std::function<void(std::size_t worker, std::int64_t item, Result& result)>;

    OrderedPool(std::int64_t count, std::size_t threads, std::size_t depth, Work work)
        : slots_(depth < 1 ? 1 : depth), work_(std::move(work)),
          schedule_(count, threads, depth,
                    [this](std::size_t worker, std::int64_t item, std::size_t slot)
                    { work_(worker, item, slots_[slot].result); })
    {
    }
    OrderedPool(const OrderedPool&) = delete;
    OrderedPool& operator=(const OrderedPool&) = delete;

    // The next item's result into result (its former content goes back into the pool's slot);
    // false after the last item or after stop. Throws what the item's work threw.
    bool next(Result& result)
    {
        return schedule_.take(
            [this, &result](std::size_t slot)
            {
                using std::swap;
                swap(result, slots_[slot].result);
            });
    }

    // No item is started any more; returns when no work runs. The destructor stops too.
    void stop() { schedule_.stop(); }

  private:
    static constexpr std::size_t cacheLineBytes = 64;
    struct alignas(cacheLineBytes) Slot
    {
        Result result;
    };
    std::vector<Slot> slots_;
    Work work_;
    OrderedSchedule schedule_; // last: its workers stop before the results go
};

} // namespace base
