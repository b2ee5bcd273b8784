# SPDX-License-Identifier: GPL-3.0-or-later
"""The weak-signal program's UDP messages (--wsjtx): the DX station it names, what cannot name
one, and the DXCC button beside it."""
import json
import os
import re
import subprocess
import time
import unittest

from harness import StationTest, WeakSignalProgram, clock_offset, free_udp_port

EPHEM = os.environ.get("VELORIN_EPHEM", "")
# The Moon is up both at the example station and in Japan here.
BOTH_SEE_MOON_IN_JAPAN = "@2027-01-16 14:00:00"
PLACES = {1: (1, 0), 2: (1, 20), 5: (8, 0)}
CAPTIONS = {"Azim": "AffAzimDX", "Elev": "AffElevDX", "Doppler": "AffDopplerDX",
            "Polar": "AffPolarDX", "Dist": "AffDistance"}


def common_values(s):
    return s.dx_values()


def utc_time(s):
    m = re.search(r"│ +(\d\d:\d\d:\d\d) +│", s.rows()[4])
    return m.group(1) if m else None


class WeakSignal(StationTest):

    def start(self, conf=None, args=None):
        port = free_udp_port()
        files = {"velorin.conf": conf % port} if conf else None
        s = self.station(shown=(1, 2, 5), places=PLACES, files=files)
        s.start(faketime=BOTH_SEE_MOON_IN_JAPAN,
                args=args if args is not None else ("--wsjtx", str(port)))
        program = WeakSignalProgram(port)
        self.addCleanup(program.close)
        s.choose_home()
        s.wait_for("Station <=> DX")
        return s, program

    def test_the_dx_call_and_grid_become_the_dx_station_as_ephem_computes_it(self):
        s, program = self.start()
        program.heartbeat()
        program.status(dx_call="JA1ABC", dx_grid="PM95")
        s.wait_for("DX: JA1ABC PM95")
        s.wait_until(lambda: all(common_values(s).values()), what="the five DX values")
        instant = utc_time(s)
        shown = common_values(s)
        self.assertRegex(s.rows()[11], r"^│ +JA1ABC ")
        if EPHEM:
            run = subprocess.run([EPHEM, "--setup", "Home.dat", "--dx-locator", "PM95", "--utc",
                                  "2027-01-16T" + instant, "--json"], cwd=s.dir,
                                 capture_output=True, text=True, timeout=30, check=True)
            captions = json.loads(run.stdout)["captions"]
            # The values were computed at the pass that took the datagram, within a second of
            # the instant read: the Moon moves a few hundredths of a degree meanwhile.
            for label, name in CAPTIONS.items():
                with self.subTest(label=label):
                    tolerance = {"Azim": 0.03, "Elev": 0.03, "Doppler": 1, "Polar": 0.2,
                                 "Dist": 1}[label]
                    self.assertAlmostEqual(float(shown[label]), float(captions[name]),
                                           delta=tolerance)
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)

    def test_what_cannot_name_a_station_changes_nothing(self):
        s, program = self.start(conf="# the station's programs\n--wsjtx %d\n", args=())
        program.status(dx_call="W1AW", dx_grid="FN31")
        s.wait_for("DX: W1AW FN31")
        before = common_values(s)
        bad = [
            b"",
            b"\xad\xbc\xcb",
            b"\xde\xad\xbe\xef" + bytes(20),
            program.status_bytes(dx_call="K1JT", dx_grid="FN20", schema=4),
            program.status_bytes(dx_call="K1JT", dx_grid="FN20")[:40],
            program.header(1) + (1000).to_bytes(4, "big") + b"K1JT",
            program.status_bytes(dx_call="K1JT", dx_grid="ZZ99"),
            bytes(range(256)) * 4,
        ]
        for datagram in bad:
            program.send_bytes(datagram)
        other = WeakSignalProgram(program.port, "WSJT-X - rig 2")
        self.addCleanup(other.close)
        other.status(dx_call="DL1ABC", dx_grid="JO62")
        time.sleep(1.5)
        self.assertIn("DX: W1AW FN31", s.screen())
        self.assertEqual(common_values(s)["Dist"], before["Dist"])
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0, "nothing of it ended the program")

    def test_the_dxcc_button_holds_until_another_dx_call(self):
        s, program = self.start()
        program.status(dx_call="JA1ABC", dx_grid="PM95")
        s.wait_for("DX: JA1ABC PM95")
        s.click_text("DXCC", 1)
        s.wait_for("Enter the DXXC prefix !")
        s.literal("F")
        s.keys("Enter")
        s.wait_for("DX: France")
        program.status(dx_call="JA1ABC", dx_grid="PM95", transmitting=True)
        time.sleep(1.0)
        self.assertIn("DX: France", s.screen())
        program.status(dx_call="VK2XYZ", dx_grid="QF56")
        s.wait_for("DX: VK2XYZ QF56")
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)

    def test_a_port_that_cannot_be_had_ends_before_the_screen(self):
        port = free_udp_port()
        holder = WeakSignalProgram(port)
        holder.sock.bind(("127.0.0.1", port))
        self.addCleanup(holder.close)
        s = self.station(shown=(1,), places=PLACES)
        s.start(args=("--wsjtx", str(port)))
        s.wait_for("EXIT=1")
        self.assertIn("velorin-track: --wsjtx: cannot listen on 127.0.0.1:%d" % port, s.screen())


