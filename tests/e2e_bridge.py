# SPDX-License-Identifier: GPL-3.0-or-later
"""velorin-track through velorin-bridge to Hamlib's dummy rotator and rig: AutoTrack, Az/El
Position and Parking on the dummy rotator, PTT and the signal level from the dummy rig, and the
bridge's own stops when the program dies or hangs and when rotctld goes away."""
import os
import re
import signal
import time
import unittest

import harness
from harness import ROTCTLD, RIGCTLD, StationTest, clock_offset

# The example station moved to 50 degrees south: the Moon then stands near the north, at about
# azimuth 11, elevation 10.5, a short way from where the dummy rotator starts (0, 0). A few
# seconds before a full minute, for the period test.
MOON_UP = "@2027-01-19 20:29:38"
# UTC, Source, Antenna and Traffic windows; the Signal window below them when asked for.
PLACES = {1: (1, 0), 2: (1, 20), 3: (8, 0), 6: (15, 0), 4: (8, 50)}
# Start hysteresis of the station, degrees: the most a followed axis may lag.
HYSTERESIS_START = 2.0


@unittest.skipUnless(ROTCTLD and RIGCTLD, "needs rotctld and rigctld (libhamlib-utils)")
class BridgeTest(StationTest):

    def bridge_station(self, *bridge_args, shown=(1, 2, 3), track_args=(), delay=None,
                       movable_clock=False):
        """The station through the bridge; with `delay`, rotctld behind a proxy that holds each
        request that many seconds, as a slow controller does."""
        s = self.station(shown=shown, places=PLACES)
        s.set_setup_item("Interface.DAT", "Latitude N/S", '"S"')
        s.set_setup_item("Interface.DAT", "Latitude degrees", 50)
        s.set_setup_item("Interface.DAT", "Parking azimuth", 20)
        s.set_setup_item("Interface.DAT", "Parking elevation", 5)
        self.rot = s.start_daemon("rotctld")
        self.rig = s.start_daemon("rigctld")
        rotctld = s.start_proxy(self.rot.port, delay).address if delay else self.rot.address
        s.start_bridge("--setup", "Interface.DAT", "--rotctld", rotctld,
                       "--rigctld", self.rig.address, *bridge_args)
        s.start(faketime=MOON_UP, args=track_args, movable_clock=movable_clock)
        s.choose("Interface.DAT")
        s.wait_for(" -         Antenna ")
        s.wait_until(lambda: s.bridge_commands().count(150) > 20, 10, "passes through the bridge")
        return s

    def source_position(self, s):
        m = re.search(r"│ +(-?\d+\.\d\d) +│ │ +(-?\d+\.\d\d) +│", s.rows()[4][20:])
        self.assertTrue(m, s.screen())
        return float(m.group(1)), float(m.group(2))

    def antenna_shown(self, s):
        m = re.search(r"│ +(-?\d+\.\d\d) +│ │ +(-?\d+\.\d\d) +│", s.rows()[11])
        self.assertTrue(m, s.screen())
        return float(m.group(1)), float(m.group(2))

    def wait_still(self, s, timeout=40):
        """Waits until the dummy rotator has moved and then stands still; its position."""
        start = self.rot.position()
        s.wait_until(lambda: self.rot.position() != start, 10, "the rotator moving")
        previous = [None]

        def still():
            now = self.rot.position()
            same = now == previous[0]
            previous[0] = now
            return same
        try:
            s.wait_until(lambda: still() or (time.sleep(0.5) and False), timeout,
                         "rotator still")
        except AssertionError as e:
            raise AssertionError("%s\n%s" % (e, self.bridge_story(s)))
        return self.rot.position()

    def bridge_story(self, s):
        """The bridge's events and every request that moves or stops, for a failure's text."""
        log = s.bridge_log()
        return "bridge events and moves:\n%s\nbridge log, last lines:\n%s" % (
            "\n".join(str(r) for r in log
                      if "event" in r or r.get("request", "p")[:1] in ("M", "S", "P")
                      or r.get("command", 150) not in (150, 128, 160, 192, 224)),
            "\n".join(map(str, log[-30:])))

    def assert_reached(self, s, position, target):
        """position within a degree of target on both axes, or the bridge's story."""
        for got, want in zip(position, target):
            self.assertAlmostEqual(got, want, delta=1.0,
                                   msg="%s, not %s\n%s" % (position, target,
                                                             self.bridge_story(s)))

    def assert_stands_still(self, s, within):
        """The rotator stands still at the latest `within` seconds from now."""
        deadline = time.time() + within
        while True:
            a = self.rot.position()
            time.sleep(0.3)
            if self.rot.position() == a:
                return
            self.assertLess(time.time(), deadline, "the rotator still moves")

    def enter(self, s, title, text):
        s.wait_for(title)
        s.keys(*["BSpace"] * 8)
        s.literal(text)
        s.keys("Enter")
        s.wait_for(title, absent=True)

    def safety_stops(self, s):
        return [r["reason"] for r in s.bridge_log() if r.get("event") == "safety stop"]


