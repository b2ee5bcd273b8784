# SPDX-License-Identifier: GPL-3.0-or-later
"""The Sked window switched on from the Windows menu: the Moon's values against velorin-ephem
for the instant shown, the period's seconds counting down across a period start on the movable
clock, and the pointing error against the simulated box."""
import calendar
import json
import os
import re
import subprocess
import time
import unittest

from harness import StationTest

EPHEM = os.environ.get("VELORIN_EPHEM", "")
SENSORS = ("--az-format", "BIN", "--az-range", 360, "--az-offset", 0,
           "--el-format", "BIN", "--el-range", 360, "--el-offset", 0)
# The UTC window, the Source window and the Antenna window apart; the Sked window at its own
# place, bottom right.
PLACES = {1: (1, 0), 2: (1, 20), 3: (8, 0), 5: (8, 30)}
DAY = "2027-01-15"


def sked_values(s):
    """The Sked window's values by their labels: interior rows 19 ... 23 from column 33, two
    columns of a 14-cell label, a blank and a 7-cell value."""
    values = {}
    for row in s.rows()[19:24]:
        inside = row[33:78]
        for part in (inside[0:22], inside[23:45]):
            label = part[:14].strip()
            if label:
                values[label] = part[15:22].strip()
    return values


def utc_shown(s):
    m = re.search(r"│ +(\d\d):(\d\d):(\d\d) +│", s.rows()[4])
    return None if not m else "%s:%s:%s" % m.groups()


def antenna_shown(s):
    """Source and antenna azimuth and elevation as their windows show them."""
    rows = s.rows()
    source = re.findall(r"(-?\d+\.\d\d)", rows[4][20:50])
    antenna = re.findall(r"(-?\d+\.\d\d)", rows[11][0:30])
    if len(source) != 2 or len(antenna) != 2:
        return None
    return [float(v) for v in source + antenna]


def ephem(s, *args):
    run = subprocess.run([EPHEM, "--setup", "Interface.DAT"] + list(args), cwd=s.dir,
                         capture_output=True, text=True, timeout=60, check=True)
    return run.stdout


def seconds(utc):
    return calendar.timegm(time.strptime(utc.rstrip("Z"), "%Y-%m-%dT%H:%M:%S"))


