# SPDX-License-Identifier: GPL-3.0-or-later
"""Sources menu, the close box of the display windows, the Windows menu and the layout file."""
import re
import time
import unittest

from harness import StationTest, layout_bytes

# UTC, Source and common window shown, away from the title row.
PLACES = {1: (3, 0), 2: (3, 20), 5: (12, 0)}


class Sources(StationTest):

    def test_sun_from_the_menu_then_alt_m_back_to_the_moon(self):
        s = self.station(shown=(1, 2, 5), places=PLACES)
        s.start_home()
        s.wait_for("Station <=> DX")
        self.assertRegex(s.rows()[3][20:], r"^ - +Moon +▼")
        s.keys("M-s")
        s.wait_for("Cassiopeia-A")
        s.click_text("Sun ", 1)
        s.wait_for("Cassiopeia-A", absent=True)
        s.wait_until(lambda: "Sun" in s.rows()[3][20:], 5, "Source window titled Sun")
        self.assertRegex(s.rows()[3][20:], r"^ - +Sun +▼")
        # The common window goes with the Moon, and its Windows item is greyed but checked.
        self.assertNotIn("Station <=> DX", s.screen())
        s.keys("M-w")
        s.wait_for("Save (Track.ini)")
        self.assertIn("√ Station<=>DX", s.screen())
        self.assertTrue(s.greyed("Station<=>DX"))
        s.escape()
        s.keys("M-m")
        s.wait_until(lambda: "Moon" in s.rows()[3][20:], 5, "Source window titled Moon")
        s.wait_for("Station <=> DX")
        self.assertTrue(s.rows()[12].startswith(" -     Station <=> DX"), s.rows()[12])
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)


class CloseBox(StationTest):

    def close_by(self, s, way):
        x, y = s.find(" -     UTC")
        if way == "double click":
            s.click(x + 1, y, double=True)
        elif way == "control menu":
            s.click(x + 1, y)
            s.wait_for("Minimize")
            s.click_text("Close ", 1)

    def test_each_way_of_closing_hides_and_the_menu_brings_it_back_in_place(self):
        for way in ("double click", "control menu"):
            with self.subTest(way=way):
                s = self.station(shown=(1, 2), places={1: (14, 42), 2: (3, 20)})
                s.start_home()
                s.wait_for(" -     UTC")
                rows = s.rows()
                self.assertTrue(rows[14][42:].startswith(" -     UTC"), rows[14])
                self.close_by(s, way)
                s.wait_for(" -     UTC", absent=True)
                self.assertTrue(s.alive())
                s.keys("M-w")
                s.wait_for("Save (Track.ini)")
                self.assertIn("· U.T.C", s.screen())
                self.assertFalse(s.greyed("U.T.C"))
                s.click_text("U.T.C", 1)
                s.wait_for(" -     UTC")
                s.wait_until(lambda: re.match(r"│    \d\d:\d\d:\d\d    │", s.rows()[17][42:]),
                             5, "the time in the UTC window")
                self.assertTrue(s.rows()[14][42:].startswith(" -     UTC"), s.rows()[14])
                s.keys("M-w")
                s.wait_for("Save (Track.ini)")
                self.assertIn("√ U.T.C", s.screen())
                s.escape()
                exit_code, _ = s.quit()
                self.assertEqual(exit_code, 0)


class ControlMenu(StationTest):

    def test_fixed_size_window_offers_move_minimize_and_close_only(self):
        s = self.station(shown=(1, 2), places={1: (3, 0), 2: (3, 20)})
        s.start_home()
        s.wait_for(" -     UTC")
        x, y = s.find(" -     UTC")
        s.click(x + 1, y)
        screen = s.wait_for("Minimize")
        for item in ("│ Move     │", "│ Minimize │", "│ Close    │"):
            self.assertIn(item, screen)
        for item in ("Zoom", "Size"):
            self.assertNotIn(item, screen)
        # Move still moves: three columns right by the keyboard.
        s.click_text("Move ", 0)
        time.sleep(0.3)
        s.keys("Right", "Right", "Right", "Enter")
        s.wait_until(lambda: s.rows()[3][3:].startswith(" -     UTC"), 5, "the window moved")
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)


