"""Drives velorin-track (and the box simulator) in tmux at 80 x 25 and reads the screen."""
import os
import shutil
import subprocess
import tempfile
import time
import unittest

TRACK = os.environ.get("VELORIN_TRACK", "")
BOXSIM = os.environ.get("VELORIN_BOXSIM", "")
EXAMPLES = os.environ.get("VELORIN_EXAMPLES", "")
FAKETIME_LIB = next((p for p in (
    "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1",
    "/usr/lib/aarch64-linux-gnu/faketime/libfaketime.so.1",
    "/usr/lib/faketime/libfaketime.so.1") if os.path.exists(p)), None)


class Station:
    """A scratch station directory with the program running in a tmux session."""

    def __init__(self, files=None, with_examples=True, track_ini=True):
        self.dir = tempfile.mkdtemp(prefix="velorin-e2e-")
        if with_examples:
            for name in os.listdir(EXAMPLES):
                src = os.path.join(EXAMPLES, name)
                if os.path.isfile(src):
                    shutil.copy(src, self.dir)
        for name, text in (files or {}).items():
            mode = "wb" if isinstance(text, bytes) else "w"
            with open(os.path.join(self.dir, name), mode) as f:
                f.write(text)
        if track_ini and not os.path.exists(self.path("track.ini")):
            self.write_layout(shown={1, 2, 3, 4, 5, 6})
        self.session = "velorin-%d-%d" % (os.getpid(), int(time.time() * 1000) % 100000000)
        self.sim = None

    def path(self, name):
        return os.path.join(self.dir, name)

    def write_layout(self, shown, places=None):
        # Blocks: UTC, Source, CommonWindow, Antenna, Signal, Traffic (window numbers 1 2 5 3 6 4).
        order = [(1, "UTC"), (2, "Source"), (5, "CommonWindow"), (3, "Antenna"), (6, "Signal"),
                 (4, "Traffic")]
        default = {1: (1, 0), 2: (1, 20), 3: (8, 0), 4: (8, 30), 5: (15, 0), 6: (15, 30)}
        places = places or default
        lines = []
        for number, label in order:
            top, left = places.get(number, default[number])
            lines += [label + ":Active-Top-Left", "-1 " if number in shown else " 0 ",
                      " %d " % top, " %d " % left]
        with open(self.path("track.ini"), "wb") as f:
            f.write(("\r\n".join(lines) + "\r\n").encode())

    def start_boxsim(self, *args):
        self.sim = subprocess.Popen(
            [BOXSIM, "--link", "COM1", "--log", "boxsim.log", "--state", "boxsim.state"] +
            list(args), cwd=self.dir, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for _ in range(100):
            if os.path.exists(self.path("COM1")):
                return
            time.sleep(0.05)
        raise RuntimeError("the box simulator did not link COM1")

    def start(self, faketime=None, env=None):
        """Starts a shell in tmux and runs the program from it, so that what the terminal looks
        like after the program ends can be read back."""
        environment = {"TERM": "tmux-256color", "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}
        environment.update(env or {})
        if faketime:
            if not FAKETIME_LIB:
                raise unittest.SkipTest("libfaketime is not installed")
            environment["LD_PRELOAD"] = FAKETIME_LIB
            environment["FAKETIME"] = faketime
            environment["FAKETIME_DONT_FAKE_MONOTONIC"] = "1"
        exports = " ".join("%s=%s" % (k, shquote(v)) for k, v in environment.items())
        subprocess.run(["tmux", "new-session", "-d", "-x", "80", "-y", "25", "-s", self.session,
                        "-c", self.dir, "bash --norc --noprofile"], check=True)
        subprocess.run(["tmux", "set-option", "-t", self.session, "status", "off"], check=True)
        self.keys("cd %s && env %s %s; echo EXIT=$?; stty -a | head -4" %
                  (shquote(self.dir), exports, shquote(TRACK)), "Enter")

    def keys(self, *keys):
        subprocess.run(["tmux", "send-keys", "-t", self.session] + list(keys), check=True)

    def literal(self, text):
        subprocess.run(["tmux", "send-keys", "-t", self.session, "-l", text], check=True)

    def screen(self):
        out = subprocess.run(["tmux", "capture-pane", "-p", "-t", self.session],
                             capture_output=True, text=True)
        return out.stdout

    def wait_for(self, text, timeout=10.0, absent=False):
        deadline = time.time() + timeout
        screen = ""
        while time.time() < deadline:
            screen = self.screen()
            if (text in screen) != absent:
                return screen
            time.sleep(0.1)
        raise AssertionError("%r %s on the screen within %.0f s:\n%s" %
                             (text, "still" if absent else "not", timeout, screen))

    def line_of(self, text):
        for line in self.screen().splitlines():
            if text in line:
                return line
        return None

    def close(self):
        subprocess.run(["tmux", "kill-session", "-t", self.session], capture_output=True)
        if self.sim:
            self.sim.terminate()
            try:
                self.sim.wait(5)
            except subprocess.TimeoutExpired:
                self.sim.kill()
        shutil.rmtree(self.dir, ignore_errors=True)


def shquote(s):
    return "'" + str(s).replace("'", "'\\''") + "'"


class StationTest(unittest.TestCase):
    """Base: one station per test, closed afterwards."""

    def station(self, **kwargs):
        s = Station(**kwargs)
        self.addCleanup(s.close)
        return s