class SkedWindow(StationTest):

    def start(self, when, *box_args):
        s = self.station(shown=(1, 2, 3, 5), places=PLACES)
        s.start_boxsim(*(SENSORS + box_args))
        s.start(faketime="@" + when, movable_clock=True)
        s.choose("Interface.DAT")
        s.wait_for(" -     UTC")
        # Off at the start (the layout does not show it), on from its Windows item.
        self.assertNotIn(" Sked ", s.screen())
        s.keys("M-w")
        s.wait_for("· Sked")
        s.click_text("· Sked", 2)
        s.wait_regex(r" - +Sked +▼")
        s.wait_until(lambda: sked_values(s).get("Declination"), 10, "the Sked values")
        return s

    def test_the_moons_values_and_its_next_rise_and_set_agree_with_ephem(self):
        if not EPHEM:
            self.skipTest("VELORIN_EPHEM is not set")
        s = self.start(DAY + " 03:00:25")
        # The screen read whole, with the instant the UTC window shows in the same frame.
        s.wait_until(lambda: utc_shown(s) and sked_values(s).get("Home set UTC"), 10,
                     "the rise and set")
        rows_instant = utc_shown(s)
        values = sked_values(s)
        instant = "%sT%s" % (DAY, rows_instant)
        at = json.loads(ephem(s, "--utc", instant, "--json"))
        # The pass renews the Moon once a minute: the values are at most a minute old, when
        # it moves less than 0.01 degree in declination and 6 km in distance.
        self.assertAlmostEqual(float(values["Declination"]), at["declination"], delta=0.02)
        self.assertAlmostEqual(float(values["Distance km"]), at["distanceKm"], delta=6)
        self.assertAlmostEqual(float(values["Echo delay ms"]),
                               2 * float(values["Distance km"]) / 299792.458 * 1000, delta=0.06)
        # The next rise and set at home, from the planner's event list from the same minute.
        start = instant[:-2] + "00"
        to = time.strftime("%Y-%m-%dT%H:%M:%S", time.gmtime(seconds(start) + 2 * 86400))
        events = [json.loads(line) for line in
                  ephem(s, "--from", start, "--to", to, "--step", "10", "--json").splitlines()
                  if line.startswith('{"event"')]
        for kind, label in (("rise", "Home rise UTC"), ("set", "Home set UTC")):
            with self.subTest(kind):
                first = next(e for e in events if e["event"] == kind and e["station"] == "home"
                             and seconds(e["utc"]) > seconds(start))
                self.assertEqual(values[label], first["utc"][11:16])
        # No DX station: no DX rise and set.
        self.assertEqual(values["DX rise UTC"], "")
        self.assertEqual(values["DX set UTC"], "")

        # Japan by its prefix: its rise and set at once, as the planner finds them there.
        s.click_text("DXCC", 1)
        s.wait_for("Enter the DXXC prefix !")
        s.literal("JA")
        s.keys("Enter")
        s.wait_for("DX: Japan")
        s.wait_until(lambda: sked_values(s).get("DX set UTC") and utc_shown(s), 10,
                     "the DX rise and set")
        values = sked_values(s)
        chosen = "%sT%s" % (DAY, utc_shown(s))
        to = time.strftime("%Y-%m-%dT%H:%M:%S", time.gmtime(seconds(chosen) + 2 * 86400))
        events = [json.loads(line) for line in
                  ephem(s, "--dx-prefix", "JA", "--from", chosen, "--to", to, "--step", "10",
                        "--json").splitlines()
                  if line.startswith('{"event"')]
        for kind, label in (("rise", "DX rise UTC"), ("set", "DX set UTC")):
            with self.subTest("DX " + kind):
                first = next(e for e in events if e["event"] == kind and e["station"] == "dx")
                self.assertEqual(values[label], first["utc"][11:16])
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)

    def test_the_periods_seconds_count_down_across_a_period_start(self):
        # 144 MHz: periods of two minutes from UTC midnight.
        s = self.start(DAY + " 03:01:50")

        def left_and_clock():
            values, clock = sked_values(s), utc_shown(s)
            if not values.get("Period left s") or not clock:
                return None
            h, m, sec = (int(x) for x in clock.split(":"))
            return int(values["Period left s"]), (h * 3600 + m * 60 + sec) % 120

        seen = []
        deadline = time.time() + 20
        while time.time() < deadline and not (seen and seen[-1][0] >= 100):
            pair = left_and_clock()
            if pair and (not seen or pair != seen[-1]):
                seen.append(pair)
            time.sleep(0.1)
        lefts = [left for left, _ in seen]
        self.assertTrue(any(left <= 10 for left in lefts), seen)
        self.assertGreaterEqual(lefts[-1], 100, seen)
        # Each value read with the clock of the same screen: the period's length less the
        # second within it, within the second the two windows may differ by.
        for left, within in seen:
            self.assertIn((left - (120 - within)) % 120, (0, 1, 119), seen)
        # Counting down within a period, up once only at its start.
        rises = [b for a, b in zip(lefts, lefts[1:]) if b > a]
        self.assertEqual(len(rises), 1, seen)

        # The clock moved to another day's moment: the countdown follows it.
        s.set_wall_clock("@2027-01-16 10:10:30")
        s.wait_until(lambda: (left_and_clock() or (0, 0))[0] in (89, 90), 10,
                     "the countdown of the moved clock")
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)

    def test_the_pointing_error_is_source_minus_antenna(self):
        s = self.start(DAY + " 03:00:25", "--az", 300, "--el", 20)
        s.wait_until(lambda: antenna_shown(s) and sked_values(s).get("Azim error"), 10,
                     "the pointing error")
        for _ in range(3):
            rows = antenna_shown(s)
            values = sked_values(s)
            if rows and values.get("Azim error"):
                source_az, source_el, antenna_az, antenna_el = rows
                error_az = (source_az - antenna_az + 180) % 360 - 180
                self.assertAlmostEqual(float(values["Azim error"]), error_az, delta=0.06)
                self.assertAlmostEqual(float(values["Elev error"]), source_el - antenna_el,
                                       delta=0.06)
            time.sleep(0.3)
        # Against where the simulated antenna stands (its sensors' resolution, 360 / 256 bins
        # of the coarse byte at most).
        true_az, true_el = s.antenna()
        source_az, source_el, _, _ = antenna_shown(s)
        self.assertAlmostEqual(float(sked_values(s)["Azim error"]),
                               (source_az - true_az + 180) % 360 - 180, delta=1.5)
        self.assertAlmostEqual(float(sked_values(s)["Elev error"]), source_el - true_el,
                               delta=1.5)
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)


if __name__ == "__main__":
    unittest.main()
