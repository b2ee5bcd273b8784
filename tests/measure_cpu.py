# SPDX-License-Identifier: GPL-3.0-or-later
"""CPU time of velorin-track without an interface over 20 s, and the bytes it writes to the
terminal per second, with the UTC, Source and Traffic windows shown.

    python3 tests/measure_cpu.py [BUILD_DIR]
"""
import os
import subprocess
import time

from measure_common import configure

configure()
import harness  # noqa: E402

SECONDS = 20.0


def cpu_seconds(pid):
    with open("/proc/%d/stat" % pid) as f:
        fields = f.read().rsplit(")", 1)[1].split()
    # utime and stime are fields 14 and 15 of the whole line (12 and 13 after the name).
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def main():
    s = harness.Station(shown=(1, 2, 4), places={1: (1, 0), 2: (1, 20), 4: (8, 30)})
    try:
        s.start_home()
        s.wait_for("Frequency MHz")
        time.sleep(3)
        out = s.path("terminal.out")
        subprocess.run(s.tmux + ["pipe-pane", "-o", "-t", s.session, "cat >> " +
                        harness.shquote(out)], check=True)
        time.sleep(0.5)
        size0 = os.path.getsize(out) if os.path.exists(out) else 0
        cpu0, t0 = cpu_seconds(s.pid), time.monotonic()
        time.sleep(SECONDS)
        cpu1, t1 = cpu_seconds(s.pid), time.monotonic()
        size1 = os.path.getsize(out)
        elapsed = t1 - t0
        print("CPU: %.2f s in %.1f s = %.2f %% of one core" %
              (cpu1 - cpu0, elapsed, 100 * (cpu1 - cpu0) / elapsed))
        print("terminal output: %d bytes in %.1f s = %.0f bytes/s" %
              (size1 - size0, elapsed, (size1 - size0) / elapsed))
        subprocess.run(s.tmux + ["pipe-pane", "-t", s.session], check=True)
        s.quit()
    finally:
        s.close()


if __name__ == "__main__":
    main()
