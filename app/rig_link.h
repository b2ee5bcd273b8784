// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The rig under rigctld (--rigctld): the Doppler tuning rule, the daemon's client and the worker
// that sends its requests, so that a slow or absent rigctld never holds a pass up.
#include "hamlib/daemon_worker.h"
#include "hamlib/hamlib_client.h"
#include "rig/doppler_tuning.h"

#include <memory>
#include <mutex>
#include <optional>
#include <string>

namespace app
{

struct RigLink
{
    RigLink(rig::DopplerMode mode, double stepHz) : tuner(mode, stepHz) {}

    rig::DopplerTuner tuner;
    std::unique_ptr<hamlib::HamlibClient> client;
    // Guards what the worker's callbacks write below.
    std::mutex mutex;
    std::optional<hamlib::ReplyStatus> failure; // the last request's, until one succeeds
    bool failedSinceLastPass = false;
    bool reconnected = false;
    bool answered = false; // a setting has reached the rig
    std::unique_ptr<hamlib::DaemonWorker> worker;
};

} // namespace app
