# SPDX-License-Identifier: GPL-3.0-or-later
"""The antenna interface against the box simulator: the pass, AutoTrack, Az/El Position,
Parking, the stops at the end of the program and a box that fails."""
import re
import signal
import time
import unittest

from harness import StationTest

# The Moon stands at about azimuth 145, elevation 49 for the example station at this instant.
MOON_UP = "@2027-01-15 16:00:00"
# UTC, Source and Antenna windows; the Signal window below them when asked for.
PLACES = {1: (1, 0), 2: (1, 20), 3: (8, 0), 6: (15, 0), 4: (8, 50)}
READS = (150, 128, 160, 149, 192, 224)
DRIVES = (0, 1, 2, 16, 17, 18)
# The example station's sensors: BIN, range 360, offset 0 on both axes (the simulator's
# defaults, given here so that the two agree whatever the defaults become).
SENSORS = ("--az-format", "BIN", "--az-range", 360, "--az-offset", 0,
           "--el-format", "BIN", "--el-range", 360, "--el-offset", 0)
FAST = ("--az-speed", 10, "--el-speed", 10)
SLOW = ("--az-speed", 1, "--el-speed", 1)


def passes(commands):
    """The commands split into passes, each starting with 150."""
    out = []
    for c in commands:
        if c == 150 or not out:
            out.append([])
        out[-1].append(c)
    return out


class AntennaTest(StationTest):

    def interface_station(self, *box_args, shown=(1, 2, 3), **start):
        s = self.station(shown=shown, places=PLACES)
        s.start_boxsim(*(SENSORS + box_args))
        s.start(faketime=MOON_UP, **start)
        s.choose("Interface.DAT")
        s.wait_for(" -         Antenna ")
        s.wait_until(lambda: len(s.commands()) > 50, 10, "passes on the interface")
        return s

    def source_position(self, s):
        m = re.search(r"│ +(-?\d+\.\d\d) +│ │ +(-?\d+\.\d\d) +│", s.rows()[4][20:])
        self.assertTrue(m, s.screen())
        return float(m.group(1)), float(m.group(2))

    def antenna_shown(self, s):
        m = re.search(r"│ +(-?\d+\.\d\d) +│ │ +(-?\d+\.\d\d) +│", s.rows()[11])
        self.assertTrue(m, s.screen())
        return float(m.group(1)), float(m.group(2))

    def motors_stopped(self, s):
        st = s.state()
        return st.get("azimuth_motor") == "stop" and st.get("elevation_motor") == "stop"

    def wait_moved_and_stopped(self, s, timeout=30):
        s.wait_until(lambda: any(c in (1, 2) for c in s.commands()), 10, "a drive started")
        s.wait_until(lambda: self.motors_stopped(s), timeout, "both motors stopped")
        # One more pass so that the screen shows the final position.
        time.sleep(0.5)

    def enter(self, s, title, text):
        s.wait_for(title)
        s.keys(*["BSpace"] * 8)
        s.literal(text)
        s.keys("Enter")
        s.wait_for(title, absent=True)

    def start_az_drive(self, s, target="200"):
        """An azimuth positioning move that runs for a while on slow motors."""
        s.keys("F1")
        self.enter(s, "AZIMUTH", target)
        s.wait_for("ELEVATION")
        s.keys("Enter")
        s.wait_until(lambda: s.state().get("azimuth_motor") == "cw", 10, "azimuth motor running")

        # And a whole pass since the drive's start, so that what follows comes after a pass.
        def a_pass_since():
            c = s.commands()
            starts = [i for i, x in enumerate(c) if x in (1, 2, 17, 18)]
            return bool(starts) and 224 in c[starts[-1] + 1:]
        s.wait_until(a_pass_since, 10, "a pass after the drive started")


