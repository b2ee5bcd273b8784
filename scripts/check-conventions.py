#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Checks the source conventions a compiler does not (README, "Layout of the source"):

  - enumerators are PascalCase, as types are;
  - every source file is named in its folder's CMakeLists.txt: C++ sources (a fuzz target's
    file is named by its target) and the end-to-end test files; no file(GLOB) of our sources;
  - every folder is added as it is, without an if(EXISTS) around it.

Prints each departure as FILE:LINE: what, and exits 1 when there is one.

    scripts/check-conventions.py [ROOT]"""
import os
import re
import sys

SKIPPED_DIRS = {"out", "build"}

ENUM = re.compile(r"\benum\s+(?:class\s+|struct\s+)?(\w+)?\s*(?::\s*[\w:\s]+?)?\s*\{", re.S)
PASCAL = re.compile(r"[A-Z][A-Za-z0-9]*$")
GLOB = re.compile(r"file\s*\(\s*GLOB(?:_RECURSE)?\b([^)]*)\)", re.I)
IF_EXISTS = re.compile(r"^\s*if\s*\(\s*EXISTS\b[^)]*CMakeLists\.txt", re.I | re.M)
FUZZER = re.compile(r"velorin_fuzzer\s*\(\s*(\w+)")


def tree(root):
    """Relative paths of the files under root, our build directories and dot folders left out."""
    for folder, dirs, files in os.walk(root):
        rel = os.path.relpath(folder, root)
        dirs[:] = sorted(d for d in dirs if not d.startswith(".") and
                         not (rel == "." and d in SKIPPED_DIRS))
        for name in sorted(files):
            yield os.path.normpath(os.path.join(rel, name)).replace(os.sep, "/")


def read(root, rel):
    with open(os.path.join(root, rel), encoding="utf-8", errors="replace") as f:
        return f.read()


def without_comments(text):
    """C++ text with its comments and literals blanked, line breaks kept."""
    def blank(m):
        return re.sub(r"[^\n]", " ", m.group(0))
    return re.sub(r'//[^\n]*|/\*.*?\*/|"(?:\\.|[^"\\\n])*"|\'(?:\\.|[^\'\\\n])*\'', blank, text,
                  flags=re.S)


def enumerator_problems(rel, text):
    code = without_comments(text)
    problems = []
    for m in ENUM.finditer(code):
        end = code.find("}", m.end())
        body = code[m.end():end]
        offset = m.end()
        for item in body.split(","):
            name = item.split("=")[0].strip()
            if not name:
                offset += len(item) + 1
                continue
            if not PASCAL.match(name):
                line = code.count("\n", 0, offset + item.find(name)) + 1
                problems.append(f"{rel}:{line}: enumerator {name} of {m.group(1) or 'an enum'}"
                                " is not PascalCase")
            offset += len(item) + 1
    return problems


def cmake_of(files, folder):
    """The CMakeLists.txt that builds a file of `folder`: its own, else its nearest parent's."""
    while True:
        candidate = (folder + "/" if folder != "." else "") + "CMakeLists.txt"
        if candidate in files:
            return candidate
        if folder == ".":
            return None
        folder = os.path.dirname(folder) or "."


def cmake_code(text):
    return "\n".join(line.split("#", 1)[0] for line in text.split("\n"))


def build_problems(root, files):
    problems = []
    cmakes = {rel: cmake_code(read(root, rel)) for rel in files
              if os.path.basename(rel) == "CMakeLists.txt"}
    for rel, code in cmakes.items():
        for m in GLOB.finditer(code):
            line = code.count("\n", 0, m.start()) + 1
            # A glob of the system's files (a compiler's include folders) is no source list.
            if not m.group(1).split()[1:] or all(p.startswith("/") for p in m.group(1).split()[1:]):
                continue
            problems.append(f"{rel}:{line}: file(GLOB) of sources: list them")
        for m in IF_EXISTS.finditer(code):
            line = code.count("\n", 0, m.start()) + 1
            problems.append(f"{rel}:{line}: a folder added only if it exists: add it")
    for rel in sorted(files):
        name = os.path.basename(rel)
        folder = os.path.dirname(rel) or "."
        is_e2e = folder == "tests" and name.startswith("e2e_") and name.endswith(".py")
        if not (name.endswith(".cpp") or is_e2e):
            continue
        cmake = cmake_of(files, folder)
        if cmake is None:
            continue
        code = cmakes[cmake]
        stem = name.rsplit(".", 1)[0]
        named = re.search(r"(?<![\w./-])(?:[\w./-]*/)?" + re.escape(name) + r"(?![\w.])", code)
        if not named and stem in FUZZER.findall(code):
            named = True
        if not named and is_e2e and re.search(r"(?<![\w])" + re.escape(stem) + r"(?![\w])", code):
            named = True
        if not named:
            problems.append(f"{rel}:1: not named in {cmake}")
    return problems


def check(root):
    files = set(tree(root))
    problems = []
    for rel in sorted(files):
        if rel.endswith((".cpp", ".h")):
            problems += enumerator_problems(rel, read(root, rel))
    problems += build_problems(root, files)
    return problems


def main():
    root = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                           os.path.join(os.path.dirname(__file__), ".."))
    problems = check(root)
    for p in problems:
        print(p)
    if problems:
        print(f"{len(problems)} departure(s) from the conventions")
        return 1
    print("Conventions kept.")
    return 0


if __name__ == "__main__":
    sys.exit(main())
