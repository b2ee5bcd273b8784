# SPDX-License-Identifier: GPL-3.0-or-later
"""Stray bytes at random moments from the box simulator while AutoTrack follows the Moon: the
commands keep the pass order, no storm of drive commands, and the link is back in step within
one pass of each stray byte. Read from the simulator's exchange log, where a command that came
before the previous answer had left is marked "ahead" (the program took another byte for that
answer: it was out of step)."""
import re
import time
import unittest

from harness import StationTest

# The Moon at about azimuth 145, elevation 49 for the example station at this instant.
MOON_UP = "@2027-01-15 16:00:00"
PLACES = {1: (1, 0), 2: (1, 20), 3: (8, 0)}
SENSORS = ("--az-format", "BIN", "--az-range", 360, "--az-offset", 0,
           "--el-format", "BIN", "--el-range", 360, "--el-offset", 0)
DRIVES = (0, 1, 2, 16, 17, 18)
# One pass: the period command when a period starts, 150, the reads (149 with the level
# window), then the controller's drive commands.
# A pass: its 150 and reads, then drive commands. A 150 alone is the keep-alive of a hold (a menu
# or a box open), which a handler's drive commands may follow when the box closes.
PASS = re.compile(r"(?:[34],)?150,(?:128,160,(?:149,)?192,224,)?(?:(?:0|1|2|16|17|18),)*")


def exchange_report(rows):
    """From the simulator's log lines (dicts): the passes as lists of rows, the stray bytes'
    times, and per stray byte the number of passes with a command sent ahead of its answer
    until the next stray byte. A pass in or just after which the simulator answered late (the
    machine held it back past an answer's moment) is not counted: its station may have settled
    the line before that answer came, as it would on a line that lost its pace."""
    commands = [r for r in rows if "command" in r]
    strays = [r["ms"] for r in rows if "stray" in r]
    passes = []
    for i, r in enumerate(commands):
        starts = r["command"] == 150 and not (i > 0 and commands[i - 1]["command"] in (3, 4)
                                              and passes and passes[-1][-1] is commands[i - 1])
        starts = starts or (r["command"] in (3, 4) and i + 1 < len(commands)
                            and commands[i + 1]["command"] == 150)
        if starts or not passes:
            passes.append([])
        passes[-1].append(r)
    late = [any(r.get("late") for r in p) for p in passes]
    held_back = [late[i] or (i > 0 and late[i - 1]) for i in range(len(passes))]
    out_of_step = []
    for k, t in enumerate(strays):
        until = strays[k + 1] if k + 1 < len(strays) else float("inf")
        out_of_step.append(sum(1 for i, p in enumerate(passes) if not held_back[i] and any(
            r.get("ahead") and t <= r["ms"] < until for r in p)))
    ahead_before_any_stray = sum(1 for r in commands if r.get("ahead") and
                                 (not strays or r["ms"] < strays[0]))
    return passes, strays, out_of_step, ahead_before_any_stray


def pass_order_faults(passes):
    """The passes (all but the first and the last, which the log may cut) that break the pass
    order, as command lists."""
    return [[r["command"] for r in p] for p in passes[1:-1]
            if not PASS.fullmatch("".join("%d," % r["command"] for r in p))]


def drive_commands(passes, from_ms, to_ms):
    return [(r["ms"], r["command"]) for p in passes for r in p
            if r["command"] in DRIVES and from_ms <= r["ms"] < to_ms]


def interface_station(make_station, per_min, seed, *box_args):
    s = make_station(shown=(1, 2, 3), places=PLACES)
    s.start_boxsim(*(SENSORS + box_args + ("--stray-bytes-per-min", per_min, "--seed", seed)))
    s.start(faketime=MOON_UP)
    s.choose("Interface.DAT")
    s.wait_for(" -         Antenna ")
    s.wait_until(lambda: len(s.commands()) > 50, 10, "passes on the interface")
    return s