class Moves(BridgeTest):

    def test_autotrack_follows_the_moon(self):
        s = self.bridge_station("--drive", "move")
        s.keys("F3")
        s.wait_for(" TRACKING")
        self.wait_still(s)
        # After the first approach every reading stays within the hysteresis of the Moon.
        for _ in range(10):
            az, el = self.rot.position()
            moon_az, moon_el = self.source_position(s)
            self.assertLessEqual(abs(az - moon_az), HYSTERESIS_START, (az, moon_az))
            self.assertLessEqual(abs(el - moon_el), HYSTERESIS_START, (el, moon_el))
            time.sleep(0.5)
        shown_az, shown_el = self.antenna_shown(s)
        az, el = self.rot.position()
        self.assertAlmostEqual(shown_az, az, delta=0.2)
        self.assertAlmostEqual(shown_el, el, delta=0.2)
        # Moves through Hamlib's move, at most one p per pass at its 150, and never two within
        # the bridge's 10 ms (the dummy stands still when asked more often than once a
        # millisecond). A pass in which the program sent a command again (an answer it
        # doubted, on a loaded computer) may ask again for the reads after its elevation low
        # byte: only the passes with each command once count.
        requests = s.bridge_requests()
        self.assertIn("M 16 100", requests)
        self.assertIn("M 2 100", requests)
        log = s.bridge_log()
        passes = [i for i, r in enumerate(log) if r.get("command") == 150]
        plain = 0
        for a, b in zip(passes, passes[1:]):
            commands = [r["command"] for r in log[a:b] if "command" in r]
            if len(commands) != len(set(commands)):
                continue
            plain += 1
            asked = [r["request"] for r in log[a + 1:b] if r.get("daemon") == "rotctld"]
            self.assertLessEqual(asked.count("p"), 1, log[a:b])
        self.assertGreater(plain, 20)
        # At most one p every 10 ms over the run (the log's time is the reply's: the request
        # went out elapsedMs before, give or take the time the line took to be written).
        sent = [r["ms"] - r["elapsedMs"] for r in log if r.get("request") == "p"]
        self.assertGreater(len(sent), 20)
        self.assertLessEqual(len(sent), (sent[-1] - sent[0]) / 10.0 + 2)
        # At a box's pace: an answer leaves two byte times at 9600 baud (2.08 ms) after its
        # command, and the program sends the next command only once it has the answer.
        times = [r["ms"] for r in log if "command" in r]
        self.assertGreater(len(times), 100)
        self.assertGreaterEqual(times[-1] - times[0], (len(times) - 1) * 2.0)
        s.keys("F3")
        s.wait_for(" TRACKING", absent=True)
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)

    def test_az_el_position_reaches_the_target_in_move_mode(self):
        s = self.bridge_station("--drive", "move")
        s.keys("F1")
        self.enter(s, "AZIMUTH", "25")
        self.enter(s, "ELEVATION", "20")
        # The program stops an axis once it has passed the target; a pass is a few ms.
        self.assert_reached(s, self.wait_still(s), (25, 20))
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)

    def test_the_default_target_drive_reaches_the_target_too(self):
        s = self.bridge_station()
        s.keys("F1")
        self.enter(s, "AZIMUTH", "25")
        self.enter(s, "ELEVATION", "20")
        self.assert_reached(s, self.wait_still(s), (25, 20))
        requests = s.bridge_requests()
        self.assertTrue(any(r.startswith("P ") for r in requests), requests)
        self.assertFalse(any(r.startswith("M ") for r in requests), requests)
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)

    def test_a_rotator_that_stops_by_itself_is_seen_as_stalled(self):
        # Hamlib's dummy rotator ends a clockwise move at 180 of its own accord, as a jammed
        # or unpowered rotator would stand: the program stops the drive and says so.
        s = self.bridge_station("--drive", "move", track_args=("--stall-s", 2))
        s.keys("F1")
        self.enter(s, "AZIMUTH", "270")
        s.wait_for("ELEVATION")
        s.keys("Enter")
        s.wait_for("Azimuth does not move: drive stopped", 90)
        self.assertAlmostEqual(self.rot.position()[0], 180, delta=1.0)
        commands = s.bridge_commands()
        last_start = max(i for i, c in enumerate(commands) if c == 1)
        self.assertIn(0, commands[last_start:], self.bridge_story(s))
        self.assertIn("S", s.bridge_requests())
        s.click_text("OK ", 1)
        s.wait_for("Azimuth does not move", absent=True)
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)

    def test_parking_parks(self):
        s = self.bridge_station()
        s.keys("C-p")
        s.wait_for("Parking", 30)
        az, el = self.rot.position()
        # The parking position of this station: azimuth 20, elevation 5.
        self.assertAlmostEqual(az, 20, delta=1.0)
        self.assertAlmostEqual(el, 5, delta=1.0)
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)


