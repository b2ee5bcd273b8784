# SPDX-License-Identifier: GPL-3.0-or-later
"""The rig tuned for the Moon's Doppler through rigctld (--rigctld, --doppler): Hamlib's dummy
rig read back with rigctl, against the planner's precise Doppler at the same instant."""
import json
import os
import re
import socket
import subprocess
import threading
import time
import unittest

from harness import (RIGCTLD, TRACK, StationTest, WeakSignalProgram, free_port, free_udp_port)

EPHEM = os.environ.get("VELORIN_EPHEM", "")
RIGCTL = "rigctl"
SENSORS = ("--az-format", "BIN", "--az-range", 360, "--az-offset", 0,
           "--el-format", "BIN", "--el-range", 360, "--el-offset", 0)
PLACES = {1: (1, 0), 2: (1, 20), 3: (8, 0), 4: (8, 50), 5: (15, 0)}
# The clock stands still at each of these instants (the Moon at 66 degrees, in Boston at 20):
# receive, then at 20:30:00 a transmit period of 150 s (period 492 since midnight, even),
# then receive from 20:32:30. The period's start fires only after a second that arms it (not
# 10 s before the end, which 20:29:50 is).
DAY = "2027-01-19 "
RECEIVE = ("20:29:40", "20:29:51")
TRANSMIT = "20:30:00"
IN_TRANSMIT = ("20:30:10", "20:30:20", "20:31:40")
RECEIVE_AFTER = ("20:32:30", "20:32:40")


class RecordingProxy:
    """Passes each connection on to 127.0.0.1:port and keeps every request line that went
    through, with the time it came; a connection whose daemon is gone is closed."""

    def __init__(self, port):
        self.port_to = port
        self.lines = []
        self.lock = threading.Lock()
        self.server = socket.socket()
        self.server.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.server.bind(("127.0.0.1", 0))
        self.server.listen(4)
        self.port = self.server.getsockname()[1]
        self.closed = False
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while not self.closed:
            try:
                client, _ = self.server.accept()
            except OSError:
                return
            try:
                upstream = socket.create_connection(("127.0.0.1", self.port_to), timeout=2)
            except OSError:
                client.close()
                continue
            upstream.settimeout(None)
            threading.Thread(target=self._requests, args=(client, upstream), daemon=True).start()
            threading.Thread(target=self._pass, args=(upstream, client), daemon=True).start()

    def _requests(self, client, upstream):
        pending = b""
        while True:
            try:
                data = client.recv(4096)
                if not data:
                    break
                pending += data
                while b"\n" in pending:
                    line, pending = pending.split(b"\n", 1)
                    with self.lock:
                        self.lines.append((time.monotonic(), line.decode(errors="replace")))
                upstream.sendall(data)
            except OSError:
                break
        self._close(client, upstream)

    def _pass(self, upstream, client):
        while True:
            try:
                data = upstream.recv(4096)
                if not data:
                    break
                client.sendall(data)
            except OSError:
                break
        self._close(client, upstream)

    @staticmethod
    def _close(*socks):
        for s in socks:
            try:
                s.shutdown(socket.SHUT_RDWR)
            except OSError:
                pass
            s.close()

    def settings(self, since=0.0):
        """The F commands (their frequencies) that came after `since` (time.monotonic)."""
        with self.lock:
            return [int(line.split()[1]) for t, line in self.lines
                    if t > since and re.match(r"^\+?F \d+$", line)]

    def stop(self, sig=None):
        self.closed = True
        self.server.close()

    def alive(self):
        return not self.closed


def rig_frequency(rig):
    run = subprocess.run([RIGCTL, "-m", "2", "-r", "127.0.0.1:%d" % rig.port, "f"],
                         capture_output=True, text=True, timeout=10, check=True)
    return int(run.stdout.split()[0])


def planner(s, instant, mhz, dx_locator=None):
    """The planner's own-echo and DX-path Doppler (Hz) for the setup at `instant`."""
    args = [EPHEM, "--setup", "Interface.DAT", "--freq", str(mhz), "--precise", "--json",
            "--utc", DAY.strip() + "T" + instant]
    if dx_locator:
        args += ["--dx-locator", dx_locator]
    run = subprocess.run(args, cwd=s.dir, capture_output=True, text=True, timeout=30, check=True)
    values = json.loads(run.stdout)
    return values["dopplerHz"], values.get("dxDopplerHz")


