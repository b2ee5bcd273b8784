# SPDX-License-Identifier: GPL-3.0-or-later
"""A step of the computer clock, back or forward, while the program runs: keys are still
handled, the screen kept current, and the UTC display follows the computer clock."""
import re
import time
import unittest

from harness import StationTest

SENSORS = ("--az-format", "BIN", "--az-range", 360, "--az-offset", 0,
           "--el-format", "BIN", "--el-range", 360, "--el-offset", 0)
PLACES = {1: (1, 0), 2: (1, 20), 3: (8, 0)}


def clock_shown(s):
    m = re.search(r"│    (\d\d):(\d\d):(\d\d)    │", s.rows()[4])
    return None if not m else int(m.group(1)) * 3600 + int(m.group(2)) * 60 + int(m.group(3))


class ClockStep(StationTest):

    def test_keys_and_screen_go_on_after_a_step_either_way(self):
        for name, step in (("back an hour", -3600), ("forward an hour", 3600)):
            with self.subTest(name):
                s = self.station(shown=(1, 2, 3), places=PLACES)
                s.start_boxsim(*SENSORS, "--az-speed", 1, "--el-speed", 1)
                s.start(faketime="+0", movable_clock=True)
                s.choose("Interface.DAT")
                s.wait_for(" -         Antenna ")
                s.wait_until(lambda: clock_shown(s) is not None, 10, "the UTC time")
                # A jog clockwise, then the step while it runs.
                s.click_text(" -         Antenna ", 12)
                time.sleep(0.3)
                s.keys("Right")
                s.wait_until(lambda: s.state().get("azimuth_motor") == "cw", 10, "jog running")
                before = clock_shown(s)
                s.set_wall_clock("%+d" % step)
                # The UTC display follows the computer clock, the step included.
                s.wait_until(lambda: abs(moved(before, clock_shown(s)) - step) < 10, 10,
                             "the UTC display following the step")
                # The same arrow stops the jog at once: the keyboard was never dead.
                s.keys("Right")
                s.wait_until(lambda: s.state().get("azimuth_motor") == "stop", 5,
                             "the jog stopped by its key")
                # The screen is kept current: the seconds go on.
                first = clock_shown(s)
                s.wait_until(lambda: moved(first, clock_shown(s)) > 0, 5, "the clock ticking")
                # Menus open and close.
                s.keys("M-w")
                s.wait_for("Save (Track.ini)", 5)
                s.escape()
                s.wait_for("Save (Track.ini)", 5, absent=True)
                exit_code, _ = s.quit()
                self.assertEqual(exit_code, 0)

    def test_a_minute_back_keeps_the_date_and_the_moon(self):
        s = self.station(shown=(1, 2), places={1: (1, 0), 2: (1, 20)})
        s.start(faketime="@2027-01-02 14:06:00", movable_clock=True)
        s.choose_home()
        s.wait_until(lambda: clock_shown(s) is not None, 10, "the UTC time")
        s.wait_for("Sat 02.01.2027")
        moon = moon_azimuth(s)
        before = clock_shown(s)
        hms = before - 60
        s.set_wall_clock("@2027-01-02 %02d:%02d:%02d" % (hms // 3600, hms // 60 % 60, hms % 60))
        s.wait_until(lambda: moved(before, clock_shown(s)) < -30, 10, "the step back shown")
        # A few passes on the stepped clock: still the same day, the Moon where it was.
        first = clock_shown(s)
        s.wait_until(lambda: moved(first, clock_shown(s)) >= 2, 10, "the clock ticking")
        self.assertIn("Sat 02.01.2027", s.screen())
        self.assertLess(abs(moon_azimuth(s) - moon), 1.0)
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)


def moon_azimuth(s):
    """The Moon's azimuth as the Source window shows it."""
    return float(s.wait_regex(r"││\s+(\d+\.\d\d)\s+│ │").group(1))


def moved(before, after):
    """Seconds from one shown time of day to another, across midnight either way."""
    if before is None or after is None:
        return 0
    return (after - before + 43200) % 86400 - 43200


if __name__ == "__main__":
    unittest.main()
