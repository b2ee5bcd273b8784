# SPDX-License-Identifier: GPL-3.0-or-later
"""Transmit/receive periods: the command to the box once at each period start, and the
indicator of the traffic window."""
import time
import unittest

from harness import StationTest, clock_offset

# Some seconds before a full UTC minute, leaving time for the chooser and the menu; the clock
# is then moved to just before each period start instead of waited for.
BEFORE_MINUTE = "2027-01-15 15:59:38"
PLACES = {1: (1, 0), 2: (1, 20), 3: (8, 0), 4: (8, 50)}


class Periods(StationTest):

    def test_one_minute_periods_send_tx_then_rx_once_each(self):
        s = self.station(shown=(1, 2, 3, 4), places=PLACES)
        s.start_boxsim("--az", 145, "--el", 49)
        s.start(faketime=clock_offset(BEFORE_MINUTE), movable_clock=True)
        s.choose("Interface.DAT")
        s.wait_for(" -   Calibration   ▼")
        s.keys("M-t")
        s.wait_for("2,5 mn")
        s.click_text("1 mn", 1)
        s.wait_for("2,5 mn", absent=True)
        self.assertRegex(s.rows()[4], r"15:59:[45]\d")
        self.assertNotIn(4, s.commands())
        self.assertNotIn(3, s.commands())
        # 16:00:00: period 960 since midnight, even: transmit in the first period.
        s.wait_for(" -     Traffic     ▼", 30)
        s.set_wall_clock(clock_offset("2027-01-15 15:59:57"))
        s.wait_for("Tx", 30)
        self.assertEqual(s.colours_of("Tx"), (97, 101))
        screen = s.screen()
        self.assertIn("Ex Loss  dB", screen)
        self.assertIn("Doppler Hz", screen)
        s.wait_until(lambda: 4 in s.commands(), 5, "transmit command")
        # 16:01:00: receive.
        s.set_wall_clock(clock_offset("2027-01-15 16:00:57"))
        s.wait_for("Rx", 30)
        s.wait_until(lambda: 3 in s.commands(), 5, "receive command")
        time.sleep(1.5)
        commands = s.commands()
        self.assertEqual(commands.count(4), 1)
        self.assertEqual(commands.count(3), 1)
        self.assertLess(commands.index(4), commands.index(3))
        # Each goes out at the start of a pass, before its 150.
        for c in (4, 3):
            i = commands.index(c)
            self.assertEqual(commands[i - 1:i + 2], [224, c, 150])
        self.assertEqual(s.state().get("mode"), "rx")
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)

    def test_transmit_period_shows_tx_with_the_sun_below_the_horizon(self):
        # Two minutes before midnight: the Sun far below the horizon; midnight starts period 0,
        # a transmit period.
        s = self.station(shown=(1, 2, 3, 4), places=PLACES)
        s.start_boxsim("--az", 145, "--el", 49)
        s.start(faketime="@2027-01-15 23:58:00", movable_clock=True)
        s.choose("Interface.DAT")
        s.wait_for(" -   Calibration   ▼")
        s.keys("C-s")
        s.wait_regex(r" - +Sun +▼")
        s.wait_for("Below horizon")
        s.set_wall_clock("@2027-01-15 23:59:56")
        s.wait_until(lambda: 4 in s.commands(), 20, "transmit command")
        s.wait_for("Tx", 5)
        self.assertEqual(s.colours_of("Tx"), (97, 101))
        self.assertEqual(s.state().get("mode"), "tx")
        self.assertNotIn("Doppler Hz", s.screen())
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)


class PeriodsBehindAMenuOrABox(StationTest):

    def test_the_transmitter_is_let_go_while_a_menu_or_a_box_is_open(self):
        # Each way to hold the program: the key that opens it, a text it shows, how it closes.
        holds = (("a menu", ("M-w",), "Save (Track.ini)", s_escape),
                 ("the Az/El Position box", ("F1",), "Enter The new azimuth", s_escape))
        for name, keys, shown, close in holds:
            with self.subTest(name):
                s = self.station(shown=(1, 2, 3, 4), places=PLACES)
                s.start_boxsim("--az", 145, "--el", 49)
                s.start(faketime="@2027-01-02 14:11:00", movable_clock=True)
                s.choose("Interface.DAT")
                s.wait_for(" -   Calibration   ▼")
                s.keys("M-t")
                s.wait_for("2,5 mn")
                s.click_text("1 mn", 1)
                s.wait_for("2,5 mn", absent=True)
                # 14:12:00: transmit.
                s.set_wall_clock("@2027-01-02 14:11:58")
                s.wait_until(lambda: s.state().get("mode") == "tx", 30, "transmit")
                s.keys(*keys)
                s.wait_for(shown)
                held_from = len(s.log())
                # On past 14:13:00 while it stays open.
                s.set_wall_clock("@2027-01-02 14:12:57")
                s.wait_until(lambda: s.state().get("mode") == "rx", 15, "receive behind it")
                self.assertIn(shown, s.screen(), "still open")
                self.assertIn(3, s.commands()[held_from:])
                # No drive and no position read went out meanwhile.
                self.assertEqual(set(s.commands()[held_from:]) - {3, 150}, set())
                close(s)
                s.wait_for(shown, absent=True)
                exit_code, _ = s.quit()
                self.assertEqual(exit_code, 0)


def s_escape(s):
    s.escape()


if __name__ == "__main__":
    unittest.main()
