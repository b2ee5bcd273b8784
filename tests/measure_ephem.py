# SPDX-License-Identifier: GPL-3.0-or-later
"""Rows per second and peak memory of velorin-ephem's planning tables: one year at one-minute
steps with a DX station (525,600 rows), in the tracking program's numbers and with --precise,
on every processor this script may use, then on two and on one of them.

    python3 tests/measure_ephem.py [BUILD_DIR]

Each run writes to /dev/null; its processor time comes from the kernel's accounting of the
child, its peak resident set (VmHWM) is read while it runs. The child inherits the processors
the script is bound to for the run."""
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROWS = 525600
STATION = ["--locator", "JN18eu", "--dx-locator", "FN20", "--freq", "1296", "--step", "1",
           "--from", "2027-01-01T00:00:00", "--to", "2027-12-31T23:59:00"]


def run(ephem, extra):
    null = os.open(os.devnull, os.O_WRONLY)
    try:
        start = time.monotonic()
        pid = os.posix_spawn(ephem, [ephem] + STATION + extra, os.environ,
                             file_actions=[(os.POSIX_SPAWN_DUP2, null, 1)])
    finally:
        os.close(null)
    peak = 0
    while True:
        try:
            with open("/proc/%d/status" % pid) as status:
                for line in status:
                    if line.startswith("VmHWM:"):
                        peak = max(peak, int(line.split()[1]))
        except OSError:
            pass
        done, status, usage = os.wait4(pid, os.WNOHANG)
        if done:
            break
        time.sleep(0.01)
    wall = time.monotonic() - start
    if os.waitstatus_to_exitcode(status) != 0:
        sys.exit("velorin-ephem failed: %s" % " ".join(extra))
    return wall, usage.ru_utime + usage.ru_stime, peak


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                            os.path.join(HERE, "..", "out", "release"))
    ephem = os.path.join(build, "tools", "ephem", "velorin-ephem")
    if not os.access(ephem, os.X_OK):
        sys.exit("velorin-ephem not found: %s (give the build directory)" % ephem)
    usable = sorted(os.sched_getaffinity(0))
    counts = [len(usable)] + [n for n in (2, 1) if n < len(usable)]
    try:
        for count in counts:
            os.sched_setaffinity(0, usable[:count])
            for name, extra in (("tracking program's numbers", []), ("--precise", ["--precise"])):
                wall, cpu, peak = run(ephem, extra)
                print("%2d processor%s  %-28s %6.2f s wall (%7.0f rows/s)  %6.2f s processor "
                      "(%7.0f rows/s)  peak %4.1f MiB" % (count, " " if count == 1 else "s", name,
                                                          wall, ROWS / wall, cpu, ROWS / cpu,
                                                          peak / 1024.0))
    finally:
        os.sched_setaffinity(0, usable)


if __name__ == "__main__":
    main()