class Rig(BridgeTest):

    def test_periods_key_the_rig_and_the_signal_window_shows_its_strength(self):
        s = self.bridge_station(shown=(1, 2, 3, 4, 6), movable_clock=True)
        s.wait_for("Signal Level")
        self.assertEqual(self.rig.ptt(), 0)
        s.keys("M-t")
        s.wait_for("2,5 mn")
        s.click_text("1 mn", 1)
        s.wait_for("2,5 mn", absent=True)
        # 20:30:00, minute 1230 since midnight, even: transmit. The clock is moved to just
        # before it (and later before 20:31:00) instead of waited for.
        s.set_wall_clock(clock_offset("2027-01-19 20:29:57"))
        s.wait_for("Tx", 30)
        s.wait_until(lambda: self.rig.ptt() == 1, 5, "PTT on")
        # Each 149 was answered with the dummy's strength on -54 ... +60 dB, as last read.
        log = s.bridge_log()
        pairs, db = [], None
        for r in log:
            if r.get("request") == "l STRENGTH" and r["status"] == "ok":
                db = float(r["reply"][0])
            elif r.get("command") == 149 and db is not None:
                pairs.append((db, r))
        self.assertGreater(len(pairs), 20)
        for db, exchange in pairs:
            self.assertEqual(exchange["answer"], max(0, min(255, round((db + 54) / 114 * 255))))
        # The level is asked at most every 100 ms (--level-ms), however often 149 comes.
        sent = [r["ms"] - r["elapsedMs"] for r in log if r.get("request") == "l STRENGTH"]
        self.assertGreater(len(sent), 5)
        self.assertLessEqual(len(sent), (sent[-1] - sent[0]) / 100.0 + 2)
        self.assertGreater(len(pairs), 2 * len(sent))
        # The window averages every level the program read, also those before the first reply
        # of rigctld this log holds.
        levels = [r["answer"] / 5 for r in log
                  if r.get("command") == 149 and r.get("answer") is not None]
        rows = s.rows()
        below = next(i for i, row in enumerate(rows) if "┌Average" in row) + 1
        m = re.search(r"(\d+[.,]\d)", rows[below])
        self.assertTrue(m, s.screen())
        shown = float(m.group(1).replace(",", "."))
        self.assertGreaterEqual(shown, min(levels) - 0.1)
        self.assertLessEqual(shown, max(levels) + 0.1)
        # 20:31:00: receive.
        s.set_wall_clock(clock_offset("2027-01-19 20:30:57"))
        s.wait_for("Rx", 30)
        s.wait_until(lambda: self.rig.ptt() == 0, 5, "PTT off")
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)


class Holds(BridgeTest):

    def test_a_menu_or_a_box_held_open_with_ptt_on_keeps_the_session(self):
        # Watchdogs shorter than the holds: the program's keep-alive keeps the bridge from
        # taking a hold for a hung program.
        s = self.bridge_station("--watchdog-ms", 1500, "--ptt-watchdog-s", 2,
                                shown=(1, 2, 3, 4), movable_clock=True)
        s.keys("M-t")
        s.wait_for("2,5 mn")
        s.click_text("1 mn", 1)
        s.wait_for("2,5 mn", absent=True)
        # 20:30:00 in 1 mn periods: transmit. The clock is moved to just before it.
        s.set_wall_clock(clock_offset("2027-01-19 20:29:57"))
        s.wait_until(lambda: self.rig.ptt() == 1, 30, "PTT on")
        for keys, shown in (("M-w", "Save (Track.ini)"), ("F1", "Enter The new azimuth")):
            with self.subTest(shown):
                s.keys(keys)
                s.wait_for(shown)
                # Held open well past the bridge's watchdog time, in the transmit period.
                time.sleep(4)
                self.assertEqual(self.rig.ptt(), 1, "PTT kept for the period")
                s.escape()
                s.wait_for(shown, absent=True)
                passes = s.bridge_commands().count(224)
                s.wait_until(lambda: s.bridge_commands().count(224) > passes + 20, 10,
                             "passes again")
                self.assertNotIn("Communication Port Error", s.screen())
                self.assertNotIn("watchdog", [r.get("event") for r in s.bridge_log()],
                                 self.bridge_story(s))
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)


