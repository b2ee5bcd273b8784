# SPDX-License-Identifier: GPL-3.0-or-later
"""Passes per second of velorin-track against the box simulator, paced at 9600 bit/s and not
paced, from the simulator's log (the number of 150 commands per second), against the wire
limit of a pass of five exchanges. With --precise, the same with velorin-track --precise
beside each, and the ratio of the two.

    python3 tests/measure_passes.py [BUILD_DIR] [--precise]
"""
import sys
import time

from measure_common import configure

PRECISE = "--precise" in sys.argv[1:]
if PRECISE:
    sys.argv.remove("--precise")
configure()
import harness  # noqa: E402

SECONDS = 10.0
# Five exchanges of two bytes (command and answer), ten bits each on the line.
WIRE_PASS_S = 5 * 2 * 10 / 9600.0


def passes_per_second(pace, precise=False):
    # UTC, Source, Antenna and Traffic: no level window, so a pass is five exchanges.
    s = harness.Station(shown=(1, 2, 3, 4), places={1: (1, 0), 2: (1, 20), 3: (8, 0),
                                                     4: (8, 30)})
    try:
        s.start_boxsim("--pace" if pace else "--no-pace")
        s.start(args=("--precise",) if precise else ())
        s.choose("Interface.DAT")
        s.wait_for(" -         Antenna ")
        time.sleep(2)
        start = s.log()[-1][0]
        time.sleep(SECONDS)
        log = s.log()
        s.quit()
    finally:
        s.close()
    window = [ms for ms, c, _ in log if c == 150 and start <= ms < start + SECONDS * 1000]
    return len(window) / SECONDS


def main():
    limit = 1 / WIRE_PASS_S
    print("wire limit: %.2f ms per pass = %.1f passes/s" % (WIRE_PASS_S * 1000, limit))
    for pace in (True, False):
        rate = passes_per_second(pace)
        print("%-9s %.1f passes/s (%.2f ms per pass), %.2f x the wire limit" %
              ("--pace" if pace else "--no-pace", rate, 1000 / rate, rate / limit))
        if PRECISE:
            precise = passes_per_second(pace, precise=True)
            print("%-9s %.1f passes/s with --precise (%.2f ms per pass), %.3f x without" %
                  ("", precise, 1000 / precise, precise / rate))


if __name__ == "__main__":
    main()
