# SPDX-License-Identifier: GPL-3.0-or-later
"""velorin-track through velorin-bridge with Hamlib's dummy rotator and rig (rotctld -m 1,
rigctld -m 1 on 127.0.0.1), against velorin-boxsim at a box's pace:

  - passes per second (the number of 150 commands per second in the exchange trace);
  - rigctld level requests per second (the Signal window shown, so each pass asks 149);
  - bytes per minute the bridge's log grows as a station would keep it (--log alone), while
    the program passes with nothing to drive;
  - CPU of velorin-track and velorin-bridge, per cent of one core.

    python3 tests/measure_bridge.py [BUILD_DIR]
"""
import os
import subprocess
import time

from measure_common import configure

configure()
import harness  # noqa: E402

SECONDS = 10.0
# UTC, Source, Antenna, Traffic and Signal: a pass is six exchanges.
SHOWN = (1, 2, 3, 4, 6)
PLACES = {1: (1, 0), 2: (1, 20), 3: (8, 0), 4: (8, 50), 6: (15, 0)}


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def has_trace_option():
    out = subprocess.run([harness.BRIDGE, "--help"], capture_output=True, text=True).stdout
    return "--log-trace" in out


def run(station, pass_times, others=(), sizes=None):
    """Passes per second and the CPU shares of the program and `others` over SECONDS; the log
    file's size at the start and the end of them appended to `sizes`, when given."""
    station.start()
    station.choose("Interface.DAT")
    station.wait_for(" -         Antenna ")
    time.sleep(2)
    start = pass_times()[-1] if pass_times() else 0
    pids = [station.pid] + [p.pid for p in others]
    log = station.path("bridge.log")
    cpu0, t0 = [cpu_seconds(p) for p in pids], time.monotonic()
    if sizes is not None:
        sizes.append(os.path.getsize(log))
    time.sleep(SECONDS)
    cpu1, t1 = [cpu_seconds(p) for p in pids], time.monotonic()
    if sizes is not None:
        sizes.append(os.path.getsize(log))
    times = pass_times()
    station.quit()
    rate = len([ms for ms in times if start <= ms < start + SECONDS * 1000]) / SECONDS
    return rate, [100 * (b - a) / (t1 - t0) for a, b in zip(cpu0, cpu1)]


def boxsim_figures():
    s = harness.Station(shown=SHOWN, places=PLACES)
    try:
        s.start_boxsim()
        return run(s, lambda: [ms for ms, c, _ in s.log() if c == 150])
    finally:
        s.close()


def bridge_figures(trace):
    """Passes per second, level requests per second, log bytes per minute, CPU shares."""
    s = harness.Station(shown=SHOWN, places=PLACES)
    try:
        rot = s.start_daemon("rotctld")
        rig = s.start_daemon("rigctld")
        extra = ["--log-trace"] if trace else []
        s.start_bridge("--setup", "Interface.DAT", "--rotctld", rot.address, "--rigctld",
                       rig.address, *extra, trace=False)
        sizes = []

        def passes():
            return [r["ms"] for r in s.bridge_log() if r.get("command") == 150]
        rate, cpu = run(s, passes if trace or not has_trace_option() else lambda: [],
                        [s.bridge], sizes)
        log = s.bridge_log()
        levels = [r for r in log if r.get("request", "").startswith("l ")]
        span = (log[-1]["ms"] - log[0]["ms"]) / 1000 if log else 1
        return rate, len(levels) / span, (sizes[1] - sizes[0]) / (SECONDS / 60), cpu
    finally:
        s.close()


def main():
    sim_rate, (sim_track_cpu,) = boxsim_figures()
    print("velorin-boxsim (paced)   %.1f passes/s, velorin-track CPU %.1f %%" %
          (sim_rate, sim_track_cpu))
    if has_trace_option():
        rate, levels, _, _ = bridge_figures(trace=True)
        _, _, log_bytes, (track_cpu, bridge_cpu) = bridge_figures(trace=False)
    else:
        rate, levels, log_bytes, (track_cpu, bridge_cpu) = bridge_figures(trace=False)
    print("velorin-bridge           %.1f passes/s, %.1f level requests/s to rigctld" %
          (rate, levels))
    print("                         log %.0f bytes/min (%.1f MB a day)" %
          (log_bytes, log_bytes * 60 * 24 / 1e6))
    print("                         CPU velorin-track %.1f %%, velorin-bridge %.1f %%" %
          (track_cpu, bridge_cpu))


if __name__ == "__main__":
    main()
