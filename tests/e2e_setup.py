# SPDX-License-Identifier: GPL-3.0-or-later
"""velorin-setup as a new station uses it: from an empty directory to a saved setup, then
velorin-track on it, against the box simulator."""
import os
import re
import time
import unittest

from harness import SETUP, TRACK, StationTest

# Centre of JN18eu: 48 deg 51' 15" N, 2 deg 22' 30" E.
LOCATOR = "JN18eu"
# The Moon stands high for the example station at this instant.
MOON_UP = "@2027-01-15 16:00:00"


class SetupEditor(StationTest):

    def type_into(self, s, caption, text, offset=17, nth=0):
        """Clicks the text box of the (nth) row whose caption is shown, clears it and types
        text."""
        places = [(line.find(caption) + 1, row)
                  for row, line in enumerate(s.screen().splitlines(), 1) if caption in line]
        self.assertGreater(len(places), nth, s.screen())
        x, y = places[nth]
        s.click(x + offset + 1, y)
        time.sleep(0.2)
        s.keys("End")
        s.keys(*(["BSpace"] * 12))
        s.literal(text)
        time.sleep(0.3)

    def make_station(self, s):
        s.start(program=SETUP)
        s.wait_for("Setup Filename")
        s.click_text("New     ", 1)
        s.wait_for("Name of the new setup file")
        s.literal("Station")
        s.keys("Enter")
        s.wait_for(" Station - Station.DAT ")
        self.type_into(s, "Call sign", "F6XYZ")
        self.type_into(s, "Location", "Paris " + LOCATOR)
        # The text stands whole in its box, not only its last characters.
        s.wait_regex(r"Location +Paris JN18eu +place name")
        self.type_into(s, "Locator", LOCATOR)
        # The locator filled the coordinates.
        s.wait_regex(r"Latitude +48 *\S 51 *' 15 *\" N")
        self.assertRegex(s.line_of("Longitude"), r"Longitude +2 *\S 22 *' 30 *\" E")
        self.type_into(s, "COM port", "1")
        s.wait_for("The tracker accepts this setup")
        # BCD sensors on both axes.
        s.keys("F3")
        s.wait_for(" Elevation")
        for axis in range(2):
            self.type_into(s, "│ Format", "BCD", offset=19, nth=axis)
        s.wait_for("The tracker accepts this setup")
        s.keys("C-s")
        s.wait_for("Saved: Station.DAT.")
        s.keys("Enter")
        s.wait_for("Saved: Station.DAT.", absent=True)
        s.keys("C-q")
        code, flags = s.wait_exit()
        self.assertEqual(code, 0)
        self.assertTerminalRestored(flags)

    def test_new_station_from_a_locator_then_tracking(self):
        s = self.station(with_examples=False, track_ini=False)
        self.make_station(s)
        text = s.read("Station.DAT")
        for line in (b'"Callsign","F6XYZ"\r\n', b'"Location","Paris JN18eu"\r\n',
                     b'"Latitude degrees",48\r\n', b'"Latitude minutes",51\r\n',
                     b'"Latitude seconds",15\r\n', b'"Latitude N/S","N"\r\n',
                     b'"Longitude minutes",22\r\n', b'"COM Port",1\r\n',
                     b'"Azimuth format","BCD"\r\n', b'"Elevation format","BCD"\r\n'):
            self.assertIn(line, text)
        self.assertEqual(text.count(b"\r\n"), 30)
        self.assertNotIn(b"\n", text.replace(b"\r\n", b""))
        # Nothing else was made: no correction file, no temporary left behind.
        self.assertEqual(sorted(n for n in __import__("os").listdir(s.dir)
                                if n.endswith((".DAT", ".tcv", ".tmp"))), ["Station.DAT"])

        # The tracker lists it, shows the typed values and tracks on BCD sensors.
        s.write_layout(shown={1, 2, 3})
        s.start_boxsim("--az-format", "BCD", "--el-format", "BCD")
        s.start(faketime=MOON_UP)
        s.wait_for("Setup Filename", 15)
        s.wait_regex(r"│ Station\.DAT +│")
        x, y = s.find("│ Station.DAT")
        s.click(x + 2, y)
        time.sleep(0.3)
        s.click_text("O.K", 1)
        s.wait_for("Setup Filename", absent=True)
        s.wait_for(" / Paris JN18eu")  # the title, partly under the windows
        s.wait_until(lambda: len(s.commands()) > 20, 15, "passes on the interface")

        s.click_text("Parameters", 1)
        s.wait_for("General setup")
        s.click_text("General setup", 1)
        s.wait_for("Use VelorinSetup")
        screen = s.screen()
        self.assertIn("- Callsign  : F6XYZ", screen)
        self.assertIn("- Latitude  : 48.8541666666666", screen)  # 48 51 15 N
        self.assertIn("- Longitude : 2.375", screen)
        self.assertIn("- COM Port  : 1", screen)
        s.escape()
        s.wait_for("Use VelorinSetup", absent=True)
        s.click_text("Parameters", 1)
        s.wait_for("Tracking setup")
        s.click_text("Tracking setup", 1)
        s.wait_for("- Format  :  Elevation = BCD  Azimuth = BCD")
        s.escape()
        code, flags = s.quit()
        self.assertEqual(code, 0)


