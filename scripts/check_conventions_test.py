#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Tests of check-conventions.py on small trees: each departure is found and named by file and
line, and a tree that keeps the conventions passes."""

import importlib.util
import os
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
module_source = importlib.util.spec_from_file_location(
    "check_conventions", os.path.join(HERE, "check-conventions.py"))
check_conventions = importlib.util.module_from_spec(module_source)
module_source.loader.exec_module(check_conventions)

# A tree that keeps every convention: the base of every case.
TREE = {
    "CMakeLists.txt": "add_subdirectory(base)\nadd_subdirectory(tools)\nadd_subdirectory(tests)\n"
                      "add_executable(velorin-track main.cpp)\n",
    "main.cpp": "int main() { return 0; }\n",
    "base/CMakeLists.txt": "add_library(base calendar.cpp\n            number_format.cpp)\n"
                           "velorin_tests(base_tests calendar_test.cpp)\n",
    "base/calendar.cpp": "",
    "base/calendar_test.cpp": "",
    "base/number_format.cpp": "",
    "base/calendar.h": "enum class LeapRule\n{\n    Gregorian, // every 4th year ...\n"
                       "    EveryFourthYear\n};\n"
                       "enum class Command : std::uint8_t\n{\n    StopAzimuth = 0,\n"
                       "    ReadLevel = 149, // \"level\", as the box answers\n};\n"
                       "struct Kinds\n{\n    enum Kind\n    {\n        Normal,\n        Drop\n"
                       "    };\n};\n",
    "tools/CMakeLists.txt": "add_subdirectory(ephem)\n",
    "tools/ephem/CMakeLists.txt": "add_executable(velorin-ephem main.cpp)\n",
    "tools/ephem/main.cpp": "",
    "fuzz/CMakeLists.txt": "# The compiler's own headers, found by a glob of the system's folders.\n"
                           "file(GLOB provider_dirs /usr/lib/llvm-*/lib/clang/*/include)\n"
                           "velorin_fuzzer(fuzz_item_reader base)\n",
    "fuzz/fuzz_item_reader.cpp": "",
    "tests/CMakeLists.txt": "set(E2E_TESTS e2e_clock e2e_modal)\n",
    "tests/e2e_clock.py": "",
    "tests/e2e_modal.py": "",
    "tests/harness.py": "",
    "out/release/generated.cpp": "enum class Left { lower };\n",
}


def run(changes):
    with tempfile.TemporaryDirectory() as root:
        files = dict(TREE)
        files.update(changes)
        for path, text in files.items():
            if text is None:
                continue
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        return check_conventions.check(root)


class CheckConventions(unittest.TestCase):
    def test_the_kept_tree_passes(self):
        self.assertEqual(run({}), [])

    def test_each_departure_is_named_by_file_and_line(self):
        cases = [
            ("a lower-camel enumerator",
             {"base/calendar.h": "// enum in a comment { lower }\nenum class ReadStatus\n{\n"
                                 "    Ok,\n    readError, // \"x, y\"\n};\n"},
             ["base/calendar.h:5: enumerator readError of ReadStatus is not PascalCase"]),
            ("one of a nested plain enum, on one line",
             {"base/calendar.cpp": "struct S\n{\n    enum Step { Line, end = 2 };\n};\n"},
             ["base/calendar.cpp:3: enumerator end of Step is not PascalCase"]),
            ("a globbed source list",
             {"base/CMakeLists.txt": "file(GLOB SOURCES CONFIGURE_DEPENDS\n"
                                     "     ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)\n"
                                     "add_library(base ${SOURCES})\n"},
             ["base/CMakeLists.txt:1: file(GLOB) of sources: list them",
              "base/calendar.cpp:1: not named in base/CMakeLists.txt",
              "base/calendar_test.cpp:1: not named in base/CMakeLists.txt",
              "base/number_format.cpp:1: not named in base/CMakeLists.txt"]),
            ("a folder added only if it exists",
             {"tools/CMakeLists.txt": "foreach(tool ephem)\n"
                                      "    if(EXISTS ${CMAKE_CURRENT_SOURCE_DIR}/${tool}/"
                                      "CMakeLists.txt)\n"
                                      "        add_subdirectory(${tool})\n    endif()\n"
                                      "endforeach()\n"},
             ["tools/CMakeLists.txt:2: a folder added only if it exists: add it"]),
            ("a new source file nobody listed",
             {"base/calendar_extra.cpp": ""},
             ["base/calendar_extra.cpp:1: not named in base/CMakeLists.txt"]),
            ("a file named only as part of another name",
             {"base/CMakeLists.txt": "add_library(base my_calendar.cpp number_format.cpp)\n"
                                     "velorin_tests(base_tests calendar_test.cpp)\n",
              "base/my_calendar.cpp": ""},
             ["base/calendar.cpp:1: not named in base/CMakeLists.txt"]),
            ("a source named in a comment only",
             {"tools/ephem/CMakeLists.txt": "# main.cpp is the tool\nadd_executable(velorin-ephem)\n"},
             ["tools/ephem/main.cpp:1: not named in tools/ephem/CMakeLists.txt"]),
            ("a new end-to-end file nobody listed",
             {"tests/e2e_clock_more.py": ""},
             ["tests/e2e_clock_more.py:1: not named in tests/CMakeLists.txt"]),
        ]
        for name, changes, expected in cases:
            with self.subTest(name):
                self.assertEqual(run(changes), expected)


if __name__ == "__main__":
    unittest.main()
