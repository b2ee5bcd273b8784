# SPDX-License-Identifier: GPL-3.0-or-later
"""velorin-ephem writes rows as it computes them: its peak memory does not grow with the table.

The peak resident set of each run is read from the kernel when the process ends (wait4)."""
import os
import time
import unittest

EPHEM = os.environ.get("VELORIN_EPHEM", "")
SANITIZED = os.environ.get("VELORIN_SANITIZE", "OFF") == "ON"
STATION = ["--locator", "JN18eu", "--dx-locator", "FN20", "--freq", "1296", "--step", "1"]


def peak_kib(args):
    """Runs velorin-ephem with its output thrown away; its exit status and peak RSS in KiB.

    The peak is the kernel's high-water mark of the program's own memory (VmHWM), read every
    few milliseconds while it runs: the rusage of a child started from this interpreter would
    count the interpreter's pages too, inherited until the exec. A short run on a loaded
    computer can end before the first look (a zombie has no VmHWM): it is run again."""
    for _ in range(20):
        status, peak = run_watched(args)
        if peak:
            return status, peak
    raise AssertionError("never saw velorin-ephem's memory while it ran")


def run_watched(args):
    null = os.open(os.devnull, os.O_WRONLY)
    try:
        pid = os.posix_spawn(EPHEM, [EPHEM] + args, os.environ,
                             file_actions=[(os.POSIX_SPAWN_DUP2, null, 1),
                                           (os.POSIX_SPAWN_DUP2, null, 2)])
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
        done, status = os.waitpid(pid, os.WNOHANG)
        if done:
            return os.waitstatus_to_exitcode(status), peak
        time.sleep(0.005)


class StreamingMemory(unittest.TestCase):
    def check(self, extra, long_to):
        short_status, short = peak_kib(STATION + extra + ["--from", "2027-01-01T00:00:00",
                                                          "--to", "2027-01-08T00:00:00"])
        long_status, long = peak_kib(STATION + extra + ["--from", "2027-01-01T00:00:00",
                                                        "--to", long_to])
        self.assertEqual((short_status, long_status), (0, 0))
        # The same few MiB for a week of rows as for a long table. The sanitizers' allocator
        # takes a few more MiB while it warms up (and then stays there: 14.7, 16.7 and 17.0 MiB
        # for a week, two months and half a year), so it gets a wider margin.
        self.assertLess(long - short, 4096 if SANITIZED else 1024, (short, long))
        if not SANITIZED:  # the sanitizers' shadow memory is not the program's
            self.assertLess(long, 10 * 1024)

    def test_design_mode_with_dx(self):
        self.check([], "2027-03-01T00:00:00")  # 84,961 rows

    def test_precise_mode(self):
        self.check(["--precise"], "2027-02-01T00:00:00")  # 44,641 rows

    def test_json_lines(self):
        self.check(["--json"], "2027-02-01T00:00:00")


if __name__ == "__main__":
    unittest.main()
