# SPDX-License-Identifier: GPL-3.0-or-later
"""Who owns the antenna's port: a second velorin-track on a port in use, a second simulator or
bridge on a live link, a link of the user's at the link path, and the link a killed tool left."""
import os
import signal
import subprocess
import time
import unittest

from harness import BOXSIM, BRIDGE, ROTCTLD, StationTest

MOON_UP = "@2027-01-15 16:00:00"
PLACES = {1: (1, 0), 2: (1, 20), 3: (8, 0)}
SENSORS = ("--az-format", "BIN", "--az-range", 360, "--az-offset", 0,
           "--el-format", "BIN", "--el-range", 360, "--el-offset", 0)
# A tool's start or refusal; it takes well under a second.
TOOL_START_S = 15


def descriptors_on(pid, path):
    """How many of process pid's descriptors are open on path."""
    count = 0
    fds = "/proc/%d/fd" % pid
    for fd in os.listdir(fds):
        try:
            if os.readlink(os.path.join(fds, fd)) == path:
                count += 1
        except OSError:
            pass
    return count


def ptys_of(pid):
    """The slaves of the pseudo-terminals whose masters process pid holds."""
    ptys = set()
    fdinfo = "/proc/%d/fdinfo" % pid
    for fd in os.listdir(fdinfo):
        try:
            with open(os.path.join(fdinfo, fd)) as f:
                for line in f:
                    if line.startswith("tty-index:"):
                        ptys.add("/dev/pts/%d" % int(line.split()[1]))
        except (OSError, ValueError):
            pass
    return ptys


def link_of(s):
    try:
        return os.readlink(s.path("COM1"))
    except OSError:
        return None


class PortTest(StationTest):

    def tool(self, s, kind, *args):
        """The command line of the simulator or the bridge on the station's COM1 (the bridge
        against a rotctld of the station's own)."""
        if kind == "boxsim":
            return [BOXSIM, "--link", "COM1", "--log", "boxsim.log", "--state",
                    "boxsim.state"] + [str(a) for a in args]
        if not (BRIDGE and ROTCTLD):
            self.skipTest("needs velorin-bridge and rotctld")
        if not s.daemons:
            s.start_daemon("rotctld")
        return [BRIDGE, "--link", "COM1", "--log", "bridge.log", "--setup", "Interface.DAT",
                "--rotctld", s.daemons[0].address] + [str(a) for a in args]

    def start_tool(self, s, kind, *args):
        """The simulator or the bridge serving COM1, as the station's own (ended with it),
        once COM1 links to its pty: a link already there may have looked like it at once."""
        if kind == "boxsim":
            s.start_boxsim(*(SENSORS + args))
            tool = s.sim
        else:
            self.tool(s, kind)
            tool = s.start_bridge("--setup", "Interface.DAT", "--rotctld",
                                  s.daemons[0].address, *args)
        s.wait_until(lambda: link_of(s) in ptys_of(tool.pid) or tool.poll() is not None,
                     TOOL_START_S, "COM1 linked to the pty of velorin-" + kind)
        self.assertIsNone(tool.poll(), "velorin-%s ended" % kind)
        return tool

    def run_refused(self, s, kind, *args):
        """Runs a tool that is to refuse at once: its exit status and stderr lines."""
        try:
            done = subprocess.run(self.tool(s, kind, *args), cwd=s.dir, capture_output=True,
                                  text=True, timeout=TOOL_START_S)
        except subprocess.TimeoutExpired:
            self.fail("velorin-%s started on COM1 instead of refusing" % kind)
        return done.returncode, done.stderr.splitlines()

    def assert_reachable(self, s, commands=None):
        """velorin-track runs its passes through COM1, counted in the given log (the
        simulator's commands by default), and ends cleanly."""
        commands = commands or s.commands
        s.start(faketime=MOON_UP)
        s.choose("Interface.DAT")
        s.wait_for(" -         Antenna ")
        before = len(commands())
        s.wait_until(lambda: len(commands()) > before + 50, 15, "passes through COM1")
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)


class SecondProgram(PortTest):

    def test_a_second_program_gets_the_port_in_use_box_and_drives_nothing(self):
        s = self.station(shown=(1, 2, 3), places=PLACES)
        s.start_boxsim(*SENSORS)
        pty = os.readlink(s.path("COM1"))
        s.start(faketime=MOON_UP)
        s.choose("Interface.DAT")
        s.wait_for(" -         Antenna ")
        s.wait_until(lambda: len(s.commands()) > 50, 10, "the first program's passes")
        first = s.pid

        other = s.companion()
        self.addCleanup(other.close)
        other.start(faketime=MOON_UP)
        other.choose("Interface.DAT")
        screen = other.wait_for("COM1: port in use by another program")
        self.assertIn("Serial port in use", screen)
        self.assertEqual(descriptors_on(other.pid, pty), 0, "the second program has the port")

        # The first goes on alone; once it has quit, the line is silent although the second is
        # still up behind its box.
        count = len(s.commands())
        s.wait_until(lambda: len(s.commands()) > count + 50, 10, "the first program's passes")
        self.assertNotIn("Communication Port Error", s.screen())
        self.assertEqual(s.pid, first)
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)
        quiet = len(s.commands())
        time.sleep(1)
        self.assertEqual(len(s.commands()), quiet)
        self.assertTrue(other.alive())
        other.click_text("OK ", 1)
        exit_code, flags = other.wait_exit()
        self.assertEqual(exit_code, 1)
        self.assertTerminalRestored(flags)
        self.assertEqual(len(s.commands()), quiet, "the second program sent commands")


