# SPDX-License-Identifier: GPL-3.0-or-later
"""Files, bytes and signals from outside against the real program and the box simulator: a
planted link at the layout save, a read-only station directory, control characters in station
texts, FIFOs and endless devices as station files, stray bytes from the box, the port error,
termination signals and the exit status."""
import fcntl
import os
import re
import signal
import struct
import subprocess
import time
import unittest

from harness import TRACK_FAULTS, StationTest

MOON_UP = "@2027-01-15 16:00:00"
PLACES = {1: (1, 0), 2: (1, 20), 3: (8, 0)}
SENSORS = ("--az-format", "BIN", "--az-range", 360, "--az-offset", 0,
           "--el-format", "BIN", "--el-range", 360, "--el-offset", 0)
SLOW = ("--az-speed", 1, "--el-speed", 1)
READ_ERROR = "Read Error : Track.ini was not read !"
WRITE_ERROR = "Write Error : Track.ini was not saved !"

# The immutable attribute (linux/fs.h): stops even root from adding to a directory.
FS_IOC_GETFLAGS = 0x80086601
FS_IOC_SETFLAGS = 0x40086602
FS_IMMUTABLE_FL = 0x10


class ReadOnly:
    """A directory that takes no new entry while its files stay writable: by its mode for an
    ordinary user, by the immutable attribute for root. `done` is False when neither works."""

    def __init__(self, path):
        self.path, self.fd, self.done = path, None, False

    def __enter__(self):
        if os.geteuid() != 0:
            os.chmod(self.path, 0o555)
            self.done = True
            return self
        try:
            self.fd = os.open(self.path, os.O_RDONLY | os.O_DIRECTORY)
            flags = struct.unpack("l", fcntl.ioctl(self.fd, FS_IOC_GETFLAGS, b"\0" * 8))[0]
            fcntl.ioctl(self.fd, FS_IOC_SETFLAGS, struct.pack("l", flags | FS_IMMUTABLE_FL))
            self.done = True
        except OSError:
            pass
        return self

    def __exit__(self, *exc):
        if self.fd is not None:
            try:
                flags = struct.unpack("l", fcntl.ioctl(self.fd, FS_IOC_GETFLAGS, b"\0" * 8))[0]
                fcntl.ioctl(self.fd, FS_IOC_SETFLAGS,
                            struct.pack("l", flags & ~FS_IMMUTABLE_FL))
            except OSError:
                pass
            os.close(self.fd)
        elif self.done:
            os.chmod(self.path, 0o755)


class HardeningTest(StationTest):

    def save_layout(self, s):
        s.keys("M-w")
        s.wait_for("Save (Track.ini)")
        s.click_text("Save (Track.ini)", 1)
        s.wait_for("Save (Track.ini)", absent=True)
        time.sleep(0.5)

    def ok(self, s, text):
        s.wait_for(text)
        s.click_text("OK ", 1)
        s.wait_for(text, absent=True)

    def interface_station(self, *box_args, shown=(1, 2, 3), **start):
        s = self.station(shown=shown, places=PLACES)
        s.start_boxsim(*(SENSORS + box_args))
        s.start(faketime=MOON_UP, **start)
        s.choose("Interface.DAT")
        s.wait_for(" -         Antenna ")
        s.wait_until(lambda: len(s.commands()) > 50, 10, "passes on the interface")
        return s

    def antenna_shown(self, s):
        m = re.search(r"│ +(-?\d+\.\d\d) +│ │ +(-?\d+\.\d\d) +│", s.rows()[11])
        return (float(m.group(1)), float(m.group(2))) if m else None


