// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Start-up of velorin-bridge up to the point where the pty can be linked: the setup file read,
// rotctld (and rigctld) reached, the backend's abilities and the drive mode settled. Every
// failure here is a refusal: one line for stderr, and the bridge exits with status 2.
#include "tools/bridge/bridge.h"
#include "tools/bridge/bridge_options.h"
#include "tools/bridge/event_log.h"
#include "tools/bridge/hamlib_client.h"

#include <memory>
#include <optional>
#include <string>

namespace bridge
{

struct Started
{
    setup::StationSetup station;
    BridgeConfig config;
    std::unique_ptr<HamlibClient> rotator;
    std::unique_ptr<HamlibClient> rig; // null without --rigctld
    std::string warning;               // a note for stderr that does not stop the start
    std::string refusal;               // empty when the bridge can go on
};

Started start(const BridgeOptions& options, EventLog& log);

} // namespace bridge