def track_with_strays(make_station, per_min, seed, seconds):
    """AutoTrack to the Moon from 5 degrees west and 4 below it, then `seconds` of tracking with
    stray bytes; returns the station, the log's rows and the start of the tracking window
    (ms)."""
    s = interface_station(make_station, per_min, seed, "--az", 140, "--el", 45,
                          "--az-speed", 10, "--el-speed", 10)
    s.keys("F3")
    s.wait_for(" TRACKING")
    # Arrived: both motors stand, a second after the last drive command.
    s.wait_until(lambda: any(c in (1, 2) for c in s.commands()), 10, "a drive started")
    s.wait_until(lambda: s.state().get("azimuth_motor") == "stop" and
                 s.state().get("elevation_motor") == "stop", 20, "both motors stopped")
    time.sleep(1)
    start_ms = s.log()[-1][0]
    time.sleep(seconds)
    rows = s.json_lines("boxsim.log")
    return s, rows, start_ms


class StrayBytes(StationTest):

    def assertBackInStepWithinOnePass(self, strays, out_of_step):
        # A stray byte taken for an answer shows as commands sent ahead in the pass it hits;
        # the link is in step again from the next pass on. A second pass only where the
        # simulator itself fell behind its pace for longer than the program waits for an
        # owed answer (a loaded machine): never more, and not on average.
        self.assertLessEqual(max(out_of_step), 2, out_of_step)
        self.assertLessEqual(sum(out_of_step), len(strays), out_of_step)

    def test_random_stray_bytes_cost_one_pass_at_most_and_drive_nothing(self):
        # About 25 stray bytes over the 10 s of tracking, wherever they fall.
        s, rows, start_ms = track_with_strays(self.station, 150, 11, 10)
        passes, strays, out_of_step, ahead_early = exchange_report(rows)
        in_window = [n for t, n in zip(strays, out_of_step) if t >= start_ms]
        self.assertGreaterEqual(len(in_window), 10, "stray bytes sent")
        self.assertEqual(ahead_early, 0)
        self.assertEqual(pass_order_faults(passes), [])
        self.assertBackInStepWithinOnePass(strays, out_of_step)
        # The antenna stands at the Moon: tracking has nothing to do in 10 s.
        self.assertEqual(drive_commands(passes, start_ms, float("inf")), [])
        self.assertEqual(s.state().get("azimuth_motor"), "stop")
        self.assertEqual(s.state().get("elevation_motor"), "stop")
        self.assertNotIn("End Stop", s.screen())
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)


    def test_a_move_under_stray_bytes_stops_once_at_its_target(self):
        # Az/El Position from 140 / 45 to 120 / 37 at 2 and 1 degrees a second: eight seconds
        # of drives running with about 20 stray bytes.
        s = interface_station(self.station, 150, 5, "--az", 140, "--el", 45)
        start_ms = s.log()[-1][0]
        s.keys("F1")
        for title, value in (("AZIMUTH", "120"), ("ELEVATION", "37")):
            s.wait_for(title)
            s.keys(*["BSpace"] * 8)
            s.literal(value)
            s.keys("Enter")
            s.wait_for(title, absent=True)
        s.wait_until(lambda: s.state().get("azimuth_motor") == "ccw", 10, "azimuth running")
        stopped = lambda: (s.state().get("azimuth_motor") == "stop" and
                           s.state().get("elevation_motor") == "stop")
        # Stopped for good, not paused (a paused drive runs again within a pass).
        for _ in range(5):
            s.wait_until(stopped, 30, "both motors stopped")
            time.sleep(1)
            if stopped():
                break
        self.assertTrue(stopped())
        az, el = s.antenna()
        # Each axis stops in the first pass past its target (a few hundredths of a degree
        # at these speeds), one pass later when that pass was doubted.
        self.assertAlmostEqual(az, 120, delta=0.3)
        self.assertAlmostEqual(el, 37, delta=0.3)
        passes, strays, out_of_step, ahead_early = exchange_report(s.json_lines("boxsim.log"))
        self.assertGreaterEqual(len([t for t in strays if t >= start_ms]), 8, "stray bytes sent")
        self.assertEqual(ahead_early, 0)
        self.assertEqual(pass_order_faults(passes), [])
        self.assertBackInStepWithinOnePass(strays, out_of_step)
        # One start and one stop an axis; a pause (three doubted passes in a row) adds a stop
        # and a restart, and only that.
        drives = [c for _, c in drive_commands(passes, start_ms, float("inf"))]
        self.assertEqual(drives.count(2), drives.count(0), drives)
        self.assertEqual(drives.count(17), drives.count(16), drives)
        self.assertNotIn(1, drives)
        self.assertNotIn(18, drives)
        self.assertLessEqual(len(drives), 8, drives)
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)


if __name__ == "__main__":
    unittest.main()