class WeakSignalKeying(StationTest):
    """--wsjtx-ptt: the box's TX/RX follows the program's Transmitting flag."""

    def start(self):
        port = free_udp_port()
        s = self.station(shown=(1, 2, 3, 4), places={1: (1, 0), 2: (1, 20), 3: (8, 0),
                                                     4: (8, 50)})
        s.start_boxsim("--az", 145, "--el", 49)
        # 15:59:55: the clock's own period would key the box at 16:00:00.
        s.start(faketime="@2027-01-15 15:59:50", args=("--wsjtx", str(port), "--wsjtx-ptt"),
                movable_clock=True)
        program = WeakSignalProgram(port)
        self.addCleanup(program.close)
        s.choose("Interface.DAT")
        s.wait_for(" -         Antenna ")
        s.wait_for("WSJT-X silent")
        return s, program

    def mode(self, s):
        return s.state().get("mode")

    def test_the_box_transmits_when_the_program_does_and_lets_go_on_false_close_and_silence(
            self):
        s, program = self.start()
        # Past 16:00:00: the clock is moved to just before it instead of waited for.
        s.set_wall_clock(clock_offset("2027-01-15 15:59:58"))
        s.wait_regex(r"16:00:0[2-9]", 10)
        self.assertNotIn(4, s.commands(), "the clock's period keyed nothing")
        for how in ("false", "close", "silence"):
            with self.subTest(how):
                program.status(dx_call="JA1ABC", dx_grid="PM95", transmitting=True)
                s.wait_until(lambda: self.mode(s) == "tx", 5, "the box keyed")
                s.wait_for("WSJT-X 60 s")
                self.assertEqual(s.colours_of("Tx"), (97, 101))
                if how == "false":
                    program.status(dx_call="JA1ABC", dx_grid="PM95", transmitting=False)
                    s.wait_until(lambda: self.mode(s) == "rx", 5, "the box let go")
                elif how == "close":
                    program.close_message()
                    s.wait_until(lambda: self.mode(s) == "rx", 5, "the box let go")
                    s.wait_for("WSJT-X silent")
                else:
                    heard = time.time()
                    s.wait_until(lambda: self.mode(s) == "rx", 25, "the box let go")
                    self.assertGreater(time.time() - heard, 15, "not before the silence limit")
                    s.wait_for("WSJT-X silent")
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)
        self.assertEqual(self.mode(s), "rx")


if __name__ == "__main__":
    unittest.main()
