# SPDX-License-Identifier: GPL-3.0-or-later
"""Drives velorin-track (and the box simulator, or the Hamlib bridge with Hamlib's dummy rotator
and rig) in tmux at 80 x 25 and reads the screen."""
import calendar
import json
import os
import re
import shutil
import signal
import socket
import subprocess
import tempfile
import threading
import time
import unittest

TRACK = os.environ.get("VELORIN_TRACK", "")
# The same program with a way to make a handler fail as a programming fault would.
TRACK_FAULTS = os.environ.get("VELORIN_TRACK_FAULTS", "")
SETUP = os.environ.get("VELORIN_SETUP", "")
BOXSIM = os.environ.get("VELORIN_BOXSIM", "")
BRIDGE = os.environ.get("VELORIN_BRIDGE", "")
ROTCTLD = shutil.which("rotctld")
RIGCTLD = shutil.which("rigctld")
EXAMPLES = os.environ.get("VELORIN_EXAMPLES", "")
FAKETIME_LIB = next((p for p in (
    "/usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1",
    "/usr/lib/aarch64-linux-gnu/faketime/libfaketime.so.1",
    "/usr/lib/faketime/libfaketime.so.1") if os.path.exists(p)), None)

# Terminal modes that the program turns off while it runs and must give back.
TTY_FLAGS = ("icanon", "echo", "isig", "ixon")

# The places of the seven windows as the tests' default layout writes them (top, left).
DEFAULT_PLACES = {1: (1, 0), 2: (1, 20), 3: (8, 0), 4: (8, 30), 5: (15, 0), 6: (15, 30),
                  7: (17, 32)}

# Layout file blocks in file order: window number and label.
LAYOUT_ORDER = [(1, "UTC"), (2, "Source"), (5, "CommonWindow"), (3, "Antenna"), (6, "Signal"),
                (4, "Traffic"), (7, "Sked")]


SGR = re.compile(r"\x1b\[([0-9;]*)m")


def layout_bytes(shown, places=None):
    """The exact bytes of a layout file with these windows shown at these places."""
    places = places or DEFAULT_PLACES
    lines = []
    for number, label in LAYOUT_ORDER:
        top, left = places.get(number, DEFAULT_PLACES[number])
        lines += [label + ":Active-Top-Left", "-1 " if number in shown else " 0 ",
                  free_int(top), free_int(left)]
    return ("\r\n".join(lines) + "\r\n").encode()


def free_int(n):
    return ("-%d " % -n) if n < 0 else (" %d " % n)


def clock_offset(when):
    """The movable clock's setting ("+N" or "-N" seconds from the real clock) that makes the
    wall clock read `when` ("YYYY-MM-DD hh:mm:ss", UTC) now: for start(faketime=...,
    movable_clock=True) and set_wall_clock, so that a test jumps to a moment just before a
    period start instead of waiting for it."""
    target = calendar.timegm(time.strptime(when, "%Y-%m-%d %H:%M:%S"))
    return "%+d" % round(target - time.time())


def sgr_mouse(x, y, press):
    """SGR 1006 bytes of a left-button press or release at 1-based column x, row y."""
    return "\x1b[<0;%d;%d%s" % (x, y, "M" if press else "m")


def ahead_of_the_others():
    """In a child before its program starts: a higher priority than the tests' other processes
    when the system allows it (root, or CAP_SYS_NICE); the same priority otherwise."""
    try:
        os.nice(-10)
    except OSError:
        pass


