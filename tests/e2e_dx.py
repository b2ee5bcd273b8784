"""The DXCC button of the common window: prefix lookup and the DX values."""
import re
import time
import unittest

from harness import StationTest

# The Moon is up both at the example station and at the "W" entry (39 N, 97 W) here.
BOTH_SEE_MOON = "@2027-01-15 22:00:00"
PLACES = {1: (1, 0), 2: (1, 20), 5: (8, 0)}
PROMPT = "Enter the DXXC prefix !"
# velorin-ephem for the station and W at 22:00:00; the lookup runs a few seconds later.
EXPECTED = {"Azim": (119.28, 0.1), "Elev": (50.55, 0.1), "Doppler": (19, 3), "Polar": (86.4, 0.3),
            "Dist": (7446, 0)}


class Dxcc(StationTest):

    def common_values(self, s):
        """The five captions of the common window, by their labels, from rows 10 to 14."""
        values = {}
        for row in s.rows()[10:15]:
            m = re.search(r"(Elev|Azim|Doppler|Polar|Dist) *(\S*) *│", row[:29])
            if m:
                values[m.group(1)] = m.group(2)
        return values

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
        s.wait_for(" -    DX: United States    ▼")
        s.wait_for(PROMPT, absent=True)
        time.sleep(0.3)
        self.assertRegex(s.rows()[11], r"^│     W    ")
        values = self.common_values(s)
        for label, (value, tolerance) in EXPECTED.items():
            with self.subTest(label=label):
                self.assertRegex(values[label], r"^-?\d+(\.\d\d?)?$")
                self.assertAlmostEqual(float(values[label]), value, delta=tolerance)
        self.assertEqual(values["Dist"], "7446")
        self.assertRegex(values["Azim"], r"^\d+\.\d\d$")
        self.assertRegex(values["Polar"], r"^\d+\.\d$")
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