class Pass(AntennaTest):

    def test_pass_order_with_the_level_read_only_while_its_window_is_shown(self):
        s = self.interface_station(shown=(1, 2, 3, 6))
        s.wait_for("Signal Level")
        # Enough passes, however slowly a loaded machine makes them.
        s.wait_until(lambda: len(passes(s.commands())) > 22, 20, "passes with the level")
        with_level = len(s.commands())
        x, y = s.find(" -      Signal Level")
        s.click(x + 1, y, double=True)
        s.wait_for("Signal Level", absent=True)
        hidden_at = len(s.commands())
        s.wait_until(lambda: len(passes(s.commands()[hidden_at:])) > 22, 20,
                     "passes without the level")
        commands = s.commands()
        shown_passes = passes(commands[:with_level])[1:-1]
        hidden_passes = passes(commands[hidden_at:])[1:-1]
        self.assertGreater(len(shown_passes), 20)
        self.assertGreater(len(hidden_passes), 20)
        # No drive runs and no period starts here: every pass is the reads alone.
        self.assertEqual({tuple(p) for p in shown_passes}, {READS})
        self.assertEqual({tuple(p) for p in hidden_passes}, {(150, 128, 160, 192, 224)})
        # Every command was answered with exactly one byte.
        self.assertTrue(all(answer is not None for _, _, answer in s.log()))
        exit_code, flags = s.quit()
        self.assertEqual(exit_code, 0)
        self.assertTerminalRestored(flags)


class Moves(AntennaTest):

    def test_autotrack_brings_the_antenna_to_the_moon(self):
        s = self.interface_station("--az", 140, "--el", 45, *FAST)
        s.keys("F3")
        s.wait_for(" TRACKING")
        self.wait_moved_and_stopped(s)
        az, el = s.antenna()
        moon_az, moon_el = self.source_position(s)
        # Hysteresis of the station: start 2, stop 0.5 on both axes.
        self.assertLessEqual(abs(az - moon_az), 2.0, (az, moon_az))
        self.assertLessEqual(abs(el - moon_el), 2.0, (el, moon_el))
        shown_az, shown_el = self.antenna_shown(s)
        self.assertAlmostEqual(shown_az, az, delta=0.2)
        self.assertAlmostEqual(shown_el, el, delta=0.2)
        commands = s.commands()
        self.assertIn(1, commands)  # clockwise: the Moon was 5 degrees east
        self.assertIn(18, commands)  # up: and 4 degrees higher
        self.assertNotIn(2, commands)
        self.assertNotIn(17, commands)
        # F3 again: tracking off, the label goes.
        s.keys("F3")
        s.wait_for(" TRACKING", absent=True)
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)

    def test_az_el_position_reaches_the_target(self):
        s = self.interface_station("--az", 140, "--el", 45, *FAST)
        s.keys("F1")
        self.enter(s, "AZIMUTH", "120")
        self.enter(s, "ELEVATION", "30")
        self.wait_moved_and_stopped(s)
        az, el = s.antenna()
        self.assertLessEqual(abs(az - 120), 2.0, az)
        self.assertLessEqual(abs(el - 30), 2.0, el)
        commands = s.commands()
        self.assertIn(2, commands)
        self.assertIn(17, commands)
        self.assertEqual(commands.count(0), 1)
        self.assertEqual(commands.count(16), 1)
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)

    def test_parking_reaches_the_parking_position_and_says_so(self):
        s = self.interface_station("--az", 140, "--el", 45, *FAST)
        s.keys("C-p")
        s.wait_for("Parking", 30)
        az, el = s.antenna()
        # Parking position of the station: azimuth 180, elevation 10.
        self.assertLessEqual(abs(az - 180), 2.0, az)
        self.assertLessEqual(abs(el - 10), 2.0, el)
        self.assertTrue(self.motors_stopped(s))
        # The label is shown for two seconds.
        s.wait_for("Parking", 10, absent=True)
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)