class LiveLink(PortTest):

    def test_a_second_tool_on_a_live_link_exits_2_and_the_first_stays_reachable(self):
        cases = (("boxsim", "boxsim"), ("boxsim", "bridge"), ("bridge", "boxsim"),
                 ("bridge", "bridge"))
        for first, second in cases:
            with self.subTest(first=first, second=second):
                s = self.station(shown=(1, 2, 3), places=PLACES)
                serving = self.start_tool(s, first)
                pty = os.readlink(s.path("COM1"))
                log = "boxsim.log" if first == "boxsim" else "bridge.log"
                logged = s.read(log)

                status, lines = self.run_refused(s, second)
                self.assertEqual(status, 2)
                self.assertEqual(len(lines), 1, lines)
                self.assertRegex(lines[0], r"^velorin-%s: COM1 is in use by velorin-%s "
                                           r"\(pid %d\)$" % (second, first, serving.pid))
                self.assertEqual(os.readlink(s.path("COM1")), pty)
                self.assertTrue(s.read(log).startswith(logged), "the first's log was cut")
                self.assertIsNone(serving.poll())
                self.assert_reachable(s, s.commands if first == "boxsim" else
                                      s.bridge_commands)
                s.close()


class UsersLink(PortTest):

    def test_a_link_of_the_users_is_kept_and_replaced_only_when_forced(self):
        for kind in ("boxsim", "bridge"):
            for target in ("/dev/ttyUSB0", "/dev/null"):
                with self.subTest(kind=kind, target=target):
                    s = self.station(shown=(1, 2, 3), places=PLACES)
                    os.symlink(target, s.path("COM1"))
                    status, lines = self.run_refused(s, kind)
                    self.assertEqual(status, 2)
                    self.assertEqual(lines, [
                        "velorin-%s: COM1 is a link to %s that no bridge or simulator made: "
                        "kept (--force-link replaces it)" % (kind, target)])
                    self.assertEqual(os.readlink(s.path("COM1")), target)
                    self.assertEqual(sorted(n for n in os.listdir(s.dir) if "COM1" in n),
                                     ["COM1"])

                    # Forced, the tool takes the path and at its end leaves it empty.
                    tool = self.start_tool(s, kind, "--force-link")
                    self.assertTrue(os.readlink(s.path("COM1")).startswith("/dev/pts/"))
                    tool.terminate()
                    tool.wait(TOOL_START_S)
                    self.assertFalse(os.path.lexists(s.path("COM1")))
                    s.close()

    def test_a_file_at_the_link_path_is_never_replaced(self):
        s = self.station(shown=(1, 2, 3), places=PLACES)
        with open(s.path("COM1"), "w") as f:
            f.write("notes\n")
        for args in ((), ("--force-link",)):
            with self.subTest(args=args):
                status, lines = self.run_refused(s, "boxsim", *args)
                self.assertEqual(status, 2)
                self.assertEqual(lines, ["velorin-boxsim: COM1 exists and is not a symbolic "
                                         "link: kept"])
                self.assertEqual(s.read("COM1", "r"), "notes\n")


class KilledTool(PortTest):

    def test_the_link_a_killed_tool_left_is_cleaned_at_the_next_start(self):
        for kind in ("boxsim", "bridge"):
            with self.subTest(kind=kind):
                s = self.station(shown=(1, 2, 3), places=PLACES)
                tool = self.start_tool(s, kind)
                left = os.readlink(s.path("COM1"))
                tool.send_signal(signal.SIGKILL)
                tool.wait(TOOL_START_S)
                self.assertEqual(os.readlink(s.path("COM1")), left, "the link a kill leaves")

                # The new pty may well have the number of the old.
                tool = self.start_tool(s, kind)
                self.assert_reachable(s, s.commands if kind == "boxsim" else
                                      s.bridge_commands)
                tool.terminate()
                tool.wait(TOOL_START_S)
                self.assertEqual(sorted(n for n in os.listdir(s.dir) if "COM1" in n), [])
                s.close()


if __name__ == "__main__":
    unittest.main()
