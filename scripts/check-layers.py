#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks that the targets and the includes keep the layers of the program.

Every `target_link_libraries` of our CMake files and every `#include "folder/..."` of our sources
must follow an edge of the table below (an include may follow a chain of edges). A crossing is
reported as FILE:LINE with the edge it takes, and the exit status is 1.

    scripts/check-layers.py [ROOT]

The table is the one place to change when a library or a tool is added.
"""

import fnmatch
import os
import re
import sys

# --- The allowed edges ---------------------------------------------------------------------------

# Our libraries and the libraries of ours each may link directly.
LIBRARIES = {
    # The bottom: the number rules and texts, the item reader, the calendar.
    "base": [],
    # The clock seam (interface only), the machine's clock and the fake one for tests.
    "clock": [],
    "clock_system": ["clock"],
    "clock_fake": ["clock", "base"],
    # The interface box's model and protocol.
    "box": [],
    # The forms model and its backends.
    "ui": [],
    "ui_headless": ["ui"],
    "ui_finalcut_text": ["ui"],
    "ui_finalcut": ["ui", "ui_finalcut_text"],
    # The station's logic, on the base library.
    "setup": ["base"],
    "astro": ["base"],
    "traffic": ["base"],
    "dx": ["base"],
    # The client of Hamlib's daemons (rotctld, rigctld) and its worker thread; the stand-in
    # daemon for tests.
    "hamlib_client": [],
    "hamlib_fake": ["hamlib_client"],
    # The rig's Doppler tuning rule.
    "rig": ["base"],
    # The weak-signal program's messages; the socket they come on is for executables.
    "wsjtx": [],
    "wsjtx_udp": ["wsjtx"],
    # The antenna also on its serial seam and on the setup's station record.
    "serial_device": [],
    "antenna": ["base", "setup", "serial_device"],
    "antenna_serial": ["serial_device"],
    "antenna_fake": ["serial_device", "box"],
    # The program on top.
    "app": ["base", "clock", "ui", "setup", "astro", "antenna", "traffic", "dx", "wsjtx",
            "hamlib_client", "rig"],
    "app_testkit": ["app", "ui_headless", "clock_fake", "antenna_fake"],
}

# Linked by executables only: the toolkit adapter, the termios device, the machine's clock.
EXECUTABLE_ONLY = {"ui_finalcut", "antenna_serial", "clock_system", "wsjtx_udp"}

# Test doubles: any test executable may link them, no library but the program's test kit.
TEST_DOUBLES = {"ui_headless", "clock_fake", "antenna_fake", "hamlib_fake"}

# What the tools may link: every library below the program. Never app.
BELOW_APP = [
    "base", "clock", "clock_system", "box", "setup", "astro", "traffic", "dx", "serial_device",
    "antenna", "antenna_serial", "hamlib_client", "rig",
]

# Executables named here may link exactly these (and their own folder's libraries).
EXECUTABLES = {
    "velorin-track": ["app", "ui_finalcut", "antenna_serial", "clock_system", "wsjtx_udp"],
    "velorin-track-faults": ["app", "ui_finalcut", "antenna_serial", "clock_system", "wsjtx_udp"],
    "finalcut_demo": ["ui_finalcut"],
}

# Folders (shell patterns, most specific first) whose targets, libraries and executables, may
# link these besides the targets of their own folder. Test executables there may also link the
# test doubles.
FOLDERS = [
    # A tool that shows the program's forms.
    ("tools/setup", BELOW_APP + ["ui", "ui_finalcut", "ui_finalcut_text"]),
    # The Hamlib bridge: the box protocol, the setup file, the program's readout rules and the
    # daemons' client.
    ("tools/bridge", ["base", "box", "setup", "antenna", "serial_device", "hamlib_client"]),
    # The prefix database writer: the station file reader; its tests read the database back
    # through the program's lookup.
    ("tools/prefixes", ["base", "dx"]),
    ("tools/*", BELOW_APP),
    # The fuzz targets drive the readers and the serial link as the unit tests do: any library,
    # a tool's too ("*").
    ("fuzz", ["*"]),
    # The benchmarks and their yardsticks: the libraries they measure.
    ("bench", BELOW_APP),
]

# Folders that hold sources of ours; an include "x/..." names one of them.
SOURCE_FOLDERS = ["base", "clock", "box", "ui", "setup", "astro", "antenna", "traffic", "dx", "wsjtx",
                  "hamlib", "rig", "app", "tools/*", "fuzz", "bench"]

# Commands of our CMake functions that declare an executable and its libraries in one call:
# name -> index of the first library argument.
LINKING_FUNCTIONS = {"velorin_fuzzer": 1}

# --- Reading the CMake files -------------------------------------------------------------------

COMMAND = re.compile(r"([A-Za-z_][A-Za-z0-9_]*)\s*\(")
KEYWORDS = {"PUBLIC", "PRIVATE", "INTERFACE", "STATIC", "SHARED", "OBJECT", "EXCLUDE_FROM_ALL"}


class Target:
    def __init__(self, name, kind, folder, cmake, line):
        self.name = name
        self.kind = kind  # "library", "executable" or "test"
        self.folder = folder
        self.cmake = cmake
        self.line = line
        self.sources = set()
        self.links = []  # (name, file, line)


def strip_comment(line):
    out, quoted = [], False
    for ch in line:
        if ch == '"':
            quoted = not quoted
        if ch == "#" and not quoted:
            break
        out.append(ch)
    return "".join(out)


def commands(path):
    """(name, [(argument, line)], line) of each command of a CMake file."""
    with open(path, encoding="utf-8") as f:
        lines = [strip_comment(l) for l in f.read().split("\n")]
    text = "\n".join(lines)
    pos = 0
    while True:
        m = COMMAND.search(text, pos)
        if not m:
            return
        depth, i, args, current, start_line = 1, m.end(), [], "", None
        line = text.count("\n", 0, m.start()) + 1
        while i < len(text) and depth:
            ch = text[i]
            if ch == "(":
                depth += 1
            elif ch == ")":
                depth -= 1
            if depth and not ch.isspace() and ch not in "()":
                if not current:
                    start_line = text.count("\n", 0, i) + 1
                current += ch
            elif current:
                args.append((current.strip('"'), start_line))
                current = ""
            i += 1
        yield m.group(1), args, line
        pos = i


def folder_of(root, path):
    return os.path.relpath(os.path.dirname(path), root).replace(os.sep, "/")


def read_targets(root):
    targets = {}
    for cmake in cmake_files(root):
        folder = folder_of(root, cmake)
        rel = os.path.relpath(cmake, root)
        for name, args, line in commands(cmake):
            lname = name.lower()
            if not args:
                continue
            first = args[0][0]
            if lname in ("add_library", "add_executable", "velorin_tests") or \
                    lname in LINKING_FUNCTIONS:
                if "${" in first:
                    continue  # inside a function body
                kind = {"add_library": "library", "velorin_tests": "test"}.get(lname, "executable")
                if lname in LINKING_FUNCTIONS:
                    kind = "test"
                t = targets.setdefault(first, Target(first, kind, folder, rel, line))
                rest = args[1:]
                if lname in LINKING_FUNCTIONS:
                    t.sources.add(first + ".cpp")
                    for lib, l in args[LINKING_FUNCTIONS[lname]:]:
                        t.links.append((lib, rel, l))
                    continue
                for src, _ in rest:
                    if src not in KEYWORDS and "${" not in src:
                        t.sources.add(os.path.basename(src))
            elif lname == "target_sources" and first in targets:
                for src, _ in args[1:]:
                    if src not in KEYWORDS:
                        targets[first].sources.add(os.path.basename(src))
            elif lname == "target_link_libraries" and "${" not in first:
                if first not in targets:
                    continue
                for lib, l in args[1:]:
                    if lib not in KEYWORDS:
                        targets[first].links.append((lib, rel, l))
    return targets


def cmake_files(root):
    for folder, dirs, files in os.walk(root):
        rel = os.path.relpath(folder, root)
        dirs[:] = sorted(d for d in dirs if not d.startswith(".") and
                         not (rel == "." and d in ("out", "build")))
        if "CMakeLists.txt" in files:
            yield os.path.join(folder, "CMakeLists.txt")


# --- The rules ---------------------------------------------------------------------------------


def folder_rule(folder):
    for pattern, allowed in FOLDERS:
        if fnmatch.fnmatch(folder, pattern):
            return set(allowed)
    return None


def allowed_links(t, targets):
    """The targets of ours that t may link directly."""
    allowed = _allowed_links(t, targets)
    if "*" in allowed:
        allowed.discard("*")
        allowed |= {o.name for o in targets.values() if o.kind == "library"}
    return allowed


def _allowed_links(t, targets):
    own = {o.name for o in targets.values() if o.folder == t.folder and o.kind == "library"}
    if t.name in LIBRARIES:
        allowed = set(LIBRARIES[t.name])
    elif t.name in EXECUTABLES:
        allowed = set(EXECUTABLES[t.name]) | own
    else:
        rule = folder_rule(t.folder)
        if rule is None:
            # An executable of a library's folder (tests, benchmarks): that folder's libraries,
            # what they may link, and for tests the doubles.
            rule = set()
            for o in own:
                rule |= set(LIBRARIES.get(o, []))
        allowed = rule | own
    if t.kind == "test":
        allowed |= TEST_DOUBLES
    if t.kind == "library":
        allowed -= EXECUTABLE_ONLY
        if t.name not in ("app_testkit",):
            allowed -= TEST_DOUBLES - set(LIBRARIES.get(t.name, []))
    allowed.discard(t.name)
    return allowed


def reachable(start, targets):
    seen, todo = set(), [start]
    while todo:
        name = todo.pop()
        t = targets.get(name)
        edges = set(LIBRARIES.get(name, []))
        if t:
            edges |= {lib for lib, _, _ in t.links if lib in targets}
        for e in edges:
            if e not in seen:
                seen.add(e)
                todo.append(e)
    return seen


def owner_of_file(root, path, targets):
    """The target that compiles a source file; a header belongs to its .cpp's target."""
    folder = folder_of(root, path)
    base = os.path.basename(path)
    stem, ext = os.path.splitext(base)
    names = [base] if ext != ".h" else [stem + ".cpp"]
    for t in targets.values():
        if t.folder == folder and any(n in t.sources for n in names):
            return t
    # Not listed (globbed sources, header-only pieces): the folder's test executable for
    # tests, else the library named after the folder, else the folder's only library.
    in_folder = [t for t in targets.values() if t.folder == folder]
    if stem.endswith("_test"):
        tests = [t for t in in_folder if t.kind == "test"]
        if tests:
            return tests[0]
    leaf = folder.split("/")[-1]
    for t in in_folder:
        if t.name == leaf:
            return t
    libraries = [t for t in in_folder if t.kind == "library"]
    if len(libraries) == 1:
        return libraries[0]
    return None