@unittest.skipUnless(RIGCTLD and EPHEM, "needs rigctld and velorin-ephem")
class RigDoppler(StationTest):

    def start(self, mhz, mode, extra=()):
        s = self.station(shown=(1, 2, 3, 4, 5), places=PLACES)
        s.set_setup_item("Interface.DAT", "Frequency (MHz)", mhz)
        self.rig = s.start_daemon("rigctld")
        self.proxy = RecordingProxy(self.rig.port)
        s.daemons.append(self.proxy)
        s.start_boxsim(*SENSORS, "--az", 150, "--el", 66)
        s.start(faketime=DAY + RECEIVE[0], movable_clock=True,
                args=("--rigctld", "127.0.0.1:%d" % self.proxy.port, "--doppler", mode) +
                tuple(extra))
        s.choose("Interface.DAT")
        s.wait_for(" -         Antenna ")
        return s

    def at(self, s, instant):
        s.set_wall_clock(DAY + instant)
        s.wait_for(instant, 10)

    def assertRigOn(self, s, expected, what):
        """The dummy rig reaches `expected` Hz within 1 Hz (waited for, bounded)."""
        s.wait_until(lambda: abs(rig_frequency(self.rig) - expected) <= 1.0, 10,
                     "%s: the rig on %.1f Hz" % (what, expected))

    def run_periods(self, s, mhz, receive, transmit, dx_locator=None, whole_period=False):
        """Through receive, a transmit period and the receive after it: the rig on f plus the
        mode's correction after each period switch and each 10 s, none set while
        transmitting but at its start. `receive`/`transmit` give the offsets from the
        planner's (own, dx) Doppler."""
        f = mhz * 1e6
        for instant in RECEIVE:
            self.at(s, instant)
            self.assertRigOn(s, f + receive(*planner(s, instant, mhz, dx_locator)),
                             "receive at " + instant)
        tx = f + transmit(*planner(s, TRANSMIT, mhz, dx_locator))
        before = time.monotonic()
        self.at(s, TRANSMIT)
        s.wait_for("Tx", 10)
        self.assertRigOn(s, tx, "the transmit period's start")
        started = time.monotonic()
        for instant in IN_TRANSMIT:
            self.at(s, instant)
            time.sleep(0.5)
        if whole_period:
            # Longer than the receive's refresh, by the monotonic clock too.
            time.sleep(max(0.0, started + 10.5 - time.monotonic()))
        # A receive pass that read the clock just before it moved may have set RX first.
        settings = self.proxy.settings(since=before)
        at_start = [i for i, hz in enumerate(settings) if abs(hz - tx) <= 1.0]
        self.assertTrue(at_start, settings)
        self.assertEqual(settings[at_start[0] + 1:], [], "nothing set while transmitting")
        self.assertLessEqual(abs(rig_frequency(self.rig) - tx), 1.0)
        for instant in RECEIVE_AFTER:
            self.at(s, instant)
            self.assertRigOn(s, f + receive(*planner(s, instant, mhz, dx_locator)),
                             "receive at " + instant)

    def test_own_echo_at_1296_mhz(self):
        s = self.start(1296, "own")
        self.run_periods(s, 1296, lambda own, dx: own, lambda own, dx: 0.0, whole_period=True)
        s.wait_regex(r"Rig own RX [+-]\d+ Hz")

    def test_constant_on_the_moon_at_10368_mhz_and_a_rigctld_that_goes_and_comes_back(self):
        s = self.start(10368, "moon")
        self.run_periods(s, 10368, lambda own, dx: own / 2, lambda own, dx: -own / 2)
        own, _ = planner(s, RECEIVE_AFTER[1], 10368)
        s.wait_for("Rig moon RX %+d Hz" % round(own / 2))
        port = self.rig.port
        self.rig.stop()
        s.wait_for("Rig: rigctld lost", 10)
        # Tracking goes on: the clock, the box's passes.
        commands = len(s.commands())
        self.at(s, "20:32:50")
        s.wait_until(lambda: len(s.commands()) > commands + 20, 10, "passes on the interface")
        self.rig = s.start_daemon("rigctld", port)
        own, _ = planner(s, "20:32:50", 10368)
        self.assertRigOn(s, 10368e6 + own / 2, "set again once rigctld is back")
        s.wait_for("Rig moon RX", 10)

    def test_dx_path_at_10368_mhz_on_the_weak_signal_programs_dial(self):
        port = free_udp_port()
        # The setup says 1296 MHz; the weak-signal program's dial 10368 MHz is f.
        s = self.start(1296, "dx", ("--wsjtx", str(port)))
        s.wait_for("Rig dx: no DX station")
        self.assertEqual(self.proxy.settings(), [])
        program = WeakSignalProgram(port)
        self.addCleanup(program.close)
        program.heartbeat()
        program.status(dx_call="W1ABC", dx_grid="FN42", dial_hz=10368000000)
        s.wait_for("DX: W1ABC FN42")
        self.run_periods(s, 10368, lambda own, dx: dx, lambda own, dx: -dx, dx_locator="FN42")


class RigOptions(unittest.TestCase):

    @unittest.skipUnless(TRACK, "VELORIN_TRACK is not set")
    def test_refused_before_the_screen_is_taken(self):
        hint = "\nTry 'velorin-track --help' for more information.\n"
        cases = [
            (["--rigctld", "localhost"],
             "--rigctld: HOST:PORT with a port 1 ... 65535, not 'localhost'"),
            (["--rigctld", "127.0.0.1:%d" % free_port(), "--doppler", "up"],
             "--doppler: own, moon, dx or off, not 'up'"),
            (["--doppler", "own"], "--doppler needs --rigctld HOST:PORT"),
            (["--rigctld", "127.0.0.1:4532", "--doppler-step", "0"],
             "--doppler-step: Hz 0.1 ... 1000, not '0'"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                run = subprocess.run([TRACK] + args, capture_output=True, text=True,
                                     timeout=10, stdin=subprocess.DEVNULL)
                self.assertEqual(run.returncode, 2)
                self.assertEqual(run.stdout, "")
                self.assertEqual(run.stderr, "velorin-track: " + message + hint)


if __name__ == "__main__":
    unittest.main()