class Station:
    """A scratch station directory with the program running in a tmux session."""

    def __init__(self, files=None, with_examples=True, track_ini=True, shown=(1, 2, 3, 4, 5, 6),
                 places=None):
        self.dir = tempfile.mkdtemp(prefix="velorin-e2e-")
        if with_examples:
            for name in os.listdir(EXAMPLES):
                src = os.path.join(EXAMPLES, name)
                # Each test writes the layout it needs; the example's own is left behind.
                if os.path.isfile(src) and name != "track.ini":
                    shutil.copy(src, self.dir)
        for name, text in (files or {}).items():
            mode = "wb" if isinstance(text, bytes) else "w"
            with open(os.path.join(self.dir, name), mode) as f:
                f.write(text)
        if track_ini and not os.path.exists(self.path("track.ini")):
            self.write_layout(shown=set(shown), places=places)
        # Named after the scratch directory, which no other station has while this one lives.
        self.session = os.path.basename(self.dir)
        # Each station has its own tmux server, so a test never touches the user's sessions.
        self.tmux = ["tmux", "-L", self.session]
        self.sim = None
        self.bridge = None
        self.daemons = []
        self.started = False
        self.owns_dir = True

    def companion(self):
        """A second terminal on this station's directory, with a tmux server of its own: a
        program started from it shares the station's files and port. Closed with the station's
        test, it leaves the directory to the station."""
        other = Station(with_examples=False, track_ini=False)
        shutil.rmtree(other.dir, ignore_errors=True)
        other.dir = self.dir
        other.owns_dir = False
        other.session = self.session + "-2"
        other.tmux = ["tmux", "-L", other.session]
        return other

    def path(self, name):
        return os.path.join(self.dir, name)

    def read(self, name, mode="rb"):
        with open(self.path(name), mode) as f:
            return f.read()

    def write_layout(self, shown, places=None):
        with open(self.path("track.ini"), "wb") as f:
            f.write(layout_bytes(shown, places))

    def set_setup_item(self, file_name, label, value):
        """Rewrites one label/value pair of a setup file."""
        text = self.read(file_name, "r")
        pattern = re.compile(r'^("%s",)(.*)$' % re.escape(label), re.M)
        if not pattern.search(text):
            raise KeyError(label)
        text = pattern.sub(lambda m: m.group(1) + str(value), text)
        with open(self.path(file_name), "w", newline="") as f:
            f.write(text)

    # --- box simulator ---

    def start_boxsim(self, *args):
        # The simulator stands for the box's own processor, which nothing else holds back: it
        # runs before the tests' other processes where the system lets it (a loaded machine
        # would otherwise stretch its answers' timing past any real line's).
        self.sim = subprocess.Popen(
            [BOXSIM, "--link", "COM1", "--log", "boxsim.log", "--state", "boxsim.state"] +
            [str(a) for a in args], cwd=self.dir, stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL, preexec_fn=ahead_of_the_others)
        for _ in range(100):
            if os.path.exists(self.path("COM1")):
                return
            time.sleep(0.05)
        raise RuntimeError("the box simulator did not link COM1")

    def json_lines(self, name):
        """The exchange log `name` (the simulator's or the bridge's) as a list of dicts; a line
        still being written is left out."""
        try:
            text = self.read(name, "r")
        except FileNotFoundError:
            return []
        rows = []
        for line in text.splitlines():
            try:
                rows.append(json.loads(line))
            except ValueError:
                pass
        return rows

    def log(self):
        """The simulator's log as (ms, command, answer) with answer None when none was sent;
        its lines of stray bytes left out."""
        return [(r["ms"], r["command"], r["answer"]) for r in self.json_lines("boxsim.log")
                if "command" in r]

    def commands(self):
        return [c for _, c, _ in self.log()]

    def state(self):
        """The simulator's state file as a dict of texts (values as written)."""
        try:
            text = self.read("boxsim.state", "r")
        except FileNotFoundError:
            return {}
        return dict(line.split(None, 1) for line in text.splitlines() if " " in line)

    def antenna(self):
        st = self.state()
        return float(st["azimuth"]), float(st["elevation"])

    # --- the Hamlib bridge ---

    def start_daemon(self, kind, port=None):
        daemon = HamlibDaemon(kind, port)
        self.daemons.append(daemon)
        return daemon

    def start_proxy(self, port, delay):
        """A DelayProxy in front of 127.0.0.1:port, closed with the station."""
        proxy = DelayProxy(port, delay)
        self.daemons.append(proxy)
        return proxy

    def start_bridge(self, *args, wait_link=True, trace=True):
        """velorin-bridge in the station directory, linking COM1, logging to bridge.log (with
        the full exchange trace unless trace is False); its stderr goes to bridge.err."""
        if not BRIDGE:
            raise unittest.SkipTest("VELORIN_BRIDGE is not set")
        with open(self.path("bridge.err"), "wb") as err:
            self.bridge = subprocess.Popen(
                [BRIDGE, "--link", "COM1", "--log", "bridge.log"] +
                (["--log-trace"] if trace else []) + [str(a) for a in args],
                cwd=self.dir, stdout=subprocess.DEVNULL, stderr=err)
        if wait_link:
            self.wait_until(lambda: os.path.islink(self.path("COM1")) or
                            self.bridge.poll() is not None, 15, "the bridge linked COM1")
            if self.bridge.poll() is not None:
                raise RuntimeError("the bridge ended: %s" % self.read("bridge.err", "r"))
        return self.bridge

    def bridge_log(self):
        """The bridge's log as a list of dicts."""
        return self.json_lines("bridge.log")

    def bridge_commands(self):
        return [r["command"] for r in self.bridge_log() if "command" in r]

    def bridge_requests(self, daemon="rotctld"):
        return [r["request"] for r in self.bridge_log() if r.get("daemon") == daemon]

    # --- the program ---

    def set_wall_clock(self, when):
        """Moves the wall clock of a program started with movable_clock: the clock library
        reads this file at every call (a relative time such as "-3600" steps it back an hour);
        the monotonic clock goes on untouched."""
        with open(self.path("faketime.rc"), "w") as f:
            f.write(when + "\n")

    def resize(self, width, height):
        """Resizes the terminal window, as an operator's terminal would be."""
        subprocess.run(self.tmux + ["resize-window", "-t", self.session, "-x", str(width),
                                    "-y", str(height)], check=True)

    def start(self, faketime=None, env=None, movable_clock=False, size=(80, 25), program=None,
              args=()):
        """Starts a shell in tmux and runs the program (velorin-track unless another is
        given, with args) from it, so that what the terminal looks
        like after the program ends can be read back: a line "EXIT=<code>" then a line "TTY:"
        with the four terminal flags as stty prints them ("icanon" on, "-icanon" off).
        With movable_clock the wall clock starts at the faketime time and set_wall_clock
        moves it."""
        environment = {"TERM": "tmux-256color", "LANG": "C.UTF-8", "LC_ALL": "C.UTF-8"}
        # The tmux server does not hand the test's own environment on: pass the sanitizer
        # settings of a sanitizer build through.
        for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS"):
            if os.environ.get(name):
                environment[name] = os.environ[name]
        environment.update(env or {})
        if faketime:
            if not FAKETIME_LIB:
                raise unittest.SkipTest("libfaketime is not installed")
            environment["LD_PRELOAD"] = FAKETIME_LIB
            if movable_clock:
                self.set_wall_clock(faketime)
                environment["FAKETIME_TIMESTAMP_FILE"] = self.path("faketime.rc")
            else:
                environment["FAKETIME"] = faketime
            environment["FAKETIME_DONT_FAKE_MONOTONIC"] = "1"
            environment["FAKETIME_NO_CACHE"] = "1"
            # A sanitizer runtime wants to come first; the preloaded clock library is harmless.
            asan = environment.get("ASAN_OPTIONS", "")
            environment["ASAN_OPTIONS"] = (asan + ":" if asan else "") + "verify_asan_link_order=0"
        exports = " ".join("%s=%s" % (k, shquote(v)) for k, v in environment.items())
        flags = "|".join(TTY_FLAGS)
        # The subshell writes its pid and then becomes the program, so track.pid names it.
        script = ("#!/bin/bash\n"
                  "( echo $BASHPID > track.pid; exec env %s %s )\n"
                  "echo EXIT=$?\n"
                  "echo TTY: $(stty -a | tr ' ;' '\\n\\n' | grep -E '^-?(%s)$' | tr '\\n' ' ')\n"
                  % (exports, " ".join(shquote(a) for a in [program or TRACK] + list(args)),
                     flags))
        with open(self.path("run.sh"), "w") as f:
            f.write(script)
        os.chmod(self.path("run.sh"), 0o755)
        if os.path.exists(self.path("track.pid")):
            os.remove(self.path("track.pid"))
        if not self.started:
            subprocess.run(self.tmux + ["new-session", "-d", "-x", str(size[0]), "-y",
                                        str(size[1]), "-s", self.session, "-c", self.dir,
                                        "bash --norc --noprofile"], check=True)
            subprocess.run(self.tmux + ["set-option", "-t", self.session, "status", "off"],
                           check=True)
        self.started = True
        self.keys("clear; ./run.sh", "Enter")
        # The file exists before the shell has written the number into it: read until it has.
        self.wait_until(self.written_pid, 10, "program started")
        self.pid = self.written_pid()

    def written_pid(self):
        """The program's process id from track.pid, None while the file has none yet."""
        try:
            text = self.read("track.pid", "r").strip()
        except FileNotFoundError:
            return None
        return int(text) if text.isdigit() and int(text) > 0 else None

    def alive(self):
        try:
            os.kill(self.pid, 0)
        except (ProcessLookupError, AttributeError):
            return False
        # A zombie is not running any more.
        try:
            with open("/proc/%d/stat" % self.pid) as f:
                return f.read().rsplit(")", 1)[1].split()[0] != "Z"
        except (FileNotFoundError, ProcessLookupError):
            # Gone between the two looks: the open or the read finds no process.
            return False

    def signal(self, sig=signal.SIGTERM):
        # Never 0 or below: that would signal the tests' own process group.
        if not self.pid or self.pid <= 0:
            raise RuntimeError("no process id of the program to signal")
        os.kill(self.pid, sig)

    def keys(self, *keys):
        subprocess.run(self.tmux + ["send-keys", "-t", self.session] + list(keys), check=True)

    def literal(self, text):
        subprocess.run(self.tmux + ["send-keys", "-t", self.session, "-l", text], check=True)

    def escape(self):
        """Escape alone: the toolkit takes a byte that follows it quickly as Meta+key."""
        time.sleep(0.3)
        self.keys("Escape")
        time.sleep(0.6)

    def raw(self, data):
        subprocess.run(self.tmux + ["send-keys", "-t", self.session, "-H"] +
                       ["%02x" % b for b in data.encode()], check=True)

    def click(self, x, y, double=False):
        """A left click (or two, quickly) at 1-based column x and row y."""
        for _ in range(2 if double else 1):
            self.raw(sgr_mouse(x, y, True) + sgr_mouse(x, y, False))

    def drag(self, x, y, x2, y2):
        """Presses the left button at (x, y), moves to (x2, y2) and releases it there."""
        self.raw(sgr_mouse(x, y, True))
        steps = max(abs(x2 - x), abs(y2 - y), 1)
        for i in range(1, steps + 1):
            self.raw("\x1b[<32;%d;%dM" % (x + (x2 - x) * i // steps, y + (y2 - y) * i // steps))
        self.raw(sgr_mouse(x2, y2, False))

    def click_text(self, text, offset=0, double=False):
        """Clicks the first cell of `text` (plus offset columns) where it is on the screen."""
        x, y = self.find(text)
        self.click(x + offset, y, double)

    def find(self, text):
        """1-based column and row of the first place of text on the screen."""
        for row, line in enumerate(self.screen().splitlines(), 1):
            col = line.find(text)
            if col >= 0:
                return col + 1, row
        raise AssertionError("%r not on the screen:\n%s" % (text, self.screen()))

    def screen(self, escapes=False):
        out = subprocess.run(self.tmux + ["capture-pane", "-p"] + (["-e"] if escapes else []) +
                             ["-t", self.session],
                             capture_output=True, text=True)
        return out.stdout

    def cells(self):
        """The screen as rows of (character, foreground, background) with the SGR colour
        numbers tmux reports (30..37/90..97, 40..47/100..107; None for the default)."""
        rows = []
        for line in self.screen(escapes=True).split("\n"):
            row, fg, bg, i = [], None, None, 0
            while i < len(line):
                m = SGR.match(line, i)
                if m:
                    codes = [int(c) if c else 0 for c in m.group(1).split(";")]
                    j = 0
                    while j < len(codes):
                        c = codes[j]
                        if c == 0:
                            fg = bg = None
                        elif c in (38, 48) and j + 2 < len(codes) and codes[j + 1] == 5:
                            if c == 38:
                                fg = 1000 + codes[j + 2]
                            else:
                                bg = 1000 + codes[j + 2]
                            j += 2
                        elif 30 <= c <= 37 or 90 <= c <= 97:
                            fg = c
                        elif c == 39:
                            fg = None
                        elif 40 <= c <= 47 or 100 <= c <= 107:
                            bg = c
                        elif c == 49:
                            bg = None
                        j += 1
                    i = m.end()
                    continue
                row.append((line[i], fg, bg))
                i += 1
            rows.append(row)
        return rows

    def colours_of(self, text):
        """Foreground and background of the first character of text's first place."""
        for row in self.cells():
            line = "".join(c for c, _, _ in row)
            col = line.find(text)
            if col >= 0:
                return row[col][1], row[col][2]
        raise AssertionError("%r not on the screen:\n%s" % (text, self.screen()))

    def greyed(self, text):
        """A disabled menu title or item: light grey on light grey."""
        return self.colours_of(text) == (37, 47)

    def dx_values(self):
        """The five captions of the common window (placed at row 8), by their labels, from
        rows 10 to 14."""
        values = {}
        for row in self.rows()[10:15]:
            m = re.search(r"(Elev|Azim|Doppler|Polar|Dist) *(\S*) *│", row[:29])
            if m:
                values[m.group(1)] = m.group(2)
        return values

    def rows(self):
        return (self.screen().splitlines() + [""] * 25)[:25]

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

    def wait_regex(self, pattern, timeout=10.0):
        deadline = time.time() + timeout
        screen = ""
        while time.time() < deadline:
            screen = self.screen()
            m = re.search(pattern, screen)
            if m:
                return m
            time.sleep(0.1)
        raise AssertionError("/%s/ not on the screen within %.0f s:\n%s" %
                             (pattern, timeout, screen))

    def wait_until(self, predicate, timeout=10.0, what="condition"):
        deadline = time.time() + timeout
        while time.time() < deadline:
            value = predicate()
            if value:
                return value
            time.sleep(0.1)
        raise AssertionError("%s not met within %.0f s:\n%s" % (what, timeout,
                                                                self.screen() if self.started
                                                                else ""))

    def wait_exit(self, timeout=15.0):
        """Waits for the program to end; returns its exit code and the TTY flags."""
        m = self.wait_regex(r"EXIT=(\d+)\s*\n\s*TTY: ([^\n]*)", timeout)
        return int(m.group(1)), m.group(2).split()

    def line_of(self, text):
        for line in self.screen().splitlines():
            if text in line:
                return line
        return None

    # --- common paths through the program ---

    def start_home(self, **kwargs):
        """Starts the program and chooses Home.dat with the Home button."""
        self.start(**kwargs)
        self.choose_home()

    def wait_chooser(self):
        self.wait_for("Setup Filename", 15)
        # The list is filled once the chooser is drawn.
        self.wait_regex(r"│ Home\.dat +│")

    def choose_home(self):
        self.wait_chooser()
        self.click_text("Home.dat  ", 1)
        self.wait_for("Setup Filename", absent=True)

    def choose(self, name):
        """Clicks a file in the chooser's list, then O.K."""
        self.wait_chooser()
        x, y = self.find("│ " + name[:12])
        self.click(x + 2, y)
        time.sleep(0.3)
        self.click_text("O.K", 1)
        self.wait_for("Setup Filename", absent=True)

    def quit(self, via_menu=False):
        """Ctrl+Q (or File > Quit with the mouse) and Yes; returns the exit code and the TTY
        flags."""
        if via_menu:
            self.click_text("File", 1)
            self.wait_for("Ctrl+Q")
            self.click_text("Quit ", 1)
        else:
            self.keys("C-q")
        self.wait_for("Are you sure you wish to quit ?")
        self.click_text("Yes", 1)
        return self.wait_exit()

    def close(self):
        if self.started and self.alive():
            try:
                self.signal(signal.SIGKILL)
            except ProcessLookupError:
                pass
        subprocess.run(self.tmux + ["kill-server"], capture_output=True)
        # tmux leaves its socket behind: the station's own server, so its own socket.
        try:
            os.remove(os.path.join(os.environ.get("TMUX_TMPDIR", "/tmp"),
                                   "tmux-%d" % os.getuid(), self.session))
        except OSError:
            pass
        if self.bridge:
            if self.bridge.poll() is None:
                self.bridge.terminate()
            try:
                self.bridge.wait(5)
            except subprocess.TimeoutExpired:
                self.bridge.kill()
                self.bridge.wait()
        for daemon in self.daemons:
            daemon.stop()
        if self.sim:
            if self.sim.poll() is None:
                self.sim.terminate()
            try:
                self.sim.wait(5)
            except subprocess.TimeoutExpired:
                self.sim.kill()
                self.sim.wait()
        if self.owns_dir:
            shutil.rmtree(self.dir, ignore_errors=True)


class WeakSignalProgram:
    """Stands in for the weak-signal program: writes its UDP datagrams (Heartbeat, Status,
    Close, in its QDataStream layout) from a table of fields to 127.0.0.1:port."""

    def __init__(self, port, program_id="WSJT-X"):
        self.port = port
        self.id = program_id
        self.sock = socket.socket(socket.AF_INET, socket.SOCK_DGRAM)

    def close(self):
        self.sock.close()

    @staticmethod
    def text(s):
        if s is None:
            return b"\xff\xff\xff\xff"
        b = s.encode()
        return len(b).to_bytes(4, "big") + b

    def header(self, message_type, schema=2):
        return (0xadbccbda).to_bytes(4, "big") + schema.to_bytes(4, "big") + \
            message_type.to_bytes(4, "big") + self.text(self.id)

    def status_bytes(self, dx_call="", dx_grid="", transmitting=False, dial_hz=1296100000,
                     period_s=60, schema=2):
        fields = [
            ("u64", dial_hz), ("text", "Q65"), ("text", dx_call), ("text", "-21"),
            ("text", "Q65"), ("bool", True), ("bool", transmitting), ("bool", False),
            ("u32", 1500), ("u32", 1500), ("text", "F6XYZ"), ("text", "JN18eu"),
            ("text", dx_grid), ("bool", False), ("text", "A"), ("bool", False), ("u8", 0),
            ("u32", 50), ("u32", period_s), ("text", "Default"),
        ]
        out = self.header(1, schema)
        for kind, value in fields:
            out += {"u64": lambda v: v.to_bytes(8, "big"), "u32": lambda v: v.to_bytes(4, "big"),
                    "u8": lambda v: v.to_bytes(1, "big"), "bool": lambda v: bytes([int(v)]),
                    "text": self.text}[kind](value)
        return out

    def send_bytes(self, data):
        self.sock.sendto(data, ("127.0.0.1", self.port))

    def status(self, **fields):
        self.send_bytes(self.status_bytes(**fields))

    def heartbeat(self):
        self.send_bytes(self.header(0) + (3).to_bytes(4, "big") + self.text("2.6.1") +
                        self.text("abc"))

    def close_message(self):
        self.send_bytes(self.header(6))


def free_udp_port():
    """A UDP port on 127.0.0.1 that nothing is bound to just now."""
    with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def free_port():
    """A TCP port on 127.0.0.1 that nothing listens on just now."""
    with socket.socket() as sock:
        sock.bind(("127.0.0.1", 0))
        return sock.getsockname()[1]


def listens_on(pid, port):
    """True when process pid holds the socket listening on 127.0.0.1:port."""
    inodes = set()
    try:
        for fd in os.listdir("/proc/%d/fd" % pid):
            try:
                target = os.readlink("/proc/%d/fd/%s" % (pid, fd))
            except OSError:
                continue
            if target.startswith("socket:["):
                inodes.add(target[8:-1])
        with open("/proc/net/tcp") as f:
            rows = f.read().splitlines()[1:]
    except OSError:
        return False
    for row in rows:
        fields = row.split()
        local, state, inode = fields[1], fields[3], fields[9]
        if state == "0A" and int(local.split(":")[1], 16) == port and inode in inodes:
            return True
    return False


class HamlibDaemon:
    """rotctld -m 1 (the dummy rotator) or rigctld -m 1 -P RIG (the dummy rig, which keys PTT
    only with -P RIG) on 127.0.0.1 on a free port (or the one given), ended by its process
    id."""

    def __init__(self, kind, port=None):
        program = ROTCTLD if kind == "rotctld" else RIGCTLD
        if not program:
            raise unittest.SkipTest("%s is not installed" % kind)
        extra = [] if kind == "rotctld" else ["-P", "RIG"]
        self.kind = kind
        self.sock = None
        # A port found free can be taken before the daemon binds it: then the daemon ends and
        # whatever took the port would answer. Only a listener of this daemon's own counts.
        for _ in range(5 if port is None else 1):
            self.port = port or free_port()
            self.address = "127.0.0.1:%d" % self.port
            self.proc = subprocess.Popen([program, "-m", "1"] + extra +
                                         ["-T", "127.0.0.1", "-t", str(self.port)],
                                         stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            deadline = time.time() + 10
            while time.time() < deadline and self.proc.poll() is None:
                if listens_on(self.proc.pid, self.port):
                    self.sock = socket.create_connection(("127.0.0.1", self.port), timeout=2)
                    return
                time.sleep(0.05)
            self.stop()
        raise RuntimeError("%s did not listen on a port of its own" % kind)

    def ask(self, command):
        """The record values of one request in the extended protocol (without the echo and
        RPRT); raises on a refusal."""
        self.sock.sendall(("+" + command + "\n").encode())
        data = b""
        while not re.search(rb"(^|\n)RPRT -?\d+\n$", data):
            chunk = self.sock.recv(4096)
            if not chunk:
                raise ConnectionError("%s closed the connection" % self.kind)
            data += chunk
        lines = data.decode().splitlines()
        if lines[-1] != "RPRT 0":
            raise RuntimeError("%s: %s" % (command, lines[-1]))
        return [line.split(": ", 1)[-1] for line in lines[1:-1]]

    def position(self):
        az, el = self.ask("p")
        return float(az), float(el)

    def ptt(self):
        return int(self.ask("t")[0])

    def alive(self):
        return self.proc.poll() is None

    def stop(self, sig=signal.SIGTERM):
        if self.sock:
            self.sock.close()
            self.sock = None
        if self.proc.poll() is None:
            self.proc.send_signal(sig)
            try:
                self.proc.wait(5)
            except subprocess.TimeoutExpired:
                self.proc.kill()
                self.proc.wait()


class DelayProxy:
    """A slow controller behind a daemon: listens on a free port of 127.0.0.1 and passes each
    connection on to 127.0.0.1:port, holding every request line `delay` seconds before it goes
    on (in order); the replies come back at once."""

    def __init__(self, port, delay):
        self.upstream = port
        self.delay = delay
        self.listener = socket.socket()
        self.listener.setsockopt(socket.SOL_SOCKET, socket.SO_REUSEADDR, 1)
        self.listener.bind(("127.0.0.1", 0))
        self.listener.listen(8)
        self.port = self.listener.getsockname()[1]
        self.address = "127.0.0.1:%d" % self.port
        self.closed = threading.Event()
        self.sockets = []
        self.requests = 0
        threading.Thread(target=self._accept, daemon=True).start()

    def _accept(self):
        while not self.closed.is_set():
            try:
                client, _ = self.listener.accept()
            except OSError:
                return
            try:
                server = socket.create_connection(("127.0.0.1", self.upstream), timeout=2)
            except OSError:
                client.close()
                continue
            server.settimeout(None)
            self.sockets += [client, server]
            held = []
            ready = threading.Condition()
            threading.Thread(target=self._requests, args=(client, held, ready),
                             daemon=True).start()
            threading.Thread(target=self._forward, args=(server, held, ready),
                             daemon=True).start()
            threading.Thread(target=self._replies, args=(server, client), daemon=True).start()

    def _requests(self, client, held, ready):
        """Reads request lines and stamps each with the time it may go on."""
        pending = b""
        while True:
            try:
                data = client.recv(4096)
            except OSError:
                data = b""
            with ready:
                if not data:
                    held.append((0, None))
                    ready.notify()
                    return
                pending += data
                while b"\n" in pending:
                    line, pending = pending.split(b"\n", 1)
                    held.append((time.monotonic() + self.delay, line + b"\n"))
                    self.requests += 1
                ready.notify()

    def _forward(self, server, held, ready):
        while True:
            with ready:
                while not held:
                    ready.wait()
                due, line = held.pop(0)
            if line is None:
                self._close(server)
                return
            time.sleep(max(0.0, due - time.monotonic()))
            try:
                server.sendall(line)
            except OSError:
                return

    def _replies(self, server, client):
        while True:
            try:
                data = server.recv(4096)
            except OSError:
                data = b""
            if not data:
                self._close(client)
                return
            try:
                client.sendall(data)
            except OSError:
                return

    @staticmethod
    def _close(sock):
        try:
            sock.shutdown(socket.SHUT_RDWR)
        except OSError:
            pass

    def stop(self):
        self.closed.set()
        self.listener.close()
        for sock in self.sockets:
            self._close(sock)
            sock.close()


def shquote(s):
    return "'" + str(s).replace("'", "'\\''") + "'"


class StationTest(unittest.TestCase):
    """Base: one station per test, closed afterwards."""

    def station(self, **kwargs):
        s = Station(**kwargs)
        self.addCleanup(s.close)
        return s

    def assertTerminalRestored(self, flags):
        self.assertEqual(sorted(flags), sorted(TTY_FLAGS), "terminal flags after exit")