def is_source_folder(folder):
    return any(fnmatch.fnmatch(folder, p) for p in SOURCE_FOLDERS)


INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def check(root):
    targets = read_targets(root)
    problems = []

    for t in sorted(targets.values(), key=lambda t: t.name):
        if t.kind == "library" and t.name not in LIBRARIES and folder_rule(t.folder) is None:
            problems.append(f"{t.cmake}:{t.line}: library {t.name} is not in the layer table "
                            "(scripts/check-layers.py)")
            continue
        allowed = allowed_links(t, targets)
        for lib, cmake, line in t.links:
            if lib not in targets or lib == t.name:
                continue  # not ours (GTest::gtest, Threads::Threads, ...)
            if lib not in allowed:
                why = ""
                if lib in EXECUTABLE_ONLY and t.kind == "library":
                    why = f" ({lib} is linked by executables only)"
                elif lib == "app":
                    why = " (nothing depends on app)"
                problems.append(f"{cmake}:{line}: {t.name} must not link {lib}{why}")

    for folder, dirs, files in os.walk(root):
        rel = os.path.relpath(folder, root).replace(os.sep, "/")
        dirs[:] = sorted(d for d in dirs if not d.startswith(".") and
                         not (rel == "." and d in ("out", "build")))
        for name in sorted(files):
            if not name.endswith((".cpp", ".h")):
                continue
            path = os.path.join(folder, name)
            relpath = os.path.relpath(path, root).replace(os.sep, "/")
            file_folder = folder_of(root, path)
            owner = owner_of_file(root, path, targets)
            with open(path, encoding="utf-8", errors="replace") as f:
                for number, text in enumerate(f, 1):
                    m = INCLUDE.match(text)
                    if not m or "/" not in m.group(1):
                        continue
                    header = m.group(1)
                    header_folder = os.path.dirname(header)
                    if not is_source_folder(header_folder) or header_folder == file_folder:
                        continue
                    header_path = os.path.join(root, header)
                    used = owner_of_file(root, header_path, targets)
                    if used is None:
                        continue
                    if owner is None:
                        if file_folder == ".":
                            owner = targets.get("velorin-track")
                        if owner is None:
                            continue
                    if used.name == owner.name:
                        continue
                    may = allowed_links(owner, targets)
                    closure = set(may)
                    for lib in may:
                        closure |= reachable(lib, targets)
                    if used.name not in closure:
                        problems.append(f"{relpath}:{number}: {owner.name} must not include "
                                        f"\"{header}\" (of {used.name})")
    return problems


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), ".."))
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} crossing(s) of the layers")
        return 1
    print("Layers kept.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
