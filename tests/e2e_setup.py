# SPDX-License-Identifier: GPL-3.0-or-later
"""velorin-setup as a new station uses it: from an empty directory to a saved setup, then
velorin-track on it, against the box simulator."""
import time
import unittest

from harness import SETUP, StationTest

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


if __name__ == "__main__":
    unittest.main()