class Stops(BridgeTest):

    def start_far_move(self, s):
        s.keys("F1")
        self.enter(s, "AZIMUTH", "300")
        s.wait_for("ELEVATION")
        s.keys("Enter")
        start = self.rot.position()
        s.wait_until(lambda: self.rot.position() != start, 10, "the rotator moving")

    def test_sigkill_of_the_program_stops_the_rotator(self):
        s = self.bridge_station()
        self.start_far_move(s)
        s.signal(signal.SIGKILL)
        self.assert_stands_still(s, 2.0)
        s.wait_until(lambda: "port closed" in self.safety_stops(s), 5, "a logged stop")
        self.assertIsNone(s.bridge.poll())

    def test_a_hung_program_is_stopped_by_the_watchdog_and_told_when_it_goes_on(self):
        s = self.bridge_station("--watchdog-ms", 1500)
        self.start_far_move(s)
        s.signal(signal.SIGSTOP)
        try:
            self.assert_stands_still(s, 1.5 + 1.0)
            stops = self.safety_stops(s)
            self.assertTrue(any(r.startswith("watchdog") for r in stops), stops)
        finally:
            s.signal(signal.SIGCONT)
        # Going on, the program believed its drive still on: its next command gets no answer,
        # so it says the port failed instead of showing a drive that does not run.
        held = self.rot.position()
        s.wait_for("Communication Port Error", 10)
        self.assertIn("watchdog", [r.get("event") for r in s.bridge_log()])
        self.assertEqual(self.rot.position(), held)

    def test_sigterm_of_the_bridge_stops_the_rotator_and_removes_the_link(self):
        s = self.bridge_station()
        self.start_far_move(s)
        s.bridge.send_signal(signal.SIGTERM)
        self.assertEqual(s.bridge.wait(10), 0)
        self.assert_stands_still(s, 1.0)
        self.assertIn("signal", self.safety_stops(s))
        self.assertFalse(os.path.lexists(s.path("COM1")))
        s.wait_for("Communication Port Error", 10)

    def test_stopping_rotctld_shows_the_port_error_and_ends_the_bridge(self):
        s = self.bridge_station()
        self.rot.stop()
        s.wait_for("Communication Port Error", 10)
        self.assertEqual(s.bridge.wait(10), 1)
        self.assertFalse(os.path.lexists(s.path("COM1")))
        events = [r.get("event") for r in s.bridge_log()]
        self.assertIn("rotctld lost", events)
        self.assertIn("rotctld lost for good", events)
        self.assertEqual(self.rig.ptt(), 0)
        s.click_text("OK", 1)
        exit_code, _ = s.wait_exit()
        # The program ends on the serial error with a failure status.
        self.assertNotEqual(exit_code, 0)


class SlowController(BridgeTest):
    """rotctld behind a proxy that holds each request 250 ms, as a GS-232 at 9600 baud or a
    network rotator answers."""

    def test_az_el_position_and_parking_end_within_the_hysteresis(self):
        for drive in ("move", "target"):
            with self.subTest(drive=drive):
                s = self.bridge_station("--drive", drive, delay=0.25)
                s.keys("F1")
                self.enter(s, "AZIMUTH", "25")
                self.enter(s, "ELEVATION", "20")
                position = self.wait_still(s)
                for got, want in zip(position, (25, 20)):
                    self.assertAlmostEqual(got, want, delta=HYSTERESIS_START,
                                           msg="%s\n%s" % (position, self.bridge_story(s)))
                s.keys("C-p")
                s.wait_for("Parking", 30)
                # The last stop lands up to two requests' time after the program's decision.
                self.assert_stands_still(s, 10)
                position = self.rot.position()
                for got, want in zip(position, (20, 5)):
                    self.assertAlmostEqual(got, want, delta=HYSTERESIS_START,
                                           msg="%s\n%s" % (position, self.bridge_story(s)))
                self.assertNotIn("Communication Port Error", s.screen())
                self.assertNotIn("unanswered", [r.get("event") for r in s.bridge_log()])
                exit_code, _ = s.quit()
                self.assertEqual(exit_code, 0)
                s.close()


