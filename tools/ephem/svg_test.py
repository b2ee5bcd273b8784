# SPDX-License-Identifier: GPL-3.0-or-later
"""velorin-ephem --svg: the picture read back as XML against the rows, events and days the
same run gives in JSON, and drawn by rsvg-convert where it is installed."""
import datetime
import json
import os
import re
import shutil
import subprocess
import tempfile
import unittest
import xml.etree.ElementTree as ET

EPHEM = os.environ.get("VELORIN_EPHEM", "")
SVG = "{http://www.w3.org/2000/svg}"
# The plot area (tools/ephem/svg_plot.h).
LEFT, TOP, WIDTH, HEIGHT = 70.0, 40.0, 1100.0, 480.0
DAYS_LEFT, DAYS_TOP, HOUR_PIXELS = 70.0, 40.0, 10.0
PAIR = ["--locator", "JN18eu", "--dx-locator", "FN20"]


def utc(text):
    return datetime.datetime.fromisoformat(text.replace("Z", "+00:00"))


def run(args):
    return subprocess.run([EPHEM] + args, capture_output=True, text=True, timeout=120)


@unittest.skipUnless(EPHEM, "VELORIN_EPHEM is not set")
class SvgPicture(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.mkdtemp(prefix="ephem-svg-")
        self.addCleanup(shutil.rmtree, self.dir)

    def picture(self, args, name):
        path = os.path.join(self.dir, name)
        done = run(args + ["--svg", path])
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(path, encoding="utf-8") as f:
            text = f.read()
        self.assertNotIn("<script", text)
        root = ET.fromstring(text)
        self.assertEqual(root.tag, SVG + "svg")
        self.assertEqual(root.get("version"), "1.1")
        return path, root, done.stdout

    def test_curves_are_the_rows_and_the_windows_are_shaded(self):
        args = PAIR + ["--from", "2027-01-19T06:00:00", "--to", "2027-01-21T06:00:00",
                       "--step", "20", "--min-el", "5", "--json"]
        path, root, out = self.picture(args, "table.svg")
        lines = [json.loads(line) for line in out.splitlines()]
        rows = [r for r in lines if "event" not in r]
        events = [r for r in lines if "event" in r]
        first, last = utc(rows[0]["utc"]), utc(rows[-1]["utc"])
        span = (last - first).total_seconds()

        def x(t):
            return LEFT + (utc(t) - first).total_seconds() / span * WIDTH

        def y(elevation):
            return TOP + (90.0 - elevation) / 180.0 * HEIGHT

        for curve, key in (("home", "sourceElevation"), ("dx", "dxElevation")):
            line = root.find(".//%spolyline[@id='%s']" % (SVG, curve))
            points = [tuple(float(v) for v in p.split(","))
                      for p in line.get("points").split()]
            self.assertEqual(len(points), len(rows), curve)
            for (px, py), row in zip(points, rows):
                self.assertAlmostEqual(px, x(row["utc"]), delta=0.006, msg=row["utc"])
                self.assertAlmostEqual(py, y(row[key]), delta=0.006, msg=row["utc"])

        starts = [e["utc"] for e in events if e["event"] == "windowStart"]
        ends = [e["utc"] for e in events if e["event"] == "windowEnd"]
        shaded = root.findall(".//%srect[@class='window']" % SVG)
        self.assertEqual(len(shaded), len(starts))
        self.assertGreater(len(shaded), 1)
        for rect, start, end in zip(shaded, starts, ends):
            self.assertAlmostEqual(float(rect.get("x")), x(start), delta=0.006)
            self.assertAlmostEqual(float(rect.get("width")), x(end) - x(start), delta=0.012)

        for line_id, elevation in (("horizon", 0.0), ("min-el", 5.0)):
            line = root.find(".//%sline[@id='%s']" % (SVG, line_id))
            self.assertAlmostEqual(float(line.get("y1")), y(elevation), delta=0.006)
        texts = [t.text for t in root.iter(SVG + "text")]
        for day in ("2027-01-20", "2027-01-21"):
            self.assertIn(day, texts)
        days = root.findall(".//%sline[@class='day']" % SVG)
        self.assertEqual([round(float(d.get("x1")), 2) for d in days],
                         [round(x(t), 2) for t in ("2027-01-20T00:00:00Z",
                                                   "2027-01-21T00:00:00Z")])
        self.assertIn("12h", texts)
        self.draws(path)

    def test_days_are_bars_from_the_window_start_down_by_its_length(self):
        args = PAIR + ["--from", "2027-01-01", "--days", "31", "--json"]
        path, root, out = self.picture(args, "days.svg")
        days = [json.loads(line) for line in out.splitlines()]
        with_window = [d for d in days if d["windowStart"]]
        bars = root.findall(".//%srect[@class='window']" % SVG)
        self.assertEqual(len(bars), len(with_window))
        self.assertGreater(len(bars), 20)
        pixels = min(max(1100.0 / len(days), 4.0), 40.0)
        for bar, day in zip(bars, with_window):
            index = [d["date"] for d in days].index(day["date"])
            midnight = utc(day["date"] + "T00:00:00Z")
            hours = (utc(day["windowStart"]) - midnight).total_seconds() / 3600
            self.assertAlmostEqual(float(bar.get("x")), DAYS_LEFT + index * pixels + 1, delta=0.006)
            self.assertAlmostEqual(float(bar.get("y")), DAYS_TOP + hours * HOUR_PIXELS, delta=0.006)
            self.assertAlmostEqual(float(bar.get("height")),
                                   day["windowMinutes"] / 60 * HOUR_PIXELS, delta=0.006)
        marks = [t.text for t in root.iter(SVG + "text") if t.text in ("P", "A")]
        self.assertEqual(len(marks), sum(d["perigee"] or d["apogee"] for d in days))
        self.draws(path)

    def test_an_existing_file_is_left_alone(self):
        path = os.path.join(self.dir, "mine.svg")
        with open(path, "w") as f:
            f.write("the operator's own\n")
        done = run(PAIR + ["--from", "2027-01-19", "--days", "2", "--svg", path])
        self.assertEqual(done.returncode, 2)
        self.assertEqual(done.stdout, "")
        self.assertIn("--svg: %s exists" % path, done.stderr)
        with open(path) as f:
            self.assertEqual(f.read(), "the operator's own\n")
        done = run(["--locator", "JN18eu", "--from", "2027-01-19", "--days", "2", "--svg",
                    os.path.join(self.dir, "new.svg")])
        self.assertEqual(done.returncode, 2)
        self.assertIn("give a DX station", done.stderr)

    def draws(self, path):
        """rsvg-convert reads it and draws a picture of the size the SVG gives."""
        convert = shutil.which("rsvg-convert")
        if not convert:
            return
        png = path + ".png"
        done = subprocess.run([convert, "-o", png, path], capture_output=True, text=True,
                              timeout=60)
        self.assertEqual(done.returncode, 0, done.stderr)
        with open(png, "rb") as f:
            head = f.read(24)
        self.assertEqual(head[:8], b"\x89PNG\r\n\x1a\n")
        self.assertGreater(int.from_bytes(head[16:20], "big"), 500)


if __name__ == "__main__":
    unittest.main()