class LayoutFile(HardeningTest):

    def replace_in(self, s, name, old, new):
        s.write_layout(shown={1})
        data = s.read(name)
        self.assertIn(old, data)
        with open(s.path(name), "wb") as f:
            f.write(data.replace(old, new, 1))

    def test_save_removes_a_planted_link_and_writes_a_plain_file(self):
        s = self.station(shown=(1, 2), places=PLACES)
        victim = os.path.join(s.dir, "elsewhere")
        os.mkdir(victim)
        with open(os.path.join(victim, "precious"), "w") as f:
            f.write("precious")
        os.symlink(os.path.join(victim, "precious"), s.path("track.ini.tmp"))
        s.start_home()
        s.wait_for(" -     UTC")
        self.save_layout(s)
        self.assertNotIn(WRITE_ERROR, s.screen())
        with open(os.path.join(victim, "precious")) as f:
            self.assertEqual(f.read(), "precious")
        self.assertFalse(os.path.islink(s.path("track.ini")))
        self.assertTrue(s.read("track.ini").startswith(b"UTC:Active-Top-Left\r\n-1 \r\n"))
        self.assertEqual(os.stat(s.path("track.ini")).st_mode & 0o777, 0o644)
        self.assertEqual(sorted(n for n in os.listdir(s.dir) if n.startswith("track.ini")),
                         ["track.ini"])
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)

    def test_read_only_directory_writes_track_ini_in_place_and_a_linked_one_s_target(self):
        s = self.station(shown=(1, 2), places=PLACES)
        s.start_home()
        s.wait_for(" -     UTC")
        with open(s.path("track.ini"), "ab") as f:
            f.write(b"x" * 400)
        with ReadOnly(s.dir) as ro:
            if not ro.done:
                self.skipTest("this file system cannot make a directory read-only")
            self.save_layout(s)
            self.assertNotIn(WRITE_ERROR, s.screen())
            self.assertNotIn(b"x", s.read("track.ini"))
        # A linked track.ini in a read-only directory: the link stays, the file it leads to
        # is rewritten in place.
        os.remove(s.path("track.ini"))
        with open(s.path("target"), "w") as f:
            f.write("target")
        os.symlink(s.path("target"), s.path("track.ini"))
        with ReadOnly(s.dir):
            self.save_layout(s)
            self.assertNotIn(WRITE_ERROR, s.screen())
        self.assertTrue(os.path.islink(s.path("track.ini")))
        self.assertTrue(s.read("target").startswith(b"UTC:Active-Top-Left\r\n-1 \r\n"))
        # A link to a device: refused, the link kept.
        os.remove(s.path("track.ini"))
        os.symlink("/dev/null", s.path("track.ini"))
        s.keys("M-w")
        s.wait_for("Save (Track.ini)")
        s.click_text("Save (Track.ini)", 1)
        self.ok(s, WRITE_ERROR)
        self.assertEqual(os.readlink(s.path("track.ini")), "/dev/null")
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)

    def test_save_keeps_a_linked_track_ini_and_replaces_the_file_it_leads_to(self):
        s = self.station(shown=(1, 2), places=PLACES)
        shared = os.path.join(s.dir, "shared")
        os.mkdir(shared)
        os.rename(s.path("track.ini"), os.path.join(shared, "layout.ini"))
        os.symlink(os.path.join("shared", "layout.ini"), s.path("track.ini"))
        s.start_home()
        s.wait_for(" -     UTC")
        s.keys("M-w")
        s.wait_for("Save (Track.ini)")
        s.click_text("U.T.C", 1)
        s.wait_for(" -     UTC", absent=True)
        self.save_layout(s)
        self.assertNotIn(WRITE_ERROR, s.screen())
        self.assertEqual(os.readlink(s.path("track.ini")), os.path.join("shared", "layout.ini"))
        with open(os.path.join(shared, "layout.ini"), "rb") as f:
            self.assertTrue(f.read().startswith(b"UTC:Active-Top-Left\r\n 0 \r\n"))
        self.assertEqual(os.listdir(shared), ["layout.ini"])
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)

    def test_unreadable_number_and_fifo_are_the_layouts_read_error(self):
        for name, prepare in (
                ("abc as a Top", lambda s: self.replace_in(s, "track.ini", b"\r\n 1 \r\n",
                                                           b"\r\nabc\r\n")),
                ("a FIFO nobody writes to", lambda s: os.mkfifo(s.path("track.ini")))):
            with self.subTest(name):
                s = self.station(track_ini=False)
                prepare(s)
                s.start()
                self.ok(s, READ_ERROR)
                s.wait_chooser()
                self.assertTrue(s.alive())
                s.close()


class StationFiles(HardeningTest):

    def test_fifos_and_endless_devices_as_station_files_neither_block_nor_grow(self):
        s = self.station(shown=(1, 2, 5), places={1: (1, 0), 2: (1, 20), 5: (8, 0)})
        os.mkfifo(s.path("Home.tcv"))
        os.remove(s.path("dxccpref.dbr"))
        os.symlink("/dev/zero", s.path("dxccpref.dbr"))
        s.start_home()
        # The correction FIFO is refused at once: the windows come, without "(+tcv)".
        s.wait_regex(r"│    \d\d:\d\d:\d\d    │")
        s.wait_for("Station <=> DX")
        s.click_text("DXCC", 1)
        s.wait_for("Enter the DXXC prefix !")
        s.literal("w")
        s.keys("Enter")
        self.ok(s, "DXCC DataBase was not read !")
        with open("/proc/%d/status" % s.pid) as f:
            rss_kb = int(re.search(r"VmRSS:\s+(\d+)", f.read()).group(1))
        self.assertLess(rss_kb, 200000)
        s.wait_until(lambda: "Enter the DXXC prefix !" not in s.screen(), 5, "no box left")
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)

    def test_control_characters_in_station_texts_are_shown_not_obeyed(self):
        s = self.station(shown=(1, 2), places=PLACES)
        s.set_setup_item("Home.dat", "Callsign", '"F6\x1b]2;owned\x07XY"')
        s.set_setup_item("Home.dat", "Location", '"Paris\x1b[2J"')
        s.start_home()
        # The main window's title: "... F6␛]2;owned␇XY / Paris␛[2J", cut at its left end.
        screen = s.wait_for("\u2407XY / Paris\u241b[2J")
        self.assertIn(" -     UTC", screen, "the screen was not cleared")
        title = subprocess.run(s.tmux + ["display-message", "-p", "-t", s.session,
                                         "#{pane_title}"], capture_output=True, text=True)
        self.assertNotIn("owned", title.stdout)
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)


