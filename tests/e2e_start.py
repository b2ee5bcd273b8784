# SPDX-License-Identifier: GPL-3.0-or-later
"""Start-up: banner, chooser, the first setup, the layout file read error, Cancel, Quit and the
computer date check."""
import os
import re
import shutil
import signal
import tempfile
import time
import unittest

from harness import TRACK, StationTest, layout_bytes, sgr_mouse


class StartUp(StationTest):

    def test_banner_then_chooser_about_two_seconds_later(self):
        s = self.station()
        s.start()
        screen = s.wait_for("Velorin V 4.2 Eng for DOS")
        shown = time.monotonic()
        self.assertIn("Velorin - Tracking", screen)
        self.assertNotIn("Setup Filename", screen)
        screen = s.wait_for(" Setup Filename ")
        self.assertLess(time.monotonic() - shown, 10)
        s.wait_chooser()
        screen = s.screen()
        for text in ("Home.dat", "Interface.DA", "O.K", "Cancel", "Plug on the interface now !"):
            self.assertIn(text, screen)
        self.assertNotIn("Velorin V 4.2 Eng for DOS", screen)
        self.assertNotIn("Velorin - Tracking", screen)

    def test_home_shows_stored_windows_with_live_values(self):
        s = self.station(shown=(1, 2, 4), places={1: (3, 0), 2: (3, 20), 4: (10, 30)})
        # The Traffic window says "Calibration" until the last ten seconds of the period:
        # the clock starts where a period of any length begins.
        s.start_home(faketime="@2027-01-19 20:30:00")
        s.wait_for("Frequency MHz")
        first = s.wait_regex(r"\d\d:\d\d:\d\d").group(0)
        s.wait_until(lambda: first not in s.screen(), 10, "the UTC time moving on")
        screen = s.screen()
        rows = s.rows()
        self.assertIn("Velorin - Tracking  << >>  F6XYZ / Paris JN18", rows[1])
        self.assertRegex(screen, r"(Mon|Tue|Wed|Thu|Fri|Sat|Sun) \d\d\.\d\d\.20\d\d")
        self.assertRegex(screen, r"Frequency MHz +144")
        # The windows stand where the layout file put them: title bar on row Top + 1.
        self.assertTrue(rows[3].startswith(" -     UTC"), rows[3])
        self.assertRegex(rows[3][20:], r"^ - +Moon +▼")
        self.assertIn("Calibration", rows[10][30:])
        # The Moon's azimuth and elevation, "##0.00", inside the two frames.
        self.assertRegex(rows[6], r"│ +-?\d{1,3}\.\d\d +│ │ +-?\d{1,3}\.\d\d +│")
        # Windows stored as hidden stay hidden.
        self.assertNotIn("Station <=> DX", screen)
        self.assertNotIn("Antenna", screen)

    def test_list_click_then_ok_loads_that_setup(self):
        s = self.station(shown=(1, 4))
        s.start()
        s.choose("Home.dat")
        screen = s.wait_for("Frequency MHz")
        self.assertRegex(screen, r"Frequency MHz +144")
        exit_code, flags = s.quit()
        self.assertEqual(exit_code, 0)
        self.assertTerminalRestored(flags)

    def test_missing_layout_file_is_reported_before_the_banner(self):
        s = self.station(track_ini=False)
        s.start()
        screen = s.wait_for("Read Error : Track.ini was not read !")
        self.assertNotIn("Velorin V 4.2 Eng for DOS", screen)
        s.click_text("OK", 1)
        s.wait_for("Velorin V 4.2 Eng for DOS")
        s.choose_home()
        # No window was stored as shown, so none appears; the program runs on.
        time.sleep(1)
        self.assertNotIn("UTC", s.screen())
        s.keys("M-w")
        screen = s.wait_for("Save (Track.ini)")
        self.assertNotIn("√", screen)
        s.escape()
        exit_code, flags = s.quit(via_menu=True)
        self.assertEqual(exit_code, 0)

    def test_first_start_puts_each_window_switched_on_at_a_place_of_its_own(self):
        s = self.station(track_ini=False)
        s.start()
        s.wait_for("Read Error : Track.ini was not read !")
        s.click_text("OK", 1)
        s.choose_home()
        # The Traffic window is titled "Traffic" once the calibration has ended.
        for item, title in (("U.T.C", r" -     UTC"), ("Source", "Moon"),
                            ("Traffic", "(Calibration|Traffic) +▼"),
                            ("Station<=>DX", "Station <=> DX")):
            s.click_text("Windows", 1)
            s.wait_for("· " + item)  # the drop-down is drawn over the windows row by row
            s.click_text("· " + item, 2)
            s.wait_for("Save (Track.ini)", absent=True)
            s.wait_regex(title)
        # Every window whole on the screen: none covers another's frame.
        rows = s.rows()
        self.assertTrue(rows[2][1:].startswith(" -     UTC"), rows[2])
        self.assertRegex(rows[2][20:], r"^ - +Moon +▼")
        self.assertRegex(rows[2][50:], r"^ - +(Calibration|Traffic) +▼")
        self.assertRegex(rows[17][1:], r"^ - +Station <=> DX")
        self.assertRegex(rows[6][1:], r"^└─+┘ ")
        s.click_text("Windows", 1)
        s.wait_for("Save (Track.ini)")
        s.click_text("Save (Track.ini)", 1)
        s.wait_until(lambda: os.path.exists(s.path("track.ini")), 5, "the layout saved")
        time.sleep(0.3)
        places = {1: (2, 1), 2: (2, 20), 4: (2, 50), 3: (10, 1), 6: (10, 31), 5: (17, 1)}
        self.assertEqual(s.read("track.ini"), layout_bytes({1, 2, 4, 5}, places))
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)

    def keys_act_after_choosing_home(self, s):
        """Only the chooser stands, with nothing opened over it; after Home every key acts."""
        s.wait_chooser()
        time.sleep(0.5)
        screen = s.screen()
        self.assertEqual(screen.count("Setup Filename"), 1)
        self.assertNotIn("Ctrl+N", screen, "the File menu opened before the chooser")
        self.assertNotIn("Velorin V 4.2 Eng for DOS", screen)
        s.choose_home()
        s.wait_for(" -     UTC")
        s.keys("M-w")
        s.wait_for("Save (Track.ini)")
        s.escape()
        s.wait_for("Save (Track.ini)", absent=True)
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)

    def test_keys_before_the_banner_hands_over_open_nothing(self):
        # The program held right after it opened the layout file, before the banner's wait,
        # as a loaded machine holds it: the keys typed meanwhile reach the loop first.
        strace = shutil.which("strace")
        if not strace:
            self.skipTest("strace is not installed")
        logs = tempfile.mkdtemp(prefix="velorin-strace-")
        self.addCleanup(shutil.rmtree, logs, True)
        log = os.path.join(logs, "start.log")
        s = self.station(shown=(1,))
        s.start(program=strace, args=["-o", log, "-P", "track.ini", "-e", "trace=openat",
                                      "-e", "inject=openat:delay_exit=1500000", TRACK])

        def held():
            # strace writes its log once it runs: none yet is not held yet.
            try:
                with open(log) as f:
                    return "(DELAYED)" in f.read()
            except FileNotFoundError:
                return False
        s.wait_until(held, 10, "the start held at the layout file")
        s.keys("F10")
        time.sleep(0.2)
        s.keys("Enter")
        time.sleep(0.2)
        s.keys("Enter")
        self.keys_act_after_choosing_home(s)

    def test_keys_queued_during_the_banner_are_dropped(self):
        s = self.station(shown=(1,))
        s.start()
        s.wait_for("Velorin V 4.2 Eng for DOS")
        s.signal(signal.SIGSTOP)
        try:
            for key in ("F10", "Enter", "Enter", "C-n", "C-q", "M-f"):
                s.keys(key)
            s.click_text("File", 1)
            time.sleep(2.5)
        finally:
            s.signal(signal.SIGCONT)
        self.keys_act_after_choosing_home(s)

    def test_input_once_the_chooser_stands_belongs_to_it(self):
        # Held as soon as the chooser is on the screen, the program then finds the key or the
        # click waiting: it goes to the chooser.
        for way in ("Enter", "click on Home.dat"):
            with self.subTest(way=way):
                s = self.station(shown=(1,))
                s.start()
                s.wait_regex(r"│ Home\.dat +│", 15)
                s.signal(signal.SIGSTOP)
                try:
                    if way == "Enter":
                        s.keys("Enter")
                    else:
                        s.click_text("Home.dat  ", 1)
                    time.sleep(0.5)
                finally:
                    s.signal(signal.SIGCONT)
                s.wait_for("Setup Filename", absent=True, timeout=5)
                s.wait_for(" -     UTC")
                exit_code, _ = s.quit()
                self.assertEqual(exit_code, 0)
                s.close()

    def test_a_click_on_the_chooser_at_once_after_one_at_the_same_place_is_a_click(self):
        # Home.dat clicked, File > New by its key, and Home.dat clicked again as soon as the
        # chooser stands: the second click lands on the cell of the first within the terminal's
        # double-click time, yet it is the first click on the chooser shown anew.
        s = self.station(shown=(1,))
        s.start()
        s.wait_chooser()
        x, y = s.find("Home.dat  ")
        for attempt in range(3):
            with self.subTest(attempt=attempt):
                s.click(x + 1, y)
                s.wait_for("Setup Filename", absent=True, timeout=5)
                s.keys("C-n")
                s.wait_regex(r"│ Home\.dat +│")
                s.click(x + 1, y)
                s.wait_for("Setup Filename", absent=True, timeout=3)
                s.keys("C-n")
                s.wait_regex(r"│ Home\.dat +│")
        # File > New by its key and a click on Home.dat in one read: the click finds the chooser
        # the key opened.
        s.click(x + 1, y)
        s.wait_for("Setup Filename", absent=True, timeout=5)
        time.sleep(0.6)
        s.raw("\x0e" + sgr_mouse(x + 1, y, True) + sgr_mouse(x + 1, y, False))
        time.sleep(1.0)
        s.wait_for("Setup Filename", absent=True, timeout=3)
        s.keys("C-n")
        s.wait_regex(r"│ Home\.dat +│")
        # A double click on the list still chooses its file.
        lx, ly = s.find("│ Home.dat   ")
        time.sleep(0.6)
        s.click(lx + 2, ly, double=True)
        s.wait_for("Setup Filename", absent=True, timeout=5)
        s.wait_for(" -     UTC")
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)

    def test_cancel_at_start_leaves_only_the_file_menu(self):
        s = self.station()
        s.start()
        s.wait_chooser()
        s.click_text("Cancel", 1)
        s.wait_for("Setup Filename", absent=True)
        # Every title but File is greyed, and Sources does not open by key or by mouse.
        for title in ("Sources", "Traffic", "Control", "Windows", "Parameters", "About"):
            self.assertTrue(s.greyed(title), title)
        self.assertFalse(s.greyed("File"))
        s.keys("M-s")
        time.sleep(0.5)
        s.click_text("Sources", 1)
        time.sleep(0.5)
        self.assertNotIn("Cassiopeia-A", s.screen())
        # In the File menu New and Quit are usable, Parking is greyed; its key does nothing.
        s.keys("M-f")
        s.wait_for("Quit")
        self.assertTrue(s.greyed("Parking"))
        self.assertFalse(s.greyed("Quit"))
        s.escape()
        s.keys("C-p")
        time.sleep(0.5)
        self.assertNotIn("Parking", s.screen())
        self.assertTrue(s.alive())
        exit_code, flags = s.quit(via_menu=True)
        self.assertEqual(exit_code, 0)
        self.assertTerminalRestored(flags)


