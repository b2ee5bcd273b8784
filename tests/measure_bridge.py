# SPDX-License-Identifier: GPL-3.0-or-later
"""Passes per second of velorin-track through velorin-bridge with Hamlib's dummy rotator
(rotctld -m 1 on 127.0.0.1), against velorin-boxsim unpaced in the same run, from each one's log
(the number of 150 commands per second). Goal: the bridge at least 90 % of the simulator.

    python3 tests/measure_bridge.py [BUILD_DIR]
"""
import time

from measure_common import configure

configure()
import harness  # noqa: E402

SECONDS = 10.0
# UTC, Source, Antenna and Traffic: no level window, so a pass is five exchanges.
SHOWN = (1, 2, 3, 4)
PLACES = {1: (1, 0), 2: (1, 20), 3: (8, 0), 4: (8, 30)}


def run(station, pass_times):
    station.start()
    station.choose("Interface.DAT")
    station.wait_for(" -         Antenna ")
    time.sleep(2)
    start = pass_times()[-1]
    time.sleep(SECONDS)
    times = pass_times()
    station.quit()
    return len([ms for ms in times if start <= ms < start + SECONDS * 1000]) / SECONDS


def boxsim_rate():
    s = harness.Station(shown=SHOWN, places=PLACES)
    try:
        s.start_boxsim("--no-pace")
        return run(s, lambda: [ms for ms, c, _ in s.log() if c == 150])
    finally:
        s.close()


def bridge_rate():
    s = harness.Station(shown=SHOWN, places=PLACES)
    try:
        rot = s.start_daemon("rotctld")
        s.start_bridge("--setup", "Interface.DAT", "--rotctld", rot.address)
        return run(s, lambda: [r["ms"] for r in s.bridge_log() if r.get("command") == 150])
    finally:
        s.close()


def main():
    sim = boxsim_rate()
    bridge = bridge_rate()
    print("velorin-boxsim --no-pace       %.1f passes/s (%.3f ms per pass)" % (sim, 1000 / sim))
    print("velorin-bridge, rotctld -m 1   %.1f passes/s (%.3f ms per pass)" %
          (bridge, 1000 / bridge))
    print("bridge / simulator: %.0f %% (goal: at least 90 %%)" % (100 * bridge / sim))


if __name__ == "__main__":
    main()
