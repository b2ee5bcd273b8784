#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Single mutations of the program's rules, each built and tested alone: a test suite that
catches what it should fails every one. Not part of CI (one build and test run a mutation);
run it when the rules or their tests change:

    scripts/mutation-check.py [--jobs N] [NAME...]

The tree is copied to a scratch directory and built there (release), so the working tree is
never touched. For each mutation the script replaces one text in one file, rebuilds, runs the
unit tests (every ctest test but the end-to-end cases, label e2e) and prints "caught" (some
test failed) or "SURVIVED". Exit status 1 when one survived or a mutation's text is no longer
once in its file."""
import argparse
import os
import shutil
import subprocess
import sys
import tempfile

# name, file, text, mutated text.
MUTATIONS = [
    ("bcd digit 9", "antenna/position_readout.cpp",
     "return lowDigit <= 9 ? highDigit * 10", "return lowDigit < 9 ? highDigit * 10"),
    ("azimuth hysteresis edge", "antenna/tracking_controller.cpp",
     "if (d >= station.azimuthHysteresisStart)", "if (d > station.azimuthHysteresisStart)"),
    ("elevation start above the low stop", "antenna/tracking_controller.cpp",
     "station.elevationEndStopLow + station.elevationHysteresisStart > sourceElevation",
     "station.elevationEndStopLow + station.elevationHysteresisStart >= sourceElevation"),
    ("unwrap threshold", "antenna/tracking_controller.cpp",
     "a >= 0.0f && a < s.unwrapThreshold", "a >= 0.0f && a <= s.unwrapThreshold"),
    ("transmit period parity", "traffic/traffic_sequencer.cpp",
     "% 2 == seq.transmitPeriodParity", "% 2 != seq.transmitPeriodParity"),
    ("period number", "traffic/traffic_sequencer.cpp",
     "return secondOfDay / periodLength;", "return (secondOfDay + 1) / periodLength;"),
    ("stop hysteresis not above start", "setup/setup_checks.cpp",
     "r.require(stop <= start, stopItem,", "r.require(stop < start, stopItem,"),
    ("start hysteresis below 10", "setup/setup_checks.cpp",
     "r.require(start < 10.0f, startItem,", "r.require(start <= 10.0f, startItem,"),
    ("prefix lookup upper-cases", "dx/prefix_database.cpp",
     "if (c >= 'a' && c <= 'z')", "if (c >= 'a' && c < 'z')"),
    ("level byte of a weak signal", "tools/bridge/bridge.cpp",
     "if (!(t > 0.0))", "if (!(t > 1.0))"),
    ("weak-signal program silent for 20 s", "wsjtx/link.cpp",
     "nowS - heardAtS_ < staleAfterS", "nowS - heardAtS_ <= staleAfterS + 1.0"),
    ("weak-signal program's Close", "wsjtx/link.cpp",
     "        closed_ = true;\n        if (status_)", "        if (status_)"),
    ("datagram text past the end", "wsjtx/message.cpp",
     "if (length > maxTextBytes || length > size_ - at_)", "if (length > maxTextBytes)"),
    ("rig moved while transmitting", "rig/doppler_tuning.cpp",
     "        if (!periodStart)\n            return std::nullopt;",
     "        if (!periodStart && !in.transmitting)\n            return std::nullopt;"),
    ("rig's TX on the Moon", "rig/doppler_tuning.cpp",
     "return Offsets{d.ownEchoHz / 2.0, -d.ownEchoHz / 2.0};",
     "return Offsets{d.ownEchoHz / 2.0, d.ownEchoHz / 2.0};"),
    ("rig refreshed every 10 s", "rig/doppler_tuning.cpp",
     "in.monotonicS - setMonotonicS_ >= refreshS", "in.monotonicS - setMonotonicS_ > 2 * refreshS"),
    ("Moon series coefficient", "astro/moon.cpp",
     "constexpr double moonLongitudePeriod = 27.32158213;",
     "constexpr double moonLongitudePeriod = 27.32158214;"),
    ("installed prefix database second", "dx/prefix_database.cpp",
     "if (std::filesystem::exists(where.own, ec))", "if (false)"),
    ("an abbreviated option refused", "base/command_line.cpp",
     "if (name == nullptr || written != name->name)", "if (name == nullptr)"),
]


def run(args, cwd, log):
    return subprocess.run(args, cwd=cwd, stdout=log, stderr=subprocess.STDOUT).returncode


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--jobs", type=int, default=os.cpu_count() or 2)
    parser.add_argument("names", nargs="*")
    a = parser.parse_args()
    root = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    chosen = [m for m in MUTATIONS if not a.names or m[0] in a.names]
    scratch = tempfile.mkdtemp(prefix="velorin-mutation-")
    tree = os.path.join(scratch, "tree")
    build = os.path.join(scratch, "build")
    shutil.copytree(root, tree, ignore=shutil.ignore_patterns("out", ".git", "build*"))
    log = open(os.path.join(scratch, "log.txt"), "w")
    failures = 0
    try:
        if run(["cmake", "-S", tree, "-B", build, "-G", "Ninja", "-DCMAKE_BUILD_TYPE=Release",
                "-DVELORIN_BENCHMARKS=OFF"], tree, log) != 0 or \
                run(["cmake", "--build", build, "-j", str(a.jobs)], tree, log) != 0:
            print("the unmutated tree does not build: see", log.name)
            return 1
        for name, path, text, mutated in chosen:
            source = os.path.join(tree, path)
            with open(source) as f:
                original = f.read()
            if original.count(text) != 1:
                print("%-40s TEXT NOT FOUND once in %s" % (name, path))
                failures += 1
                continue
            with open(source, "w") as f:
                f.write(original.replace(text, mutated))
            try:
                if run(["cmake", "--build", build, "-j", str(a.jobs)], tree, log) != 0:
                    verdict = "caught (does not build)"
                else:
                    tested = run(["ctest", "--test-dir", build, "-LE", "e2e", "-j", str(a.jobs),
                                  "--timeout", "300"], tree, log)
                    verdict = "caught" if tested != 0 else "SURVIVED"
            finally:
                with open(source, "w") as f:
                    f.write(original)
            if verdict == "SURVIVED":
                failures += 1
            print("%-40s %s" % (name, verdict), flush=True)
        run(["cmake", "--build", build, "-j", str(a.jobs)], tree, log)
    finally:
        log.close()
        shutil.rmtree(scratch, ignore_errors=True)
    print("%d of %d caught" % (len(chosen) - failures, len(chosen)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
