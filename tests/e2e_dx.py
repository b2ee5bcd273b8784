# SPDX-License-Identifier: GPL-3.0-or-later
"""The DXCC button of the common window: prefix lookup and the DX values."""
import json
import os
import re
import subprocess
import time
import unittest

from harness import StationTest

EPHEM = os.environ.get("VELORIN_EPHEM", "")

# The Moon is up both at the example station and at the "W" entry (37 36 N, 91 52 W) here.
BOTH_SEE_MOON = "@2027-01-15 22:00:00"
# The Moon is up both at the example station and in Japan here.
BOTH_SEE_MOON_IN_JAPAN = "@2027-01-16 14:00:00"
PLACES = {1: (1, 0), 2: (1, 20), 5: (8, 0)}
PROMPT = "Enter the DXXC prefix !"
# velorin-ephem for the station and W at 22:00:00; the lookup runs a few seconds later.
EXPECTED = {"Azim": (123.68, 0.1), "Elev": (54.77, 0.1), "Doppler": (8, 3), "Polar": (84.8, 0.3),
            "Dist": (7235, 0)}
# The window's labels and the captions velorin-ephem prints for them.
CAPTIONS = {"Azim": "AffAzimDX", "Elev": "AffElevDX", "Doppler": "AffDopplerDX",
            "Polar": "AffPolarDX", "Dist": "AffDistance"}


class Dxcc(StationTest):

    def common_values(self, s):
        return s.dx_values()

    def utc_time(self, s):
        """The time of the UTC window, at the top left."""
        m = re.search(r"│ +(\d\d:\d\d:\d\d) +│", s.rows()[4])
        self.assertTrue(m, s.screen())
        return m.group(1)

    def test_prefix_fills_the_title_and_the_five_values(self):
        s = self.station(shown=(1, 2, 5), places=PLACES)
        s.start(faketime=BOTH_SEE_MOON)
        s.choose_home()
        s.wait_for("Station <=> DX")
        self.assertEqual(self.common_values(s), {k: "" for k in EXPECTED})
        s.click_text("DXCC", 1)
        s.wait_for(PROMPT)
        s.literal("w")
        s.keys("Enter")
        s.wait_for(" - DX: United States of A… ▼")
        s.wait_for(PROMPT, absent=True)
        time.sleep(0.3)
        # A six-character value stands apart from its label.
        s.wait_regex(r"Azim \d{3}\.\d\d │")
        self.assertRegex(s.rows()[11], r"^│     W    ")
        values = self.common_values(s)
        for label, (value, tolerance) in EXPECTED.items():
            with self.subTest(label=label):
                self.assertRegex(values[label], r"^-?\d+(\.\d\d?)?$")
                self.assertAlmostEqual(float(values[label]), value, delta=tolerance)
        self.assertEqual(values["Dist"], "7235")
        self.assertRegex(values["Azim"], r"^\d+\.\d\d$")
        self.assertRegex(values["Polar"], r"^\d+\.\d$")
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)

    def test_prefix_from_the_generated_database_matches_ephem(self):
        if not EPHEM:
            self.skipTest("VELORIN_EPHEM is not set")
        s = self.station(shown=(1, 2, 5), places=PLACES)
        s.start(faketime=BOTH_SEE_MOON_IN_JAPAN)
        s.choose_home()
        s.wait_for("Station <=> DX")
        s.click_text("DXCC", 1)
        s.wait_for(PROMPT)
        # No pass runs while the box is open: the UTC window holds the instant of the last pass,
        # which is the instant the lookup computes the DX values for.
        instant = self.utc_time(s)
        time.sleep(1.5)
        self.assertEqual(self.utc_time(s), instant, "the clock stands while the box is open")
        s.literal("JA")
        s.keys("Enter")
        s.wait_for("DX: Japan")
        s.wait_for(PROMPT, absent=True)
        s.wait_until(lambda: all(self.common_values(s).values()), what="the five DX values")
        shown = self.common_values(s)
        self.assertTrue(instant.startswith("14:00:"), instant)
        # The same station file, database and instant, through the planning tool.
        run = subprocess.run([EPHEM, "--setup", "Home.dat", "--dx-prefix", "JA", "--utc",
                              "2027-01-16T" + instant, "--json"], cwd=s.dir,
                             capture_output=True, text=True, timeout=30, check=True)
        captions = json.loads(run.stdout)["captions"]
        self.assertEqual(shown, {label: captions[name].strip()
                                 for label, name in CAPTIONS.items()})
        self.assertEqual(shown["Dist"], "9585")
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)

    def test_unknown_prefix_asks_again_and_cancel_changes_nothing(self):
        s = self.station(shown=(1, 2, 5), places=PLACES)
        s.start(faketime=BOTH_SEE_MOON)
        s.choose_home()
        s.wait_for("Station <=> DX")
        s.click_text("DXCC", 1)
        s.wait_for(PROMPT)
        s.literal("ZZZ")
        s.keys("Enter")
        s.wait_for("DXCC prefix not found !!!")
        s.click_text("OK ", 1)
        s.wait_for(PROMPT)
        # Six characters bring the box straight back.
        s.literal("JAJAJA")
        s.keys("Enter")
        time.sleep(0.5)
        s.wait_for(PROMPT)
        self.assertNotIn("DXCC prefix not found !!!", s.screen())
        s.click_text("Cancel", 1)
        s.wait_for(PROMPT, absent=True)
        s.wait_for(" -     Station <=> DX      ▼")
        self.assertEqual(self.common_values(s), {k: "" for k in EXPECTED})
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)


if __name__ == "__main__":
    unittest.main()
