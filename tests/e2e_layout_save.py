# SPDX-License-Identifier: GPL-3.0-or-later
"""Windows > Save killed: run as an ordinary user, in a directory that user cannot write
(track.ini rewritten in place) and in one it can (through temporary files), killed at each step
of a rewrite in place (held there by strace) and at random. After every kill track.ini is a
layout the program reads, and the temporaries of killed saves go at the next save.
VELORIN_SAVE_KILLS sets the number of random kills of each test (default 4)."""
import os
import pwd
import random
import re
import shutil
import signal
import subprocess
import tempfile
import time
import unittest

from harness import StationTest, TRACK, layout_bytes, sgr_mouse

KILLS = int(os.environ.get("VELORIN_SAVE_KILLS", "4"))
# Bound of each wait, s: these tests start the program again and again, on a machine that may
# be loaded and with a sanitizer build.
WAIT = 40
READ_ERROR = "Read Error : Track.ini was not read !"
WRITE_ERROR = "Write Error : Track.ini was not saved !"
NUMBER = re.compile(r"^[ \t]*[+-]?(\d+\.?\d*|\.\d+)([EeDd][+-]?\d+)?[ \t]*$")
TEMPORARY = re.compile(r"^\.track\.ini\.\d+\.\d+\.[0-9a-f]{8}\.tmp$")


def readable_layout(data):
    """True when the program's reader takes these bytes whole: six blocks of a label and three
    numbers, items ended by CR LF (what follows the sixth block is not read)."""
    items = data.decode("latin-1").split("\r\n")
    if len(items) < 25:
        return False
    return all(NUMBER.match(items[4 * b + i]) for b in range(6) for i in (1, 2, 3))


def unprivileged():
    """The command prefix that runs the program as an ordinary user, or None when the tests
    already run as one; raises SkipTest where no ordinary user can be taken."""
    if os.geteuid() != 0:
        return None
    setpriv = shutil.which("setpriv")
    try:
        nobody = pwd.getpwnam("nobody")
    except KeyError:
        nobody = None
    if not setpriv or not nobody:
        raise unittest.SkipTest("running as root, and no setpriv or no user nobody to run as")
    return nobody, [setpriv, "--reuid=%d" % nobody.pw_uid, "--regid=%d" % nobody.pw_gid,
                    "--clear-groups", "--"]


