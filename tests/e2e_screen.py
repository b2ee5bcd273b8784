# SPDX-License-Identifier: GPL-3.0-or-later
"""The terminal's size: a resize redraws everything, a screen below 80 x 25 is said to be too
small, and the banner and the chooser stand centred on a larger one."""
import re
import time
import unittest

from harness import StationTest

LIGHT_CYAN = 106  # the main window's background


def window_at(s, title):
    """0-based column and row of the window titled title: its title bar's row, and the column
    of the frame's corner below it."""
    rows = s.rows()
    for row, line in enumerate(rows[:-1]):
        col = line.find(title)
        if col >= 0:
            corner = rows[row + 1].rfind("┌", 0, col + 1)
            if corner >= 0:
                return corner, row
    raise AssertionError("%r not on the screen:\n%s" % (title, s.screen()))


class Resize(StationTest):

    def assert_all_drawn(self, s, width):
        # The main window's title stands centred on its first row, in the main window's
        # background. (Blank cells carry no colour in tmux's capture.)
        title = "Velorin - Tracking  << >>  F6XYZ / Paris JN18"
        column = (width - len(title)) // 2
        # The title drawn for the earlier size may still stand there until the redraw.
        s.wait_until(lambda: s.rows()[1].find(title) == column, 10,
                     "the main window's title, centred")
        line = s.rows()[1]
        self.assertEqual(line.index(title), column, line)
        self.assertEqual(s.colours_of(title)[1], LIGHT_CYAN)

    def test_everything_is_drawn_again_and_a_small_screen_is_said_once(self):
        s = self.station(shown=(1, 2), places={1: (3, 0), 2: (3, 25)})
        s.start()
        s.choose_home()
        s.wait_regex(r"│    \d\d:\d\d:\d\d    │")
        for width, height in ((100, 30), (80, 25), (120, 40)):
            with self.subTest(size=(width, height)):
                s.resize(width, height)
                time.sleep(1.0)
                self.assert_all_drawn(s, width)
                self.assertNotIn("Screen too small", s.screen())
        # Below 80 x 25: one notice, kept up to date, gone when the size is back.
        s.resize(70, 20)
        s.wait_for("The terminal is 70 x 20:")
        self.assertIn("Velorin needs 80 x 25 or more.", s.screen())
        s.resize(70, 22)
        s.wait_for("The terminal is 70 x 22:")
        self.assertEqual(s.screen().count("Screen too small"), 1)
        # The program goes on meanwhile: the clock runs, the menus open.
        first = s.wait_regex(r"\d\d:\d\d:(\d\d)").group(1)
        s.wait_until(lambda: s.wait_regex(r"\d\d:\d\d:(\d\d)").group(1) != first, 5,
                     "the clock running")
        s.keys("M-w")
        s.wait_for("Save (Track.ini)")
        s.escape()
        s.resize(80, 25)
        s.wait_for("Screen too small", absent=True)
        self.assert_all_drawn(s, 80)
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)


class Centring(StationTest):

    def test_banner_and_chooser_centred_on_a_larger_screen(self):
        s = self.station()
        s.start(size=(100, 30))
        s.wait_for("Velorin V 4.2 Eng for DOS")
        # Banner 42 x 11: left (100 - 42) / 2 = 29, top (30 - 11) / 3 = 6.
        self.assertEqual(window_at(s, "Velorin - Tracking"), (29, 6))
        s.wait_chooser()
        # Chooser 35 x 16: left (100 - 35) / 2 = 32, top (30 - 16) / 3 = 4.
        self.assertEqual(window_at(s, "Setup Filename"), (32, 4))
        # A resize while it stands: centred again, 120 x 40 gives 42 and 8.
        s.resize(120, 40)
        s.wait_until(lambda: window_at(s, "Setup Filename") == (42, 8), 5, "chooser centred")
        s.choose_home()
        s.wait_regex(r"\d\d:\d\d:\d\d")
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)


SENSORS = ("--az-format", "BIN", "--az-range", 360, "--az-offset", 0,
           "--el-format", "BIN", "--el-range", 360, "--el-offset", 0)


class Details(StationTest):

    def test_chooser_list_buttons_boxes_and_menus_fit_their_texts(self):
        s = self.station(shown=(1, 5), places={1: (3, 0), 5: (3, 30)})
        s.start_boxsim(*SENSORS)
        s.start()
        s.wait_chooser()
        # The demo's names stand whole in the list, with no scroll bar under it.
        s.wait_for("│ Interface.DAT │")
        list_rows = [line[22:42] for line in s.rows()[10:17]]
        self.assertFalse(any("◄" in r or "►" in r for r in list_rows), "\n".join(list_rows))
        # Command buttons in the design's colours: black on light grey (the toolkit's own
        # are light grey on dark grey).
        for button in ("Cancel", "Home.dat"):
            self.assertEqual(s.colours_of(button)[1], 47, button)
            self.assertIn(s.colours_of(button)[0], (None, 30), button)
        s.choose("Interface.DAT")
        s.wait_for("Station <=> DX")
        self.assertEqual(s.colours_of("DXCC")[1], 47)

        # Items without a check mark show no placeholder; the others keep theirs.
        s.keys("M-f")
        s.wait_for("Ctrl+N")
        for item in ("New", "Parking", "Quit"):
            self.assertRegex(s.line_of(item + " "), r"│  %s " % item)
        s.escape()
        s.keys("M-w")
        s.wait_for("Save (Track.ini)")
        self.assertIn("· Traffic", s.screen())
        self.assertRegex(s.line_of("Save (Track.ini)"), r"│  Save \(Track\.ini\)")
        s.escape()

        # The Tracking setup box stands whole on 25 rows, bottom border included.
        s.keys("M-p")
        s.wait_for("Tracking setup")
        s.click_text("Tracking setup", 1)
        s.wait_for("Use VelorinSetup to modify these values !")
        rows = s.rows()
        ok = next(i for i, r in enumerate(rows) if "OK" in r and "▄" in r)
        self.assertTrue(any(re.search(r"└─+┘", r) for r in rows[ok + 1:]), s.screen())
        self.assertIn("- Drive Hysteresis Elevation :", s.screen())
        s.keys("Enter")
        s.wait_for("Use VelorinSetup", absent=True)

        # The DXCC box's title stands whole.
        s.click_text("DXCC", 1)
        s.wait_for("Enter the DXXC prefix !")
        self.assertIn("Common Window : Station <=> DX", s.screen())
        s.escape()
        s.wait_for("Enter the DXXC prefix !", absent=True)
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)


if __name__ == "__main__":
    unittest.main()
