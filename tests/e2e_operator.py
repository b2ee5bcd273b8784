# SPDX-License-Identifier: GPL-3.0-or-later
"""The program under an operator's hands: which window takes the keys, what Escape closes, and
commands that need the interface."""
import time
import unittest

from harness import StationTest

MOON_UP = "@2027-01-15 16:00:00"
SENSORS = ("--az-format", "BIN", "--az-range", 360, "--az-offset", 0,
           "--el-format", "BIN", "--el-range", 360, "--el-offset", 0)


class NoPortOpen(StationTest):

    def test_antenna_commands_are_out_of_reach_after_a_refused_setup(self):
        s = self.station()
        s.set_setup_item("Interface.DAT", "Frequency (MHz)", 100000)
        s.start()
        s.choose("Interface.DAT")
        s.wait_for("Verify Data !!!")
        s.keys("Enter")
        s.wait_for("Verify Data !!!", absent=True)
        # F1 ended the program with "Error on the serial port 0" here.
        for key in ("F1", "F3", "F5", "F8", "C-p"):
            with self.subTest(key=key):
                s.keys(key)
                time.sleep(0.5)
                self.assertTrue(s.alive())
                screen = s.screen()
                self.assertNotIn("Communication Port Error", screen)
                self.assertNotIn("AZIMUTH", screen)
        self.assertTrue(s.greyed("Control"))
        s.keys("M-f")
        s.wait_for("Ctrl+N")
        self.assertTrue(s.greyed("Parking"))
        s.escape()
        s.keys("M-w")
        s.wait_for("Save (Track.ini)")
        self.assertTrue(s.greyed("Antenna"))
        self.assertTrue(s.greyed("Level Measurment"))
        s.escape()
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)


# UTC, Source, Antenna and common window, none over another.
PLACES = {1: (1, 0), 2: (1, 20), 3: (8, 0), 5: (8, 40)}


class ActiveWindow(StationTest):

    def interface_station(self):
        s = self.station(shown=(1, 2, 3, 5), places=PLACES)
        s.start_boxsim(*SENSORS, "--az-speed", 1, "--el-speed", 1)
        s.start(faketime=MOON_UP)
        s.choose("Interface.DAT")
        s.wait_for(" -         Antenna ")
        s.wait_until(lambda: len(s.commands()) > 30, 10, "passes on the interface")
        return s

    def motor(self, s):
        return s.state().get("azimuth_motor")

    def assert_right_jogs_and_stops(self, s):
        s.keys("Right")
        s.wait_until(lambda: self.motor(s) == "cw", 5, "the jog started by Right")
        s.keys("Right")
        s.wait_until(lambda: self.motor(s) == "stop", 5, "the jog stopped by Right")

    def test_a_click_anywhere_in_the_antenna_window_gives_it_the_arrows(self):
        s = self.interface_station()
        # Screen cells of the antenna window (rows 9-15, columns 1-29): its readout, a frame
        # caption, an empty interior cell, the bottom row.
        for name, x, y in (("azimuth readout", 6, 12), ("Elevation caption", 18, 11),
                           ("empty cell", 26, 14), ("frame corner", 1, 15)):
            with self.subTest(name):
                # The Source window is active first: the arrows are not the antenna's.
                s.click_text(" -          Moon ", 20)
                time.sleep(0.3)
                s.keys("Right")
                time.sleep(0.5)
                self.assertEqual(self.motor(s), "stop")
                s.click(x, y)
                time.sleep(0.3)
                self.assert_right_jogs_and_stops(s)
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)

    def test_after_a_box_the_keys_go_back_where_they_were(self):
        s = self.interface_station()
        # The Az/El box opened from the antenna window: the arrows are its own again after it.
        s.click(6, 12)
        time.sleep(0.3)
        s.keys("F1")
        s.wait_for("AZIMUTH")
        s.escape()
        s.wait_for("AZIMUTH", absent=True)
        self.assert_right_jogs_and_stops(s)
        # The DXCC box: afterwards the button does not keep the keys (Space opened the box
        # again), and a click on the antenna window gives it the arrows.
        s.click_text("DXCC", 1)
        s.wait_for("Enter the DXXC prefix !")
        s.escape()
        s.wait_for("Enter the DXXC prefix !", absent=True)
        s.keys("Space")
        time.sleep(0.5)
        self.assertNotIn("Enter the DXXC prefix !", s.screen())
        for how, x, y in (("title bar", 12, 9), ("readout", 6, 12)):
            with self.subTest(how):
                s.click_text("DXCC", 1)
                s.wait_for("Enter the DXXC prefix !")
                s.escape()
                s.wait_for("Enter the DXXC prefix !", absent=True)
                s.click(x, y)
                time.sleep(0.3)
                self.assert_right_jogs_and_stops(s)
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)

    def test_escape_closes_menus_and_boxes_but_no_display_window(self):
        s = self.interface_station()
        for title, x, y in (("Antenna", 12, 9), ("UTC", 8, 2), ("Source", 30, 2)):
            with self.subTest(title):
                s.click(x, y)
                time.sleep(0.3)
                s.escape()
                s.escape()
                screen = s.screen()
                for shown in (" -     UTC ", " -         Antenna ", " -          Moon ",
                              "Station <=> DX"):
                    self.assertIn(shown, screen)
        s.keys("M-w")
        s.wait_for("Save (Track.ini)")
        s.escape()
        s.wait_for("Save (Track.ini)", absent=True)
        s.keys("C-q")
        s.wait_for("Are you sure you wish to quit ?")
        s.escape()
        s.wait_for("Are you sure you wish to quit ?", absent=True)
        self.assertTrue(s.alive())
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)