class Quitting(StationTest):

    def test_quit_yes_ends_with_code_0_and_terminal_restored(self):
        s = self.station(shown=(1,))
        s.start_home()
        s.wait_for("UTC")
        exit_code, flags = s.quit()
        self.assertEqual(exit_code, 0)
        self.assertTerminalRestored(flags)

    def test_quit_no_keeps_running(self):
        s = self.station(shown=(1,))
        s.start_home()
        s.wait_for("UTC")
        s.keys("C-q")
        s.wait_for("Are you sure you wish to quit ?")
        s.click_text("No ", 1)
        s.wait_for("Are you sure you wish to quit ?", absent=True)
        first = s.wait_regex(r"\d\d:\d\d:\d\d").group(0)
        s.wait_until(lambda: first not in s.screen(), 5, "the clock going on")
        self.assertTrue(s.alive())
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)

    def test_computer_date_before_1993_ends_the_program(self):
        s = self.station()
        s.start(faketime="@1992-06-01 12:00:00")
        s.choose_home()
        s.wait_for("Quit the Tracking program now !!!")
        s.click_text("OK", 1)
        exit_code, flags = s.wait_exit()
        self.assertTerminalRestored(flags)
        self.assertNotIn("Frequency MHz", s.screen())
        self.assertEqual(exit_code, 1, "the program refused to run: a failure")


if __name__ == "__main__":
    unittest.main()