class Stall(AntennaTest):

    def position_elevation(self, s):
        s.keys("F1")
        s.wait_for("AZIMUTH")
        s.keys("Enter")
        self.enter(s, "ELEVATION", "30")

    def test_a_drive_whose_axis_does_not_move_is_stopped_and_told(self):
        # The jammed axis, how a move on it starts, the box, the axis' stop byte and its
        # start bytes, its motor in the simulator's state.
        cases = (("parking against a jammed azimuth", "--jam-azimuth",
                  lambda s: s.keys("C-p"), "Azimuth does not move: drive stopped", 0, (1, 2),
                  "azimuth_motor"),
                 ("Az/El Position against a jammed elevation", "--jam-elevation",
                  self.position_elevation, "Elevation does not move: drive stopped", 16,
                  (17, 18), "elevation_motor"))
        for name, jam, start, text, stop, starts, motor in cases:
            with self.subTest(name):
                # A stall time of two seconds keeps the test short; the rule is the default's.
                s = self.interface_station("--az", 140, "--el", 45, jam, *FAST,
                                           args=("--stall-s", 2))
                started = len(s.commands())
                start(s)
                s.wait_until(lambda: s.state().get(motor) != "stop", 10, "the drive on")
                s.wait_for(text, 15)
                # The stop went out before the box waits for the operator.
                self.assertIn(stop, s.commands()[started:])
                self.assertEqual(s.state().get(motor), "stop")
                s.click_text("OK ", 1)
                s.wait_for(text, absent=True)
                # Nothing starts the axis again, and no parking is signalled.
                mark = len(s.commands())
                time.sleep(3)
                self.assertEqual([c for c in s.commands()[mark:] if c in starts], [])
                self.assertEqual(s.state().get(motor), "stop")
                self.assertNotIn("Parking", s.screen())
                self.assertNotIn(text, s.screen())
                exit_code, _ = s.quit()
                self.assertEqual(exit_code, 0)


class Ending(AntennaTest):

    def assert_stops_after_last_pass(self, s, stops):
        """After the last pass only the stops went out: once, or twice when the drives were
        first paused for the confirmation box and then stopped by the shutdown; the box's
        keep-alive (150) between them starts nothing."""
        commands = s.commands()
        last_read = max(i for i, c in enumerate(commands) if c == 224)
        after = [c for c in commands[last_read + 1:] if c != 150]
        self.assertIn(after, (stops, stops + stops), commands[-20:])

    def test_quit_while_a_drive_runs_stops_it_and_sends_nothing_more(self):
        s = self.interface_station("--az", 140, "--el", 45, *SLOW)
        # Both drives: azimuth to 200, elevation to 80.
        s.keys("F1")
        self.enter(s, "AZIMUTH", "200")
        self.enter(s, "ELEVATION", "80")
        s.wait_until(lambda: s.state().get("elevation_motor") == "up", 10, "elevation running")
        exit_code, flags = s.quit()
        self.assertEqual(exit_code, 0)
        self.assertTerminalRestored(flags)
        self.assert_stops_after_last_pass(s, [16, 0])
        self.assertTrue(self.motors_stopped(s))
        count = len(s.commands())
        time.sleep(1)
        self.assertEqual(len(s.commands()), count)

    def test_sigterm_while_a_drive_runs_stops_it_and_restores_the_terminal(self):
        s = self.interface_station("--az", 140, "--el", 45, *SLOW)
        self.start_az_drive(s)
        s.signal(signal.SIGTERM)
        _, flags = s.wait_exit()
        self.assertTerminalRestored(flags)
        self.assert_stops_after_last_pass(s, [0])
        self.assertTrue(self.motors_stopped(s))

    def test_silent_box_reports_the_port_error_then_ends(self):
        s = self.station(shown=(1, 2, 3), places=PLACES)
        s.start_boxsim(*(SENSORS + ("--az", 140, "--el", 45, "--stop-after", 3000) + SLOW))
        s.start(faketime=MOON_UP)
        s.choose("Interface.DAT")
        self.start_az_drive(s)
        screen = s.wait_for("Communication Port Error", 30)
        self.assertIn("Error on the serial port  1", screen)
        self.assertIn("Verify the data and hardware !", screen)
        self.assertIn("Quit the Tracking of Velorin !", screen)
        s.click_text("OK ", 1)
        _, flags = s.wait_exit(30)
        self.assertTerminalRestored(flags)
        # The stop of the running azimuth drive was attempted on the dead line.
        log = s.log()
        unanswered = [c for _, c, answer in log if answer is None]
        self.assertEqual(unanswered[-1], 0, log[-10:])

    def test_hung_up_box_reports_the_port_error_then_ends(self):
        s = self.station(shown=(1, 2, 3), places=PLACES)
        s.start_boxsim(*(SENSORS + ("--az", 140, "--el", 45, "--hangup-after", 2000)))
        s.start(faketime=MOON_UP)
        s.choose("Interface.DAT")
        screen = s.wait_for("Communication Port Error", 30)
        self.assertIn("Error on the serial port  1", screen)
        s.click_text("OK ", 1)
        _, flags = s.wait_exit(30)
        self.assertTerminalRestored(flags)


if __name__ == "__main__":
    unittest.main()
