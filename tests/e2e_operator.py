"""The program under an operator's hands: which window takes the keys, what Escape closes, and
commands that need the interface."""
import time
import unittest

from harness import StationTest

MOON_UP = "@2027-01-15 16:00:00"
SENSORS = ("--az-format", "BIN", "--az-range", 360, "--az-offset", 0,
           "--el-format", "BIN", "--el-range", 360, "--el-offset", 0)


class NoPortOpen(StationTest):

    def test_antenna_commands_are_out_of_reach_after_a_refused_setup(self):
        s = self.station()
        s.set_setup_item("Interface.DAT", "Frequency (MHz)", 100000)
        s.start()
        s.choose("Interface.DAT")
        s.wait_for("Verify Data !!!")
        s.keys("Enter")
        s.wait_for("Verify Data !!!", absent=True)
        # F1 ended the program with "Error on the serial port 0" here.
        for key in ("F1", "F3", "F5", "F8", "C-p"):
            with self.subTest(key=key):
                s.keys(key)
                time.sleep(0.5)
                self.assertTrue(s.alive())
                screen = s.screen()
                self.assertNotIn("Communication Port Error", screen)
                self.assertNotIn("AZIMUTH", screen)
        self.assertTrue(s.greyed("Control"))
        s.keys("M-f")
        s.wait_for("Ctrl+N")
        self.assertTrue(s.greyed("Parking"))
        s.escape()
        s.keys("M-w")
        s.wait_for("Save (Track.ini)")
        self.assertTrue(s.greyed("Antenna"))
        self.assertTrue(s.greyed("Level Measurment"))
        s.escape()
        exit_code, _ = s.quit()
        self.assertEqual(exit_code, 0)


if __name__ == "__main__":
    unittest.main()
