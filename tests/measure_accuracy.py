# SPDX-License-Identifier: GPL-3.0-or-later
"""The Moon of velorin-ephem --precise against an independent ephemeris: the Swiss Ephemeris
with its Moon file from JPL's DE431 (Debian's libswe-dev and swe-basic-data, installed for this
script only: `apt-get install libswe-dev swe-basic-data`).

    python3 tests/measure_accuracy.py [BUILD_DIR]

Every 7211 minutes (about five days, the time of day moving on) from 1990 to 2040, for four
stations, both compute the Moon's geocentric apparent right ascension and declination of date
and its topocentric azimuth and elevation without refraction (--pressure 0 here, the true
altitude there). The reference takes its own delta T (observed values) up to 2025 and UT1 = UTC
after, as velorin-ephem does. Prints the maximum and rms difference of each quantity, azimuth
and elevation over the instants with the Moon above the horizon, and the largest pointing
difference of each year; exits 1 when a year's exceeds 0.005 degrees."""
import concurrent.futures
import datetime
import json
import math
import os
import shutil
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
EPHE = "/usr/share/libswe/ephe"
STEP_MINUTES = 7211
SPAN = ("1990-01-01T00:00:00", "2040-12-31T23:59:00")
STATIONS = [  # locator, latitude, longitude, height m
    ("JN18eu", 48.854167, 2.375, 50),
    ("FN20", 40.5, -75.0, 120),
    ("PM95", 35.5, 139.0, 30),
    ("QF56", -33.5, 151.0, 300),
]
POINTING_GOAL = 0.005  # degrees, each year

REFERENCE = r"""
#include <math.h>
#include <stdio.h>
#include <swephexp.h>

/* Lines of "year month day hour minute second longitude latitude height" in, lines of
   "ra dec azimuth altitude" out (degrees; azimuth from north through east, true altitude). */
int main(int argc, char **argv)
{
    char err[AS_MAXCH];
    int y, mo, d, h, mi;
    double s, lon, lat, height;
    swe_set_ephe_path(argv[1]);
    while (scanf("%d %d %d %d %d %lf %lf %lf %lf", &y, &mo, &d, &h, &mi, &s, &lon, &lat,
                 &height) == 9) {
        double jd[2], geo[6], topo[6], pos[3] = {lon, lat, height}, in[3], az[3];
        swe_set_delta_t_userdef(SE_DELTAT_AUTOMATIC);
        if (swe_utc_to_jd(y, mo, d, h, mi, s, SE_GREG_CAL, jd, err) < 0) {
            fprintf(stderr, "%s\n", err);
            return 1;
        }
        double deltaT = swe_deltat_ex(jd[1], SEFLG_SWIEPH, err);
        if (y + (mo - 1) / 12.0 >= 2025.0) {
            /* UT1 = UTC */
            double utc = swe_julday(y, mo, d, h + mi / 60.0 + s / 3600.0, SE_GREG_CAL);
            deltaT = jd[0] - utc;
        }
        swe_set_delta_t_userdef(deltaT);
        const double ut = jd[0] - deltaT;
        if (swe_calc_ut(ut, SE_MOON, SEFLG_SWIEPH | SEFLG_EQUATORIAL, geo, err) < 0) {
            fprintf(stderr, "%s\n", err);
            return 1;
        }
        swe_set_topo(lon, lat, height);
        if (swe_calc_ut(ut, SE_MOON, SEFLG_SWIEPH | SEFLG_EQUATORIAL | SEFLG_TOPOCTR, topo,
                        err) < 0) {
            fprintf(stderr, "%s\n", err);
            return 1;
        }
        in[0] = topo[0];
        in[1] = topo[1];
        in[2] = topo[2];
        swe_azalt(ut, SE_EQU2HOR, pos, 0.0, 10.0, in, az);
        printf("%.10f %.10f %.10f %.10f\n", geo[0], geo[1], fmod(az[0] + 180.0, 360.0), az[1]);
    }
    return 0;
}
"""


def angle(a, b):
    """a - b in degrees, folded into -180 ... 180."""
    return (a - b + 180.0) % 360.0 - 180.0


def reference_program(directory):
    source = os.path.join(directory, "reference.c")
    program = os.path.join(directory, "reference")
    with open(source, "w") as f:
        f.write(REFERENCE)
    compiler = shutil.which("cc") or shutil.which("gcc")
    subprocess.run([compiler, "-O2", "-o", program, source, "-lswe", "-lm"], check=True,
                   timeout=120)
    return program


