// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The serial side of the bridge: command bytes from the pty master go through the bridge, and
// each answer goes back at the box's pace; the station side closing the port and the watchdog
// are watched between commands.
#include "tools/bridge/bridge.h"
#include "tools/bridge/link_pty.h"

#include <atomic>

namespace bridge
{

enum class ServerEnd
{
    Stopped,     // the stop flag was raised (a signal)
    RotatorLost, // rotctld has been away for the retry time
    Failed,      // the pty failed
};

// Serves until `stop` is raised (looked at least every 50 ms) or the rotator is lost. Every end
// has stopped the rotator and dropped PTT first (as far as the daemons can still be reached).
ServerEnd serve(LinkPty& pty, Bridge& bridge, EventLog& log, const std::atomic<bool>& stop);

} // namespace bridge