class StrayBytes(HardeningTest):

    def test_stray_bytes_from_the_box_leave_the_readings_right(self):
        # At the box's own line speed (paced): one stray byte after every 7th answer, and
        # after every 40th.
        for every in (7, 40):
            with self.subTest(every=every):
                s = self.interface_station("--az", 100, "--el", 10, "--stray-every", every)
                wrong = []
                for _ in range(25):
                    time.sleep(0.2)
                    shown = self.antenna_shown(s)
                    if shown != (100.0, 10.0):
                        wrong.append(shown)
                self.assertNotIn("End Stop", s.screen())
                # A reading may lag one pass; a wrong one would be seen again and again.
                self.assertLessEqual(len(wrong), 1, wrong)
                exit_code, _ = s.quit()
                self.assertEqual(exit_code, 0)
                s.close()


class Ending(HardeningTest):

    def start_az_drive(self, s):
        s.keys("F1")
        for title, text in (("AZIMUTH", "200"), ("ELEVATION", None)):
            s.wait_for(title)
            if text:
                s.keys(*["BSpace"] * 8)
                s.literal(text)
            s.keys("Enter")
            s.wait_for(title, absent=True)
        s.wait_until(lambda: s.state().get("azimuth_motor") == "cw", 10, "azimuth running")

    def test_every_terminating_signal_stops_the_drives_and_restores_the_terminal(self):
        for sig in (signal.SIGQUIT, signal.SIGUSR1, signal.SIGALRM):
            with self.subTest(sig.name):
                s = self.interface_station("--az", 140, "--el", 45, *SLOW)
                self.start_az_drive(s)
                s.signal(sig)
                exit_code, flags = s.wait_exit()
                self.assertEqual(exit_code, 128 + sig)
                self.assertTerminalRestored(flags)
                self.assertEqual(s.state().get("azimuth_motor"), "stop")
                self.assertEqual(s.commands()[-1], 0)
                s.close()

    def test_a_program_fault_stops_the_drives_and_restores_the_terminal(self):
        # A fault leaves no loop to run the shutdown: the stop bytes go out from the handler.
        for sig in (signal.SIGSEGV, signal.SIGABRT, signal.SIGFPE):
            with self.subTest(sig.name):
                s = self.interface_station("--az", 140, "--el", 45, *SLOW)
                self.start_az_drive(s)
                s.signal(sig)
                exit_code, flags = s.wait_exit()
                self.assertNotEqual(exit_code, 0)
                self.assertTerminalRestored(flags)
                s.wait_until(lambda: s.state().get("azimuth_motor") == "stop", 5,
                             "azimuth drive stopped")
                # The simulator logs the elevation's stop byte a moment after the azimuth's.
                for _ in range(50):
                    if s.commands()[-2:] == [0, 16]:
                        break
                    time.sleep(0.1)
                self.assertEqual(s.commands()[-2:], [0, 16])
                s.close()

    def test_a_fault_in_a_handler_stops_the_drives_and_ends_with_its_message(self):
        if not TRACK_FAULTS:
            self.skipTest("VELORIN_TRACK_FAULTS is not set")
        # F5's handler looks up a name the forms do not hold.
        s = self.interface_station("--az", 140, "--el", 45, *SLOW, program=TRACK_FAULTS,
                                   env={"VELORIN_FAULT_ITEM": "MenuControl 3"})
        self.start_az_drive(s)
        s.keys("F5")
        exit_code, flags = s.wait_exit()
        self.assertEqual(exit_code, 1)
        self.assertTerminalRestored(flags)
        self.assertIn("velorin-track: no menu item NoSuchMenu(0)", s.screen())
        self.assertEqual(s.state().get("azimuth_motor"), "stop")
        self.assertEqual(s.commands()[-1], 0)

    def test_sigpipe_is_ignored(self):
        s = self.interface_station("--az", 140, "--el", 45, *SLOW)
        s.signal(signal.SIGPIPE)
        count = len(s.commands())
        s.wait_until(lambda: len(s.commands()) > count + 50, 10, "passes going on")
        self.assertTrue(s.alive())
        exit_code, flags = s.quit()
        self.assertEqual(exit_code, 0)
        self.assertTerminalRestored(flags)

    def test_port_error_stops_the_drive_before_its_box_and_exits_non_zero(self):
        s = self.station(shown=(1, 2, 3), places=PLACES)
        s.start_boxsim(*(SENSORS + ("--az", 140, "--el", 45, "--stop-after", 3000) + SLOW))
        s.start(faketime=MOON_UP)
        s.choose("Interface.DAT")
        self.start_az_drive(s)
        s.wait_for("Communication Port Error", 30)
        # While the box waits for OK, the stop has already gone out.
        unanswered = [c for _, c, answer in s.log() if answer is None]
        self.assertIn(0, unanswered, s.log()[-8:])
        time.sleep(1)
        self.assertIn("Communication Port Error", s.screen())
        s.click_text("OK ", 1)
        exit_code, flags = s.wait_exit(30)
        self.assertEqual(exit_code, 1)
        self.assertTerminalRestored(flags)


if __name__ == "__main__":
    unittest.main()
