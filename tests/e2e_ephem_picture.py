# SPDX-License-Identifier: GPL-3.0-or-later
"""velorin-ephem's --svg picture rendered by a headless browser (Debian's chromium): the
screenshot shows the two curves and the shaded windows in their colours."""
import os
import shutil
import struct
import subprocess
import tempfile
import unittest
import zlib

EPHEM = os.environ.get("VELORIN_EPHEM", "")
BROWSER = os.environ.get("VELORIN_CHROMIUM") or shutil.which("chromium")
HOME_BLUE = (0x1F, 0x4F, 0xBF)
DX_RED = (0xBF, 0x1F, 0x1F)
WINDOW_GREEN = (0xC8, 0xF0, 0xC8)


def png_pixels(path):
    """Width, height and rows of (r, g, b) of an 8-bit RGB or RGBA PNG without interlace."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("not a PNG")
    at, idat, width, height, channels = 8, b"", 0, 0, 0
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour, _, _, interlace = struct.unpack(">IIBBBBB", body)
            if depth != 8 or colour not in (2, 6) or interlace:
                raise ValueError("unsupported PNG")
            channels = 3 if colour == 2 else 4
        elif kind == b"IDAT":
            idat += body
        at += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        start = y * (stride + 1)
        kind, line = raw[start], bytearray(raw[start + 1:start + 1 + stride])
        for i in range(stride):
            left = line[i - channels] if i >= channels else 0
            up = previous[i]
            corner = previous[i - channels] if i >= channels else 0
            if kind == 1:
                line[i] = (line[i] + left) & 0xFF
            elif kind == 2:
                line[i] = (line[i] + up) & 0xFF
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 0xFF
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                predictor = left if pa <= pb and pa <= pc else (up if pb <= pc else corner)
                line[i] = (line[i] + predictor) & 0xFF
        rows.append([tuple(line[x * channels:x * channels + 3]) for x in range(width)])
        previous = line
    return width, height, rows


def near(pixel, colour, tolerance=24):
    return all(abs(a - b) <= tolerance for a, b in zip(pixel, colour))


@unittest.skipUnless(EPHEM, "VELORIN_EPHEM is not set")
@unittest.skipUnless(BROWSER, "no chromium (Debian's package chromium)")
class PictureInABrowser(unittest.TestCase):
    def test_the_browser_draws_the_curves_and_the_windows(self):
        work = tempfile.mkdtemp(prefix="ephem-picture-")
        self.addCleanup(shutil.rmtree, work)
        svg = os.path.join(work, "moon.svg")
        done = subprocess.run(
            [EPHEM, "--locator", "JN18eu", "--dx-locator", "FN20", "--from",
             "2027-01-19T00:00:00", "--to", "2027-01-21T00:00:00", "--step", "10", "--precise",
             "--svg", svg], capture_output=True, text=True, timeout=60)
        self.assertEqual(done.returncode, 0, done.stderr)
        png = os.path.join(work, "moon.png")
        command = [BROWSER, "--headless", "--disable-gpu", "--disable-quic", "--no-first-run",
                   "--disable-background-networking", "--disable-component-update",
                   "--disable-sync", "--hide-scrollbars", "--user-data-dir=" +
                   os.path.join(work, "profile"), "--window-size=1200,620",
                   "--screenshot=" + png, "file://" + svg]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            command.insert(1, "--no-sandbox")
        shot = subprocess.run(command, capture_output=True, text=True, timeout=120)
        self.assertEqual(shot.returncode, 0, shot.stderr[-2000:])
        width, height, rows = png_pixels(png)
        self.assertEqual((width, height), (1200, 620))
        found = {name: 0 for name in ("home", "dx", "window")}
        for row in rows:
            for pixel in row:
                found["home"] += near(pixel, HOME_BLUE)
                found["dx"] += near(pixel, DX_RED)
                found["window"] += near(pixel, WINDOW_GREEN, 6)
        # Curves across the picture, the windows a good part of it.
        self.assertGreater(found["home"], 1000, found)
        self.assertGreater(found["dx"], 1000, found)
        self.assertGreater(found["window"], 100000, found)


if __name__ == "__main__":
    unittest.main()
