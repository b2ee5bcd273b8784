# SPDX-License-Identifier: GPL-3.0-or-later
"""velorin-track --precise: the Source, Traffic and Station <=> DX windows show what
velorin-ephem --precise computes for the same station, DX station and second."""
import json
import os
import re
import subprocess
import unittest

from harness import StationTest

EPHEM = os.environ.get("VELORIN_EPHEM", "")
# UTC, Source, Station <=> DX and Traffic side by side.
PLACES = {1: (1, 0), 2: (1, 20), 5: (8, 0), 4: (8, 40)}
# The Moon is up at the example station and in Japan; 14:00:00 starts a period, which shows
# the Traffic window's Doppler.
BEFORE_PERIOD = "@2027-01-16 13:59:50"
# The clock then stands at this second, so that the screen and the planner see the same one.
FROZEN = "2027-01-16 14:00:20"
DX_LABELS = {"Azim": "AffAzimDX", "Elev": "AffElevDX", "Doppler": "AffDopplerDX",
             "Polar": "AffPolarDX", "Dist": "AffDistance"}


def shown(s):
    """The captions on the screen by the planner's names, and the UTC window's time."""
    rows = s.rows()
    values = {}
    m = re.search(r"│ +(\d\d:\d\d:\d\d) +│", rows[4][:18])
    values["utc"] = m.group(1) if m else None
    m = re.search(r"│ +(\S+) +│ │ +(\S+) +││", rows[4][20:])
    if m:
        values["AffSourceAzimut"], values["AffSourceElevation"] = m.group(1), m.group(2)
    for row in rows[10:15]:
        m = re.search(r"(Ex Loss  dB|Doppler Hz) *(\S+)│", row[40:])
        if m:
            values["AffExtraLoss" if m.group(1).startswith("Ex") else "AffFreqDoppler"] = \
                m.group(2)
    for label, value in s.dx_values().items():
        values[DX_LABELS[label]] = value
    return values


@unittest.skipUnless(EPHEM, "VELORIN_EPHEM is not set")
class Precise(StationTest):

    def test_the_windows_show_the_planners_precise_captions_of_the_same_second(self):
        # --precise from the station's options file.
        s = self.station(shown=(1, 2, 4, 5), places=PLACES,
                         files={"velorin.conf": "# ERFA's numbers\n--precise\n"})
        # 10368 MHz, where the program's own series is off by hundreds of hertz.
        s.set_setup_item("Home.dat", "Frequency (MHz)", 10368)
        s.start(faketime=BEFORE_PERIOD, movable_clock=True)
        s.choose_home()
        s.wait_for("Station <=> DX")
        s.click_text("DXCC", 1)
        s.wait_for("Enter the DXXC prefix !")
        s.literal("JA")
        s.keys("Enter")
        s.wait_for("DX: Japan")
        s.wait_for("Doppler Hz", 20)
        s.set_wall_clock(FROZEN)
        s.wait_until(lambda: shown(s)["utc"] == FROZEN[-8:], 10, "the clock standing")
        on_screen = shown(s)
        run = subprocess.run([EPHEM, "--setup", "Home.dat", "--dx-prefix", "JA", "--utc",
                              FROZEN.replace(" ", "T"), "--precise", "--json"], cwd=s.dir,
                             capture_output=True, text=True, timeout=30, check=True)
        planned = json.loads(run.stdout)
        self.assertEqual(len(planned["captions"]), 9, "the Moon with a DX station")
        for name, caption in planned["captions"].items():
            with self.subTest(name):
                self.assertEqual(on_screen.get(name), caption.strip())
        # The program's own series at that second differs: the windows do not show it.
        run = subprocess.run([EPHEM, "--setup", "Home.dat", "--dx-prefix", "JA", "--utc",
                              FROZEN.replace(" ", "T"), "--json"], cwd=s.dir,
                             capture_output=True, text=True, timeout=30, check=True)
        self.assertNotEqual(on_screen["AffFreqDoppler"],
                            json.loads(run.stdout)["captions"]["AffFreqDoppler"])
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)


if __name__ == "__main__":
    unittest.main()