class KilledSaves(StationTest):

    read_only = False

    def prepare(self, directory_writable):
        as_user = unprivileged()
        s = self.station(shown=(1, 2), places={1: (1, 0), 2: (1, 20)})
        # The numbers written longer than a save writes them: the first save leaves a shorter
        # file, which a rewrite in place must cut.
        s.write_layout(shown={1, 2}, places={1: (1, 0), 2: (1, 20)})
        with open(s.path("track.ini"), "r+b") as f:
            longer = f.read().replace(b" 0 \r\n", b" 0.000 \r\n")
            f.seek(0)
            f.write(longer)
        for name in os.listdir(s.dir):
            os.chmod(s.path(name), 0o666 if name == "track.ini" else 0o644)
        if as_user:
            # The scratch directory is root's: the ordinary user may enter it and, where
            # asked, create files in it; the tmux socket stays root's.
            os.chmod(s.dir, 0o777 if directory_writable else 0o555)
        else:
            self.read_only = not directory_writable
            self.addCleanup(os.chmod, s.dir, 0o755)
        return s, as_user

    def start(self, s, as_user, tracer=()):
        command = list(tracer) + (as_user[1] if as_user else []) + [TRACK]
        if as_user:
            s.start(program=command[0], args=command[1:])
        else:
            # The harness writes its start script and pid file into the directory: it is made
            # read-only only once the program runs.
            os.chmod(s.dir, 0o755)
            s.start(program=command[0], args=command[1:])
            if self.read_only:
                os.chmod(s.dir, 0o555)

    def choose_home(self, s):
        """The harness' choose_home, with the longer bound: the chooser, Home, the windows."""
        s.wait_regex(r"│ Home\.dat +│", WAIT)
        s.click_text("Home.dat  ", 1)
        s.wait_for("Setup Filename", WAIT, absent=True)
        s.wait_for(" -     UTC", WAIT)

    def save_clicks(self, s):
        """The mouse bytes of one save: a click on Windows, one on its Save item."""
        x, y = s.find("Windows")
        s.click(x + 1, y)
        s.wait_for("Save (Track.ini)", WAIT)
        sx, sy = s.find("Save (Track.ini)")
        s.escape()
        s.wait_for("Save (Track.ini)", WAIT, absent=True)
        return "".join(sgr_mouse(cx, cy, press) for cx, cy in ((x + 1, y), (sx + 1, sy))
                       for press in (True, False))

    def fresh_terminal(self, s):
        """The killed program leaves the terminal raw and the clicks it had not read to the
        shell: the next start gets a tmux server of its own (a new name, so that it does not
        race the old server's exit)."""
        subprocess.run(s.tmux + ["kill-server"], capture_output=True)
        try:
            os.remove(os.path.join(os.environ.get("TMUX_TMPDIR", "/tmp"),
                                   "tmux-%d" % os.getuid(), s.session))
        except OSError:
            pass
        self.terminals = getattr(self, "terminals", 0) + 1
        s.session = "%s-%d" % (os.path.basename(s.dir), self.terminals)
        s.tmux = ["tmux", "-L", s.session]
        s.started = False

    def kill_during_saves(self, s, as_user, rng):
        """Starts the program, chooses Home, shows every window, then sends a burst of saves
        and kills the program at a random moment of it."""
        self.start(s, as_user)
        self.choose_home(s)
        s.raw(self.save_clicks(s) * 40)
        time.sleep(rng.uniform(0.0, 0.3))
        s.signal(signal.SIGKILL)
        s.wait_until(lambda: not s.alive(), WAIT, "the program killed")
        self.fresh_terminal(s)
        data = s.read("track.ini")
        self.assertTrue(readable_layout(data), "track.ini after a kill: %r" % data)

    def next_start_reads_the_layout(self, s, as_user):
        self.start(s, as_user)
        s.wait_for("Setup Filename", WAIT)
        self.assertNotIn(READ_ERROR, s.screen())
        self.choose_home(s)
        return s

    def test_read_only_directory_rewrite_holds_a_layout_after_each_of_its_steps(self):
        strace = shutil.which("strace")
        if not strace:
            self.skipTest("strace is not installed")
        logs = tempfile.mkdtemp(prefix="velorin-strace-")
        self.addCleanup(shutil.rmtree, logs, True)
        # strace holds the program for a while right after each system call that changes the
        # file; what the file holds then is what a kill at that moment leaves.
        for step in ("pwrite64", "ftruncate"):
            with self.subTest(held_after=step):
                s, as_user = self.prepare(directory_writable=False)
                log = os.path.join(logs, step + ".log")
                self.start(s, as_user, [strace, "-o", log, "-e", "trace=" + step,
                                        "-e", "inject=%s:delay_exit=3000000" % step])
                self.choose_home(s)
                s.raw(self.save_clicks(s))

                def held():
                    with open(log) as f:
                        return re.search(re.escape(step) + r"\(.*\) += \d+ \(DELAYED\)",
                                         f.read())
                s.wait_until(held, WAIT, "the save held after " + step)
                data = s.read("track.ini")
                self.assertTrue(readable_layout(data), "track.ini held: %r" % data)
                # The program itself reads it so.
                other, _ = self.prepare(directory_writable=True)
                with open(other.path("track.ini"), "wb") as f:
                    f.write(data)
                self.next_start_reads_the_layout(other, as_user)
                other.close()
                exit_code, _ = s.quit()
                self.assertEqual(exit_code, 0)
                s.close()

    def test_read_only_directory_kills_leave_a_layout_the_program_reads(self):
        s, as_user = self.prepare(directory_writable=False)
        rng = random.Random(os.environ.get("VELORIN_SAVE_SEED"))
        for n in range(KILLS):
            with self.subTest(kill=n):
                self.kill_during_saves(s, as_user, rng)
        self.next_start_reads_the_layout(s, as_user)
        # A kill between the rewrite and the cut leaves the old text's end after the new
        # layout (and kills that all came before a save leave the first file): the next whole
        # save writes the layout alone.
        expected = layout_bytes({1, 2}, {1: (1, 0), 2: (1, 20)})
        s.raw(self.save_clicks(s))
        s.wait_until(lambda: s.read("track.ini") == expected, WAIT, "a whole save")
        self.assertEqual(os.listdir(s.dir).count("track.ini"), 1)
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)

    def test_killed_saves_leave_a_layout_and_their_temporaries_go_at_the_next_save(self):
        s, as_user = self.prepare(directory_writable=True)
        rng = random.Random(os.environ.get("VELORIN_SAVE_SEED"))
        # Temporaries as killed saves leave them: of a pid no process can have (beyond the
        # system's largest), and one of a running process (this test's), which stays.
        with open("/proc/sys/kernel/pid_max") as f:
            dead = int(f.read()) + 1
        planted_dead = s.path(".track.ini.%d.0.0123abcd.tmp" % dead)
        planted_live = s.path(".track.ini.%d.0.0123abcd.tmp" % os.getpid())
        for name in (planted_dead, planted_live):
            with open(name, "w") as f:
                f.write("half a lay")
        for n in range(KILLS):
            with self.subTest(kill=n):
                self.kill_during_saves(s, as_user, rng)
        self.next_start_reads_the_layout(s, as_user)
        s.raw(self.save_clicks(s))
        s.wait_until(lambda: not os.path.exists(planted_dead), WAIT, "the next save")
        time.sleep(0.5)
        left = [n for n in os.listdir(s.dir) if TEMPORARY.match(n)]
        self.assertEqual(left, [os.path.basename(planted_live)])
        self.assertNotIn(WRITE_ERROR, s.screen())
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)


if __name__ == "__main__":
    unittest.main()
