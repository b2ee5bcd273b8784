// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Start-up of velorin-bridge up to the point where the pty can be linked: the setup file read,
// rotctld (and rigctld) reached, the backend's abilities and the drive mode settled. Every
// failure here is a refusal: one line for stderr, and the bridge exits with status 2. A rotator
// found outside the setup's travel is a warning (logged too): it is reported at the stop it
// lies beyond and can only be driven back towards the travel.
#include "hamlib/hamlib_client.h"
#include "tools/bridge/bridge.h"
#include "tools/bridge/bridge_options.h"
#include "tools/bridge/event_log.h"

#include <atomic>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace bridge
{

struct Started
{
    setup::StationSetup station;
    // The correction file beside the setup file, as the program loads it (disabled when there
    // is none or the program would refuse it).
    setup::CorrectionTable corrections;
    BridgeConfig config;
    std::unique_ptr<HamlibClient> rotator;
    std::unique_ptr<HamlibClient> rig; // null without --rigctld
    std::vector<std::string> warnings; // notes for stderr that do not stop the start
    std::string refusal;               // empty when the bridge can go on
};

// `stop` (when given) ends a wait for a rotctld not yet there.
Started start(const BridgeOptions& options, EventLog& log, const std::atomic<bool>* stop = nullptr);

} // namespace bridge