# Tab presses from the call sign to the COM port: the location, the locator, the four
# items of each coordinate, the height, the clock, the frequency, the COM port.
TABS_FROM_CALL_SIGN_TO_COM_PORT = 14


class SetupFromTheKeyboard(StationTest):
    """velorin-setup driven with the keys alone: the fields have the focus they should, Tab
    walks the page, the status says one thing, and the boxes default to the safe answer."""

    def start_on(self, s, *args):
        s.start(program=SETUP, args=args)
        s.wait_for(" Station - ")

    def box_colours(self, s, caption, offset=17):
        """Foreground and background of the first cell of the text box on caption's row."""
        for row in s.cells():
            line = "".join(c for c, _, _ in row)
            col = line.find(caption)
            if col >= 0:
                return row[col + offset][1:]
        raise AssertionError("%r not on the screen:\n%s" % (caption, s.screen()))

    def status_rows(self, s, count):
        """The page's status area: its last `count` rows above the bottom frame (2 on the
        Station page, 3 on the Antenna page)."""
        rows = s.rows()
        self.assertTrue(rows[24].startswith("└"), s.screen())
        return [r[1:-1].strip() for r in rows[24 - count:24]]

    def test_a_new_station_typed_with_the_keys_alone(self):
        s = self.station(with_examples=False, track_ini=False)
        s.start(program=SETUP)
        s.wait_for("Setup Filename")
        # The empty list, then New.
        s.keys("Tab", "Enter")
        s.wait_for("Name of the new setup file")
        s.literal("Station")
        s.keys("Enter")
        s.wait_for(" Station - Station.DAT ")
        # An empty field stands out from the page; the one with the focus has its own colours.
        page = s.colours_of("Call sign")[1]
        location = self.box_colours(s, "Location")
        self.assertNotEqual(location[1], page, "an empty, unfocused box looks like the page")
        self.assertNotIn(self.box_colours(s, "Call sign"), (location, (None, page)))
        # Typing goes to the call sign at once; Tab goes on across the frames.
        s.literal("F6XYZ")
        s.keys("Tab")
        s.literal("Paris")
        s.keys("Tab", "End", *["BSpace"] * 6)
        s.literal("JN18eu")
        s.wait_regex(r"Latitude +48 *\S 51 *' 15 *\" N")
        s.keys(*["Tab"] * (TABS_FROM_CALL_SIGN_TO_COM_PORT - 2))
        s.keys("End", "BSpace")
        s.literal("1")
        s.wait_for("The tracker accepts this setup")
        # Past the last field Tab comes back to the first, Shift+Tab the other way.
        s.keys("Tab")
        s.literal("/EME")
        s.keys("BTab", "BTab")
        s.literal("0")
        s.wait_regex(r"Frequency +1440 ")
        # Left moves in the field and Up stays in it: the digit goes before the last one.
        s.keys("Left", "Up")
        s.literal("3")
        s.wait_regex(r"Frequency +14430 ")
        s.keys("C-s")
        s.wait_for("Saved: Station.DAT.")
        s.keys("Enter")
        s.wait_for("Saved: Station.DAT.", absent=True)
        s.keys("C-q")
        code, _ = s.wait_exit()
        self.assertEqual(code, 0)
        text = s.read("Station.DAT")
        for line in (b'"Callsign","F6XYZ/EME"\r\n', b'"Location","Paris"\r\n',
                     b'"Latitude degrees",48\r\n', b'"Frequency (MHz)",14430\r\n',
                     b'"COM Port",1\r\n'):
            self.assertIn(line, text)

    def test_the_first_field_has_the_focus_after_a_start_with_a_file_and_after_open(self):
        s = self.station()
        self.start_on(s, "Home.dat")
        s.literal("X")
        s.wait_regex(r"Call sign +F6XYZX ")
        # Another page: its own first field.
        s.keys("F3")
        s.wait_for(" Antenna - Home.dat *")
        s.keys("End")
        s.literal("5")
        s.wait_regex(r"Start hysteresis +\S*5 ")
        # Open another file: its first field again, not where the focus was.
        s.keys("F2")
        s.wait_for(" Station - Home.dat *")
        s.keys("Tab", "Tab", "Tab")
        s.keys("C-o")
        s.wait_for("Go on without saving them?")
        s.click_text("Yes", 1)
        s.wait_for("Setup Filename")
        s.keys("Down", "Enter")
        s.wait_regex(r"Station - Interface\.DAT *\n")
        s.literal("Y")
        s.wait_regex(r"Call sign +F6XYZY ")

    def test_the_status_area_says_one_thing(self):
        s = self.station()
        self.start_on(s, "Home.dat")
        s.wait_for("The tracker accepts this setup")
        s.keys("BTab", "BTab")  # the frequency
        s.literal("x")
        s.wait_for("Correct the marked fields")
        self.assertEqual(self.status_rows(s, 2)[0],
                         "◄ Frequency: must be a whole number, digits only")
        s.keys("BSpace")
        s.wait_for("Correct the marked fields", absent=True)
        self.assertEqual(self.status_rows(s, 2), [
            "The tracker accepts this setup: File > Save (Ctrl+S) writes Home.dat.", ""])
        # More refusals than rows: the summary still stands, last.
        s.keys("Tab")
        s.keys("End", "BSpace")
        s.literal("1")
        s.wait_for("The tracker accepts this setup")
        s.keys("F3")
        s.wait_for(" Antenna - Home.dat *")
        for _ in range(4):
            s.literal("x")
            s.keys("Tab")
        s.wait_for("(and 2 more)")
        self.assertEqual(self.status_rows(s, 3), [
            "◄ Azimuth stop hysteresis: must be a number such as 2, -0.5 or 1E+3",
            "◄ Azimuth start hysteresis: must be a number such as 2, -0.5... (and 2 more)",
            "Correct the marked fields: nothing can be saved before."])

    def test_new_refuses_the_name_of_a_file_in_another_case(self):
        s = self.station()
        s.start(program=SETUP)
        s.wait_regex(r"│ Home\.dat +│")
        s.click_text("New     ", 1)
        s.wait_for("Name of the new setup file")
        s.literal("Home")
        s.keys("Enter")
        s.wait_for("Home.dat already exists: open it with File > Open, or choose another name.")
        s.wait_for("(Home.DAT differs from it only in letter case.)")
        s.keys("Enter")
        s.wait_for("Setup Filename")
        self.assertEqual(sorted(n for n in os.listdir(s.dir) if n.lower().startswith("home")),
                         ["Home.dat"])

    def test_quit_with_changes_keeps_editing_on_enter(self):
        s = self.station()
        before = s.read("Home.dat")
        self.start_on(s, "Home.dat")
        s.literal("X")
        s.wait_for(" Station - Home.dat *")
        s.keys("C-q")
        s.wait_for("Quit without saving them?")
        time.sleep(0.3)
        s.keys("Enter")
        s.wait_for("Quit without saving them?", absent=True)
        self.assertTrue(s.alive())
        s.literal("Y")
        s.wait_regex(r"Call sign +F6XYZXY ")
        s.keys("C-q")
        s.wait_for("Quit without saving them?")
        s.click_text("Yes", 1)
        code, flags = s.wait_exit()
        self.assertEqual(code, 0)
        self.assertTerminalRestored(flags)
        self.assertEqual(s.read("Home.dat"), before)


class Readme(unittest.TestCase):
    """The README's commands work after scripts/run-demo.sh."""

    ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")

    def read(self, name):
        with open(os.path.join(self.ROOT, name)) as f:
            return f.read()

    def test_the_demo_builds_every_program_the_readme_names_where_it_says(self):
        readme = self.read("README.md")
        script = self.read("scripts/run-demo.sh")
        built = set(re.search(r"--target((?:[ \\\n]+[\w-]+)+)", script).group(1).split()) - {"\\"}
        named = set(re.findall(r"\b(velorin-[a-z]+)\b", readme))
        self.assertTrue(named, "no program named in the README")
        self.assertEqual(named - built, set(), "named in the README, not built by run-demo.sh")
        # Each path the README gives is where the build puts the program.
        if TRACK:
            build = os.path.dirname(TRACK)
            for path in set(re.findall(r"out/release/([\w/]*velorin-[a-z]+)\b", readme)):
                self.assertTrue(os.path.exists(os.path.join(build, path)), path)


if __name__ == "__main__":
    unittest.main()
