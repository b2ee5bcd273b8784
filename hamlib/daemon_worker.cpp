// SPDX-License-Identifier: GPL-3.0-or-later
#include "hamlib/daemon_worker.h"

#include <algorithm>

namespace hamlib
{
namespace
{

// How often an idle connection is looked at for the daemon's end.
constexpr auto idleCheck = std::chrono::milliseconds(50);

// A command without a space is returned whole, because find() then gives npos: "M 16 100" yields
// "M" and "f" yields "f".
std::string firstWord(const std::string& command)
{
    return command.substr(0, command.find(' '));
}

} // namespace

// thread_ is the last member declared, so the queue, the flags and both condition variables exist
// before run() starts. The client and the mutex are held by reference and must outlive the worker.
DaemonWorker::DaemonWorker(HamlibClient& client, std::mutex& mutex, Callbacks callbacks,
                           int timeoutMs, int reconnectMs)
    : client_(client), mutex_(mutex), callbacks_(std::move(callbacks)), timeoutMs_(timeoutMs),
      reconnectMs_(reconnectMs), thread_([this] { run(); })
{
}

DaemonWorker::~DaemonWorker()
{
    {
        // The mutex must be free when the destructor runs, or join() would wait for a thread that
        // needs it. A request on the wire still finishes and reports; queued jobs are discarded.
        const std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void DaemonWorker::push(Job job, bool first)
{
    // While the daemon is away nothing is queued: what counts then is sent on reconnecting.
    if (!connected_)
        return;
    if (first)
        queue_.push_front(std::move(job));
    else
        queue_.push_back(std::move(job));
    wake_.notify_one();
}

void DaemonWorker::dropQueued(const std::function<bool(const Job&)>& drop)
{
    queue_.erase(std::remove_if(queue_.begin(), queue_.end(), drop), queue_.end());
}

bool DaemonWorker::isPending(const std::string& word) const
{
    return onWire_ == word || std::any_of(
                                  queue_.begin(), queue_.end(),
                                  [&word](const Job& j) { return firstWord(j.command) == word; });
}

bool DaemonWorker::waitIdle(std::unique_lock<std::mutex>& lock, Clock::time_point deadline)
{
    // A loss also ends the wait, and counts as idle since lost() has emptied the queue.
    changed_.wait_until(lock, deadline, [this] { return isIdle() || !connected_; });
    return isIdle();
}

void DaemonWorker::lost(std::unique_lock<std::mutex>&)
{
    queue_.clear();
    connected_ = false;
}

void DaemonWorker::run()
{
    std::unique_lock<std::mutex> lock(mutex_);
    while (!stop_)
    {
        if (!connected_)
        {
            lock.unlock();
            std::string error;
            const bool ok =
                client_.connect(Clock::now() + std::chrono::milliseconds(timeoutMs_), error);
            lock.lock();
            if (stop_)
                break;
            if (ok)
            {
                // This is set before the callback because push() discards jobs while it is false.
                connected_ = true;
                callbacks_.reconnected();
                changed_.notify_all();
                continue;
            }
            wake_.wait_for(lock, std::chrono::milliseconds(reconnectMs_), [this] { return stop_; });
            continue;
        }
        if (queue_.empty())
        {
            wake_.wait_for(lock, idleCheck, [this] { return stop_ || !queue_.empty(); });
            if (stop_ || !queue_.empty())
                continue;
            // Idle: a daemon that has closed the connection is seen now, not at the next job.
            lock.unlock();
            // No descriptor counts as alive: connected_ starts true before this loop has ever
            // called connect().
            const bool alive = client_.fd() < 0 || client_.checkAlive();
            lock.lock();
            // A job pushed while the mutex was free takes over: its own request will meet the
            // closed connection.
            if (!alive && queue_.empty() && !stop_)
            {
                Reply r;
                r.status = ReplyStatus::Lost;
                r.detail = "connection closed";
                lost(lock);
                callbacks_.done(Job{"", "", Purpose::Read}, r);
                changed_.notify_all();
            }
            continue;
        }
        Job job = std::move(queue_.front());
        queue_.pop_front();
        busy_ = true;
        // With the job off the queue, busy_ and onWire_ keep it visible to isIdle() and
        // isPending().
        onWire_ = firstWord(job.command);
        lock.unlock();
        const Reply r = client_.request(job.command, job.longName,
                                        Clock::now() + std::chrono::milliseconds(timeoutMs_));
        lock.lock();
        busy_ = false;
        onWire_.clear();
        // A timeout counts as a loss too, since the late reply could be taken for the next
        // command's. This precedes the callback, so a push from there is discarded.
        if (r.status == ReplyStatus::Lost || r.status == ReplyStatus::Timeout)
            lost(lock);
        callbacks_.done(job, r);
        changed_.notify_all();
    }
}

} // namespace hamlib