class MinimisedTitles(StationTest):

    def test_two_windows_minimised_on_one_place_show_both_titles(self):
        # The UTC and Traffic windows on one place, as the design's places pile them up.
        s = self.station(shown=(1, 4), places={1: (3, 16), 4: (3, 16)})
        s.start_home()
        s.wait_regex(r"(Calibration|Traffic) +▼")  # over the UTC window

        def minimise_top_window_at_row_3():
            row = s.rows()[3]
            # The minimise button of the window whose title bar is uppermost on row 3.
            button = row.index("▼", 16)
            s.click(button + 1, 4)

        minimise_top_window_at_row_3()
        s.wait_until(lambda: "▼" in s.rows()[3][16:40] and
                     ("UTC" in s.rows()[3] or "Traffic" in s.rows()[3] or
                      "Calibration" in s.rows()[3]) and "▼" in s.rows()[24], 5,
                     "the first title at the bottom, the other window's title at its place")
        minimise_top_window_at_row_3()
        s.wait_until(lambda: s.rows()[24].count("▼") == 2, 5, "both titles at the bottom")
        bottom = s.rows()[24]
        # Each title whole, neither over the other: the UTC title and the Traffic one.
        self.assertRegex(bottom, r" -     UTC +▼")
        self.assertRegex(bottom, r" - +(Calibration|Traffic) +▼")
        utc = re.search(r" -     UTC +▼", bottom).span()
        traffic = re.search(r" - +(Calibration|Traffic) +▼", bottom).span()
        self.assertTrue(utc[1] <= traffic[0] or traffic[1] <= utc[0], bottom)
        # Nothing left of either at their place.
        self.assertNotIn("▼", s.rows()[3], s.screen())
        self.assertNotIn("┌", s.rows()[4], s.screen())

        # Restored: back at its own place, the other title where it was.
        s.click(bottom.index("▼", utc[0]) + 1, 25)
        s.wait_until(lambda: s.rows()[3][16:].startswith(" -     UTC"), 5, "UTC restored")
        self.assertRegex(s.rows()[24], r" - +(Calibration|Traffic) +▼")
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)


class LayoutFile(StationTest):

    def test_save_then_restart_shows_the_same_windows_at_the_same_places(self):
        s = self.station(shown=(1, 2, 5), places=PLACES)
        s.start_home()
        s.wait_for("Station <=> DX")
        # Move the UTC window 11 rows down and 42 columns right by its title bar, close the
        # common window, then save.
        s.drag(8, 4, 50, 15)
        s.wait_until(lambda: s.rows()[14][42:].startswith(" -     UTC"), 5, "UTC window moved")
        x, y = s.find(" -     Station <=> DX")
        s.click(x + 1, y, double=True)
        s.wait_for("Station <=> DX", absent=True)
        s.keys("M-w")
        s.wait_for("Save (Track.ini)")
        s.click_text("Save (Track.ini)", 1)
        s.wait_for("Save (Track.ini)", absent=True)
        time.sleep(0.5)
        expected = layout_bytes({1, 2}, {1: (14, 42), 2: (3, 20), 5: (12, 0)})
        self.assertEqual(s.read("track.ini"), expected)
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)

        s.start()
        s.choose_home()
        s.wait_for(" -     UTC")
        s.wait_regex(r"│    \d\d:\d\d:\d\d    │")
        rows = s.rows()
        self.assertTrue(rows[14][42:].startswith(" -     UTC"), rows[14])
        self.assertRegex(rows[3][20:], r"^ - +Moon +▼")
        self.assertNotIn("Station <=> DX", s.screen())
        self.assertNotIn("Frequency MHz", s.screen())
        s.keys("M-w")
        s.wait_for("Save (Track.ini)")
        screen = s.screen()
        for item, mark in (("U.T.C", "√"), ("Source", "√"), ("Antenna", "·"), ("Traffic", "·"),
                           ("Station<=>DX", "·")):
            self.assertIn(mark + " " + item, screen)
        s.escape()
        # Nothing writes the file but Save: Quit leaves it as it was.
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)
        self.assertEqual(s.read("track.ini"), expected)


class Accelerators(StationTest):

    def test_menu_keys_still_work_after_a_menu_closed_with_escape(self):
        # With no window shown the keyboard focus is on the main window.
        for shown in ((), (1,)):
            with self.subTest(shown=shown):
                s = self.station(shown=shown)
                s.start_home()
                time.sleep(1)
                s.keys("M-w")
                s.wait_for("Save (Track.ini)")
                s.escape()
                s.wait_for("Save (Track.ini)", absent=True)
                s.keys("C-q")
                s.wait_for("Are you sure you wish to quit ?", 5)
                s.click_text("Yes", 1)
                exit_code, _ = s.wait_exit()
                self.assertEqual(exit_code, 0)


if __name__ == "__main__":
    unittest.main()