def instants():
    """UTC texts from the span's start every STEP_MINUTES to its end."""
    t = datetime.datetime.fromisoformat(SPAN[0])
    end = datetime.datetime.fromisoformat(SPAN[1])
    while t <= end:
        yield t.strftime("%Y-%m-%dT%H:%M:%S")
        t += datetime.timedelta(minutes=STEP_MINUTES)


def ephem_rows(ephem, lat, lon, height):
    """One run an instant (a table would search a rise and set for 50 years as well)."""
    def one(utc):
        run = subprocess.run(
            [ephem, "--lat", str(lat), "--lon", str(lon), "--height", str(height), "--precise",
             "--pressure", "0", "--json", "--utc", utc],
            capture_output=True, text=True, check=True, timeout=60)
        return json.loads(run.stdout)
    with concurrent.futures.ThreadPoolExecutor(max_workers=2) as pool:
        return list(pool.map(one, instants()))


def main():
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                            os.path.join(HERE, "..", "out", "release"))
    ephem = os.path.join(build, "tools", "ephem", "velorin-ephem")
    if not os.access(ephem, os.X_OK):
        sys.exit("velorin-ephem not found: %s (give the build directory)" % ephem)
    if not os.path.exists("/usr/include/swephexp.h") or not os.path.isdir(EPHE):
        sys.exit("the reference is not installed: apt-get install libswe-dev swe-basic-data")
    differences = {"ra": [], "dec": [], "az": [], "el": [], "pointing": []}
    pointing_by_year = {}
    instants = 0
    with tempfile.TemporaryDirectory() as directory:
        reference = reference_program(directory)
        for station, (_, lat, lon, height) in enumerate(STATIONS):
            rows = ephem_rows(ephem, lat, lon, height)
            instants += len(rows)
            lines = []
            for row in rows:
                t = row["utc"]
                lines.append("%s %s %s %s %s %s %r %r %r" % (
                    t[0:4], t[5:7], t[8:10], t[11:13], t[14:16], t[17:19], lon, lat, height))
            out = subprocess.run([reference, EPHE], input="\n".join(lines) + "\n",
                                 capture_output=True, text=True, check=True, timeout=600)
            for row, line in zip(rows, out.stdout.splitlines()):
                ra, dec, az, alt = (float(v) for v in line.split())
                if station == 0:  # geocentric: the same at every station
                    differences["ra"].append(angle(row["rightAscension"], ra))
                    differences["dec"].append(row["declination"] - dec)
                if alt > 0.0 and row["sourceElevation"] > 0.0:
                    d_az = angle(row["sourceAzimuth"], az)
                    d_el = row["sourceElevation"] - alt
                    differences["az"].append(d_az)
                    differences["el"].append(d_el)
                    # The pointing error: the angle between the two directions.
                    pointing = math.hypot(d_az * math.cos(math.radians(alt)), d_el)
                    differences["pointing"].append(pointing)
                    year = int(row["utc"][0:4])
                    pointing_by_year[year] = max(pointing_by_year.get(year, 0.0), pointing)
    print("The Moon, velorin-ephem --precise against the Swiss Ephemeris 2.10 (DE431), "
          "%d instants 1990 ... 2040 at %d stations" % (instants // len(STATIONS),
                                                         len(STATIONS)))
    print("%-32s %9s %9s %9s" % ("quantity", "instants", "max deg", "rms deg"))
    names = {"ra": "right ascension (geocentric)", "dec": "declination (geocentric)",
             "az": "azimuth (Moon above 0)", "el": "elevation (no refraction)",
             "pointing": "pointing (angle between)"}
    for key, values in differences.items():
        largest = max(abs(v) for v in values)
        rms = math.sqrt(sum(v * v for v in values) / len(values))
        print("%-32s %9d %9.4f %9.4f" % (names[key], len(values), largest, rms))
    print("largest pointing difference of each year, degrees:")
    years = sorted(pointing_by_year)
    for first in range(0, len(years), 6):
        print("  " + "  ".join("%d %.4f" % (y, pointing_by_year[y])
                               for y in years[first:first + 6]))
    worst = max(pointing_by_year.values())
    if worst > POINTING_GOAL:
        print("over %.3f degrees in a year" % POINTING_GOAL)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
