// SPDX-License-Identifier: GPL-3.0-or-later
#include "hamlib/daemon_worker.h"
#include "hamlib/fake_daemon.h"

#include <gtest/gtest.h>

namespace hamlib
{
namespace
{

using B = FakeDaemon::Behaviour;

// A worker on a fake daemon, with what its callbacks were told.
struct WorkerOnDaemon
{
    // The order of the members matters: the client needs the daemon's endpoint, and the worker
    // comes last so that it is destroyed first, joining its thread while everything the callbacks
    // use still exists.
    FakeDaemon daemon;
    HamlibClient client{"rigctld", daemon.endpoint()};
    std::mutex mutex;
    std::vector<std::pair<std::string, ReplyStatus>> done;
    int reconnections = 0;
    DaemonWorker worker{client, mutex,
                        DaemonWorker::Callbacks{[this](const Job& j, const Reply& r)
                                                { done.emplace_back(j.command, r.status); },
                                                [this] { ++reconnections; }},
                        300, 100};

    // Waits (bounded) until `condition` holds, with the mutex held.
    bool waitFor(const std::function<bool()>& condition, int ms = 5000)
    {
        // The condition is tested with the mutex held, and the worker notifies changed() after its
        // callbacks. On timeout the result is the condition's last value, so a false fails the
        // ASSERT.
        std::unique_lock<std::mutex> lock(mutex);
        return worker.changed().wait_until(lock, Clock::now() + std::chrono::milliseconds(ms),
                                           condition);
    }
};

TEST(DaemonWorker, AReplyThatNeverComesLosesTheQueueAndTheWorkerConnectsAgain)
{
    WorkerOnDaemon w;
    // Only the first F is left unanswered; the one after the reconnection gets the normal reply.
    w.daemon.setNextBehaviour("F", {B::Silent, 0, ""});
    {
        // One lock spans both pushes, so the second job is already queued before the worker can
        // take the first.
        const std::lock_guard<std::mutex> lock(w.mutex);
        w.worker.push({"F 1296000000", "set_freq", Purpose::Change});
        w.worker.push({"F 1296000100", "set_freq", Purpose::Change});
    }
    ASSERT_TRUE(w.waitFor([&w] { return !w.done.empty(); }));
    {
        const std::lock_guard<std::mutex> lock(w.mutex);
        EXPECT_EQ(w.done.front().first, "F 1296000000");
        EXPECT_EQ(w.done.front().second, ReplyStatus::Timeout);
        // The job behind the lost one is dropped, not sent into a stream out of step.
        EXPECT_EQ(w.done.size(), 1u);
        EXPECT_TRUE(w.worker.isIdle());
    }
    ASSERT_TRUE(w.waitFor([&w] { return w.reconnections == 1; }));
    {
        const std::lock_guard<std::mutex> lock(w.mutex);
        EXPECT_TRUE(w.worker.isConnected());
        w.worker.push({"F 1296000200", "set_freq", Purpose::Change});
    }
    ASSERT_TRUE(w.waitFor([&w] { return w.done.size() == 2; }));
    EXPECT_EQ(w.done.back(), std::make_pair(std::string("F 1296000200"), ReplyStatus::Ok));
    const std::vector<std::string> sent = w.daemon.received();
    // The silent command is listed because the daemon records a line before choosing its
    // behaviour; 1296000100 is absent because it never left the queue.
    EXPECT_EQ(sent, (std::vector<std::string>{"F 1296000000", "F 1296000200"}));
}

TEST(DaemonWorker, AnAbsentDaemonQueuesNothingAndIsSeenWhenItCloses)
{
    WorkerOnDaemon w;
    {
        const std::lock_guard<std::mutex> lock(w.mutex);
        // This read opens the connection that the idle check later finds closed.
        w.worker.push({"f", "get_freq", Purpose::Read});
    }
    ASSERT_TRUE(w.waitFor([&w] { return w.done.size() == 1; }));
    w.daemon.shutdown();
    // Idle, the closed connection is noticed without a job: a Lost report of no command.
    ASSERT_TRUE(w.waitFor([&w] { return w.done.size() == 2; }));
    EXPECT_EQ(w.done.back(), std::make_pair(std::string(), ReplyStatus::Lost));
    {
        const std::lock_guard<std::mutex> lock(w.mutex);
        // This stays false however often the worker retries, because the shut-down daemon keeps
        // its port bound without listening.
        EXPECT_FALSE(w.worker.isConnected());
        w.worker.push({"F 1", "set_freq", Purpose::Change});
        EXPECT_TRUE(w.worker.isIdle());
    }
}

} // namespace
} // namespace hamlib