class TravelPastNorth(StationTest):

    def test_the_second_turn_is_shown_and_the_default_moves_nothing(self):
        # Travel CCW 0 ... CW 450 on a 500-degree sensor, the antenna on its second turn.
        s = self.station(shown=(1, 2, 3), places=PLACES)
        s.set_setup_item("Interface.DAT", "Azimuth end stop CW", 450)
        s.set_setup_item("Interface.DAT", "Azimuth range", 500)
        s.start_boxsim("--az-format", "BIN", "--az-range", 500, "--az-offset", 0,
                       "--el-format", "BIN", "--el-range", 360, "--el-offset", 0,
                       "--az-max", 460, "--az", 400, "--el", 10)
        s.start(faketime=MOON_UP)
        s.choose("Interface.DAT")
        s.wait_for(" -         Antenna ")
        s.wait_regex(r"│ +40\d\.\d\d +│ │ +10\.\d\d +│")
        shown = float(s.wait_regex(r"│ +(40\d\.\d\d) +│").group(1))
        self.assertAlmostEqual(shown, s.antenna()[0], delta=0.1)
        sent = len(s.commands())
        s.keys("F1")
        s.wait_for("AZIMUTH")
        self.assertIn("%.2f" % shown, s.screen())
        s.keys("Enter")
        s.wait_for("ELEVATION")
        s.keys("Enter")
        s.wait_for("ELEVATION", absent=True)
        time.sleep(1.5)
        self.assertFalse(any(c in (1, 2) for c in s.commands()[sent:]), s.commands()[sent:])
        self.assertAlmostEqual(s.antenna()[0], shown, delta=0.1)
        # A folded 60 is the nearer 420 of the second turn: a short move clockwise.
        s.keys("F1")
        s.wait_for("AZIMUTH")
        s.keys(*["BSpace"] * 8)
        s.literal("60")
        s.keys("Enter")
        s.wait_for("ELEVATION")
        s.keys("Enter")
        s.wait_until(lambda: s.state().get("azimuth_motor") == "cw", 10,
                     "moving clockwise " + repr(s.commands()[sent:]) + repr(s.state()))
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)


if __name__ == "__main__":
    unittest.main()
