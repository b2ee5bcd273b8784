# SPDX-License-Identifier: GPL-3.0-or-later
"""Keys that must do nothing: while the banner stands, while the chooser has the titles off, and
behind every kind of modal box."""
import time
import unittest

from harness import StationTest

MOON_UP = "@2027-01-15 16:00:00"
# UTC, Source, Antenna and common window side by side, away from the boxes' centre.
PLACES = {1: (1, 0), 2: (1, 20), 3: (8, 0), 5: (8, 40)}
SENSORS = ("--az-format", "BIN", "--az-range", 360, "--az-offset", 0,
           "--el-format", "BIN", "--el-range", 360, "--el-offset", 0)
# Commands that start a motor.
DRIVES = (1, 2, 17, 18)


class TitlesOff(StationTest):

    def test_keys_typed_during_the_banner_do_nothing(self):
        s = self.station()
        s.start()
        s.wait_for("Velorin V 4.2 Eng for DOS")
        # F10 crashed the program once the chooser opened; Enter loaded the first listed setup.
        s.keys("F10")
        s.keys("Enter")
        s.keys("C-q")
        s.wait_chooser()
        time.sleep(1.0)
        self.assertTrue(s.alive())
        screen = s.screen()
        self.assertIn("Setup Filename", screen)
        self.assertNotIn("Are you sure", screen)
        s.choose_home()
        s.wait_regex(r"\d\d:\d\d:\d\d")
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)

    def test_menu_key_with_the_chooser_open_does_nothing(self):
        s = self.station()
        s.start()
        s.wait_chooser()
        for attempt in ("at start", "after File New"):
            with self.subTest(attempt):
                s.keys("F10")
                time.sleep(0.5)
                self.assertTrue(s.alive())
                # Nothing is selected on the bar: the arrows and Enter still reach the chooser.
                s.keys("Down")
                time.sleep(0.3)
                self.assertNotIn("Ctrl+N", s.screen())
                self.assertIn("Setup Filename", s.screen())
                s.choose_home()
                s.wait_regex(r"\d\d:\d\d:\d\d")
                s.keys("C-n")
                s.wait_chooser()
        s.click_text("Cancel", 1)
        s.wait_for("Setup Filename", absent=True)
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)


# What each key would do if it got through, as seen at once on the screen: a text that must
# not appear while the box is open (None: seen only after the box, or in the box's log).
KEYS = [
    ("C-n", "Setup Filename"),
    ("C-p", None),
    ("C-q", None),
    ("M-m", None),
    ("C-s", None),
    ("C-c", None),
    ("F1", None),
    ("F3", " TRACKING"),
    ("F5", None),
    ("F8", None),
    ("F10", "Ctrl+N"),
    ("M-f", "Ctrl+N"),
    ("M-c", "Normal Level"),
    ("M-w", "Save (Track.ini)"),
    ("Left", None),
    ("Up", None),
    ("Right", None),
    ("Down", None),
]

# The boxes: how to open one, a text it shows, and how to close it without effect.
BOXES = [
    ("Quit", ["C-q"], "Are you sure you wish to quit ?", "No"),
    ("General setup", ["menu", "Parameters", "General setup"], "Use VelorinSetup", "Escape"),
    ("Az/El Position", ["F1"], "Enter The new azimuth position", "Escape"),
    ("DXCC prefix", ["click", "DXCC"], "Enter the DXXC prefix !", "Escape"),
]


class ModalBoxes(StationTest):

    def open_box(self, s, how):
        if how[0] == "menu":
            s.click_text(how[1], 1)
            s.wait_for(how[2])
            s.click_text(how[2], 1)
        elif how[0] == "click":
            s.click_text(how[1], 1)
        else:
            s.keys(*how)

    def check_no_key_acts_behind(self, box):
        _, how, text, close = next(b for b in BOXES if b[0] == box)
        s = self.station(shown=(1, 2, 3, 5), places=PLACES)
        s.start_boxsim(*SENSORS)
        s.start(faketime=MOON_UP)
        s.choose("Interface.DAT")
        s.wait_for(" -         Antenna ")
        s.wait_until(lambda: len(s.commands()) > 30, 10, "passes on the interface")
        # The antenna window is the active one, so the arrows would jog.
        s.click_text(" -         Antenna ", 12)
        time.sleep(0.5)
        self.open_box(s, how)
        s.wait_for(text)
        time.sleep(0.5)
        sent = len(s.commands())
        for key, effect in KEYS:
            with self.subTest(key=key):
                s.keys(key)
                time.sleep(0.3)
                self.assertTrue(s.alive())
                screen = s.screen()
                self.assertIn(text, screen)
                if effect:
                    self.assertNotIn(effect, screen)
        # A click on a menu title behind the box opens nothing either.
        with self.subTest(click="File"):
            s.click(2, 1)
            time.sleep(0.3)
            self.assertIn(text, s.screen())
            self.assertNotIn("Ctrl+N", s.screen())
        # While the box was open no pass ran and no command started a drive: the
        # line only heard the program's keep-alive (and a period switch, if one fell).
        self.assertEqual(set(s.commands()[sent:]) - {150, 3, 4}, set())
        if close == "Escape":
            s.escape()
        else:
            s.click_text(close, 1)
        s.wait_for(text, absent=True)
        # No second box waits underneath, no command was kept for later.
        time.sleep(1.5)
        screen = s.screen()
        for _, _, other, _ in BOXES:
            self.assertNotIn(other, screen)
        self.assertNotIn("Setup Filename", screen)
        self.assertNotIn(" TRACKING", screen)
        self.assertRegex(s.rows()[1][20:], r"^ - +Moon +▼")
        self.assertFalse(any(c in DRIVES for c in s.commands()[sent:]),
                         s.commands()[sent:])
        st = s.state()
        self.assertEqual((st.get("azimuth_motor"), st.get("elevation_motor")),
                         ("stop", "stop"))
        # And the program still answers: Quit works.
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)

    # One case a box, so that the boxes' cases run side by side.
    def test_no_key_acts_behind_the_quit_box(self):
        self.check_no_key_acts_behind("Quit")

    def test_no_key_acts_behind_the_general_setup_box(self):
        self.check_no_key_acts_behind("General setup")

    def test_no_key_acts_behind_the_az_el_position_box(self):
        self.check_no_key_acts_behind("Az/El Position")

    def test_no_key_acts_behind_the_dxcc_prefix_box(self):
        self.check_no_key_acts_behind("DXCC prefix")


if __name__ == "__main__":
    unittest.main()
