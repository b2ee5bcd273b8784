// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// One Hamlib daemon's requests, run on a thread of their own so that the owner (the bridge's
// box answers, the tracker's pass) never waits for a slow controller or an absent daemon.
//
// The worker takes jobs from its queue one at a time and sends each on its client, with the
// deadline given at construction. The owner's state is guarded by one mutex, shared with the
// worker: the owner queues jobs with it held, and the worker calls the owner's callbacks with it
// held, so the owner's rules run on one state whichever thread they run on. Only the request
// itself runs without the mutex.
//
// A connection that is lost (refused, closed, or a reply that never came) empties the queue;
// the worker then connects again every reconnectMs and, once through, tells the owner, which
// queues what brings the daemon back in step.
#include "hamlib/hamlib_client.h"

#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

namespace hamlib
{

// Why a request is sent, for the log: a station's log keeps what changes something.
enum class Purpose
{
    Read,   // a position or level asked
    Renew,  // a running axis' target renewed
    Change, // a drive started or stopped, PTT keyed or dropped
};

struct Job
{
    std::string command;  // as sent, such as "M 16 100"
    std::string longName; // what the daemon echoes, such as "move"
    Purpose purpose = Purpose::Change;
};

class DaemonWorker
{
  public:
    struct Callbacks
    {
        // A job's reply, with the mutex held.
        std::function<void(const Job&, const Reply&)> done;
        // Connected again after a loss, with the mutex held.
        std::function<void()> reconnected;
    };

    DaemonWorker(HamlibClient& client, std::mutex& mutex, Callbacks callbacks, int timeoutMs,
                 int reconnectMs);
    ~DaemonWorker();
    DaemonWorker(const DaemonWorker&) = delete;
    DaemonWorker& operator=(const DaemonWorker&) = delete;

    // With the mutex held. `first`: ahead of every queued job (a stop), otherwise behind them.
    void push(Job job, bool first = false);
    // With the mutex held: drops the queued jobs (not the one on the wire) `drop` picks.
    void dropQueued(const std::function<bool(const Job&)>& drop);
    // With the mutex held: a queued job or the one on the wire has this command's first word.
    bool isPending(const std::string& word) const;
    // With the mutex held: nothing queued, nothing on the wire.
    bool isIdle() const { return queue_.empty() && !busy_; }
    // With the mutex held: the connection is up (or was never lost).
    bool isConnected() const { return connected_; }

    // With the mutex held in `lock`: waits until idle (a daemon away is: nothing is queued for
    // it), or the deadline; true when idle.
    bool waitIdle(std::unique_lock<std::mutex>& lock, Clock::time_point deadline);
    // Wakes a waitIdle or any other waiter on the shared condition (with the mutex held).
    std::condition_variable& changed() { return changed_; }

    const std::string& name() const { return client_.name(); }

  private:
    void run();
    void lost(std::unique_lock<std::mutex>& lock);

    HamlibClient& client_;
    std::mutex& mutex_;
    Callbacks callbacks_;
    int timeoutMs_;
    int reconnectMs_;
    std::deque<Job> queue_;
    std::string onWire_; // the first word of the job being sent
    bool busy_ = false;
    bool connected_ = true;
    bool stop_ = false;
    std::condition_variable wake_;
    std::condition_variable changed_;
    std::thread thread_;
};

} // namespace hamlib