class Reconnects(BridgeTest):

    def test_a_lost_rigctld_reads_no_signal_and_keys_again_once_back(self):
        s = self.bridge_station(shown=(1, 2, 3, 4, 6), movable_clock=True)
        s.keys("M-t")
        s.wait_for("2,5 mn")
        s.click_text("1 mn", 1)
        s.wait_for("2,5 mn", absent=True)
        s.keys("F3")
        s.wait_for(" TRACKING")
        port = self.rig.port
        self.rig.stop()
        s.wait_until(lambda: "rigctld lost" in [r.get("event") for r in s.bridge_log()], 10,
                     "the bridge seeing rigctld gone")
        lost_at = len(s.bridge_log())
        # Tracking goes on, with no signal.
        s.wait_until(lambda: [r["answer"] for r in s.bridge_log()[lost_at:]
                              if r.get("command") == 149][-5:] == [0] * 5, 10, "level 0")
        self.assertIn(" TRACKING", s.screen())
        self.assertNotIn("Communication Port Error", s.screen())
        self.rig = s.start_daemon("rigctld", port=port)
        s.wait_until(lambda: "rigctld reconnected" in
                     [r.get("event") for r in s.bridge_log()[lost_at:]], 10, "reconnected")
        back_at = len(s.bridge_log())
        s.wait_until(lambda: any(r.get("request") == "l STRENGTH" and r["status"] == "ok"
                                 for r in s.bridge_log()[back_at:]), 10, "a level again")
        # 20:30:00, an even minute: transmit.
        s.set_wall_clock("@2027-01-19 20:29:58")
        s.wait_for("Tx", 15)
        s.wait_until(lambda: self.rig.ptt() == 1, 5, "PTT on")
        self.assertIn(" TRACKING", s.screen())
        self.assertIsNone(s.bridge.poll())
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)
        self.assertEqual(self.rig.ptt(), 0)

    def test_a_rotctld_back_within_the_deadline_is_no_port_error(self):
        s = self.bridge_station("--retry-s", 5)
        port = self.rot.port
        self.rot.stop()
        s.wait_until(lambda: "rotctld lost" in [r.get("event") for r in s.bridge_log()], 5,
                     "the bridge seeing rotctld gone")
        self.rot = s.start_daemon("rotctld", port=port)
        s.wait_until(lambda: "rotctld reconnected" in [r.get("event") for r in s.bridge_log()],
                     10, "reconnected")
        # Stopped first on its return; the program's commands were all answered meanwhile.
        def requests_since_back():
            log = s.bridge_log()
            back = next(i for i, r in enumerate(log) if r.get("event") == "rotctld reconnected")
            return [r["request"] for r in log[back:] if r.get("daemon") == "rotctld"]
        s.wait_until(requests_since_back, 10, "a request to rotctld after its return")
        self.assertEqual(requests_since_back()[0], "S")
        log = s.bridge_log()
        self.assertFalse([r for r in log if r.get("answer", 0) is None], self.bridge_story(s))
        count = len(s.bridge_commands())
        s.wait_until(lambda: len(s.bridge_commands()) > count + 50, 10, "passes going on")
        self.assertNotIn("Communication Port Error", s.screen())
        self.assertIsNone(s.bridge.poll())
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)

    def test_a_rotctld_started_after_the_bridge_is_waited_for(self):
        s = self.station(shown=(1, 2, 3), places=PLACES)
        port = harness.free_port()
        s.start_bridge("--setup", "Interface.DAT", "--rotctld", "127.0.0.1:%d" % port,
                       "--retry-s", 10, wait_link=False)
        s.wait_until(lambda: "rotctld not there yet" in
                     [r.get("event") for r in s.bridge_log()], 10, "the bridge waiting")
        self.assertIsNone(s.bridge.poll())
        self.rot = s.start_daemon("rotctld", port=port)
        s.wait_until(lambda: os.path.islink(s.path("COM1")), 15, "the bridge linked COM1")
        self.assertIsNone(s.bridge.poll())


if __name__ == "__main__":
    unittest.main()
