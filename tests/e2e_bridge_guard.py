# SPDX-License-Identifier: GPL-3.0-or-later
"""velorin-bridge's own guard, end to end with Hamlib's dummy rotator and rig: the end stops of
the setup (corrected as the program reads them) never passed, a rotator outside the travel
reported as such, PTT kept through a pause of the program up to its own limit, and the default
target drive, which a killed bridge cannot leave running."""
import signal
import time

import e2e_bridge
from harness import clock_offset

# Just before a transmit period of the 2-minute periods of a 144 MHz station (20:32:00 is
# period 616, even: transmit), set on the movable clock once the station runs.
BEFORE_TX = "2027-01-19 20:31:58"
# How far the dummy may get past a stop: a sensor step and the travel of one position poll,
# with room for a loaded machine (the dummy turns about 6 degrees a second).
STOP_MARGIN = 0.5


class Guard(e2e_bridge.BridgeTest):

    def guarded_station(self, *bridge_args, at=None, corrections=None, shown=(1, 2, 3)):
        """The bridge's station with the dummy rotator standing at `at` (az, el) before the
        bridge starts, and a correction file of `corrections` (every azimuth entry) beside
        the setup."""
        s = self.station(shown=shown, places=e2e_bridge.PLACES)
        s.set_setup_item("Interface.DAT", "Latitude N/S", '"S"')
        s.set_setup_item("Interface.DAT", "Latitude degrees", 50)
        self.rot = s.start_daemon("rotctld")
        self.rig = s.start_daemon("rigctld")
        if at is not None:
            self.rot.ask("P %.2f %.2f" % at)
            s.wait_until(lambda: self.rot.position() == at, 30, "the rotator at %s" % (at,))
        if corrections is not None:
            with open(s.path("Interface.tcv"), "w", newline="") as f:
                f.write('"Correction values","F6XYZ","Interface.DAT"\r\n')
                for i in range(36):
                    f.write('"[%d]",%s,0\r\n' % (10 * i, corrections))
        s.start_bridge("--setup", "Interface.DAT", "--rotctld", self.rot.address,
                       "--rigctld", self.rig.address, *bridge_args)
        s.start(faketime=clock_offset(e2e_bridge.MOON_UP[1:]), movable_clock=True)
        s.choose("Interface.DAT")
        s.wait_for(" -     Antenna (+tcv) " if corrections is not None else " -         Antenna ")
        s.wait_until(lambda: s.bridge_commands().count(150) > 20, 10, "passes through the bridge")
        return s

    def events(self, s, name):
        return [r.get("reason", "") for r in s.bridge_log() if r.get("event") == name]

    def test_a_jog_stops_at_the_end_stop_in_move_mode(self):
        # 0 ... 360 station. (name, start, key, correction of every azimuth, where the
        # rotator stops): uncorrected at 0, where a reading folded onto the sensor's scale
        # would go on through north; with a table taking 3 off, where the program reads 0.
        cases = [
            ("the CCW stop at north", (8.0, 0.0), "Left", None, 0.0),
            ("the CCW stop corrected by the table", (8.0, 0.0), "Left", "-3", 3.0),
        ]
        for name, start, key, corrections, stop in cases:
            with self.subTest(name):
                s = self.guarded_station("--drive", "move", at=start, corrections=corrections)
                s.click_text("Antenna", 0)
                time.sleep(0.3)
                s.keys(key)
                az, _ = self.wait_still(s)
                self.assertAlmostEqual(az, stop, delta=STOP_MARGIN, msg=self.bridge_story(s))
                stops = self.events(s, "end stop")
                self.assertTrue(any(r.startswith("azimuth stopped at ") for r in stops), stops)
                # The program sees its stop, or reads where the rotator stands.
                shown, _ = self.antenna_shown(s)
                if " End Stop" not in s.screen():
                    self.assertAlmostEqual(shown % 360.0, (stop + (float(corrections or 0)))
                                           % 360.0, delta=STOP_MARGIN, msg=s.screen())
                # The same key again stops the program's drive; it is answered as ever.
                s.keys(key)
                self.assertEqual(self.rot.position()[0], az)
                exit_code, _ = s.quit()
                self.assertEqual(exit_code, 0)

    def test_a_rotator_outside_the_travel_is_reported_and_read_at_the_stop(self):
        s = self.guarded_station("--drive", "move", at=(-20.0, 0.0))
        err = s.read("bridge.err", "r")
        self.assertIn("velorin-bridge: the rotator stands at azimuth -20.00, elevation 0.00, "
                      "outside the setup's travel (azimuth 0 ... 360, elevation 0 ... 90)", err)
        self.assertTrue(self.events(s, "outside the travel"))
        # Read at the CCW stop, not folded onto 340.
        s.wait_for(" End Stop")
        self.assertAlmostEqual(self.antenna_shown(s)[0], 0.0, delta=0.01)
        # Left (outwards) moves nothing; Right brings it back.
        s.click_text("Antenna", 0)
        time.sleep(0.3)
        s.keys("Left")
        s.wait_until(lambda: any(r.startswith("azimuth start refused")
                                 for r in self.events(s, "end stop")), 5, "the start refused")
        self.assertEqual(self.rot.position()[0], -20.0)
        # The program stops its own drive at the stop it reads; then Right starts afresh.
        time.sleep(0.5)
        s.keys("Right")
        s.wait_until(lambda: self.rot.position()[0] > -19.0, 10, "the rotator coming back")
        s.keys("Right")
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)

    def test_ptt_is_kept_through_a_menu_held_open_and_dropped_past_its_own_limit(self):
        s = self.guarded_station("--watchdog-ms", 500, "--ptt-watchdog-s", 4, shown=(1, 2, 3, 4))
        s.set_wall_clock(clock_offset(BEFORE_TX))
        s.wait_for("Tx", 20)
        s.wait_until(lambda: self.rig.ptt() == 1, 5, "PTT on")
        # A menu held open three times as long as the drive watchdog: nothing runs, PTT stays
        # on, and the program goes on when it closes.
        s.keys("M-w")
        s.wait_for("Save (Track.ini)", 5)
        time.sleep(1.5)
        self.assertEqual(self.rig.ptt(), 1)
        s.escape()
        s.wait_for("Save (Track.ini)", absent=True)
        passes = s.bridge_commands().count(150)
        s.wait_until(lambda: s.bridge_commands().count(150) > passes + 20, 10, "passes again")
        self.assertEqual(self.rig.ptt(), 1)
        self.assertEqual(self.safety_stops(s), [])
        self.assertNotIn("Communication Port Error", s.screen())
        # A menu keeps the line alive, so only a program that stops talking altogether (hung)
        # is held past PTT's own limit: dropped and logged; the program going on is told.
        s.signal(signal.SIGSTOP)
        try:
            s.wait_until(lambda: self.rig.ptt() == 0, 10, "PTT dropped")
        finally:
            s.signal(signal.SIGCONT)
        self.assertEqual(self.safety_stops(s),
                         ["watchdog: no command for 4 s while PTT is on"])
        s.wait_for("Communication Port Error", 10)

    def test_the_default_target_drive_leaves_a_killed_bridge_s_rotator_a_lead_away(self):
        s = self.guarded_station()
        self.assertIn("target drive", s.read("bridge.err", "r"))
        s.keys("F1")
        self.enter(s, "AZIMUTH", "300")
        s.wait_for("ELEVATION")
        s.keys("Enter")
        s.wait_until(lambda: self.rot.position()[0] > 15.0, 20, "the rotator well on its way")
        s.bridge.send_signal(signal.SIGKILL)
        s.bridge.wait(10)
        killed_at = self.rot.position()[0]
        # The dummy goes on to the last target, at most the lead (10) away, and stands.
        az, _ = self.wait_still(s)
        self.assertLessEqual(abs(az - killed_at), 10.0 + STOP_MARGIN, (killed_at, az))
        requests = s.bridge_requests()
        self.assertFalse(any(r.startswith("M ") for r in requests), requests)


if __name__ == "__main__":
    import unittest
    unittest.main()
