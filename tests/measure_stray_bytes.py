# SPDX-License-Identifier: GPL-3.0-or-later
"""Stray bytes at random moments against AutoTrack on the Moon: per stray byte the passes that
the program spent out of step (passes with a command sent before the previous answer came),
the drive commands while the antenna stands at the Moon, and the passes out of order.

    python3 tests/measure_stray_bytes.py [BUILD_DIR] [PER_MIN] [SEED] [SECONDS]
"""
import sys

from measure_common import configure

configure()
import harness  # noqa: E402
import e2e_stray_bytes as stray  # noqa: E402


def main():
    per_min = float(sys.argv[2]) if len(sys.argv) > 2 else 60
    seed = int(sys.argv[3]) if len(sys.argv) > 3 else 1
    seconds = float(sys.argv[4]) if len(sys.argv) > 4 else 20
    s, rows, start_ms = stray.track_with_strays(harness.Station, per_min, seed, seconds)
    try:
        passes, strays, out_of_step, ahead_early = stray.exchange_report(rows)
        window = [r for p in passes for r in p if r["ms"] >= start_ms]
        n_passes = sum(1 for p in passes if p[0]["ms"] >= start_ms)
        drives = stray.drive_commands(passes, start_ms, float("inf"))
        faults = stray.pass_order_faults([p for p in passes if p[0]["ms"] >= start_ms])
        costs = [n for t, n in zip(strays, out_of_step) if t >= start_ms]
        az, el = s.antenna()
        print("%.0f stray bytes a minute, seed %d, %.0f s: %d passes, %d commands" %
              (per_min, seed, seconds, n_passes, len(window)))
        print("stray bytes: %d; passes out of step per stray byte: max %d, total %d, %s" %
              (len(costs), max(costs or [0]), sum(costs), costs))
        print("drive commands while at the Moon: %d %s" % (len(drives), drives[:20]))
        print("passes out of order: %d; commands ahead before any stray: %d" %
              (len(faults), ahead_early))
        print("antenna at the end: az %.2f el %.2f" % (az, el))
        s.quit()
    finally:
        s.close()


if __name__ == "__main__":
    main()
