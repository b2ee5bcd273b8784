#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Tests of check-layers.py on small trees: each crossing is found and named by file and line."""

import importlib.util
import os
import tempfile
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
module_source = importlib.util.spec_from_file_location("check_layers", os.path.join(HERE, "check-layers.py"))
check_layers = importlib.util.module_from_spec(module_source)
module_source.loader.exec_module(check_layers)

# A tree in the program's shape, kept: the base of every case.
TREE = {
    "base/CMakeLists.txt": "add_library(base calendar.cpp)\n"
                           "velorin_tests(base_tests calendar_test.cpp)\n"
                           "target_link_libraries(base_tests PRIVATE base)\n",
    "base/calendar.cpp": '#include "base/calendar.h"\n',
    "base/calendar.h": "",
    "clock/CMakeLists.txt": "add_library(clock INTERFACE)\n"
                            "add_library(clock_system system_clock.cpp)\n"
                            "target_link_libraries(clock_system PUBLIC clock)\n",
    "clock/clock.h": "",
    "clock/system_clock.h": '#include "clock/clock.h"\n',
    "clock/system_clock.cpp": "",
    "ui/CMakeLists.txt": "add_library(ui forms.cpp)\n"
                         "add_library(ui_finalcut finalcut_backend.cpp)\n"
                         "target_link_libraries(ui_finalcut PUBLIC ui)\n",
    "ui/forms.h": "",
    "ui/forms.cpp": "",
    "ui/finalcut_backend.h": "",
    "ui/finalcut_backend.cpp": "",
    "astro/CMakeLists.txt": "add_library(astro moon.cpp)\n"
                            "target_link_libraries(astro PUBLIC base)\n",
    "astro/moon.h": "",
    "astro/moon.cpp": '#include "astro/moon.h"\n#include "base/calendar.h"\n',
    "app/CMakeLists.txt": "file(GLOB APP_SOURCES *.cpp)\n"
                          "add_library(app ${APP_SOURCES})\n"
                          "target_link_libraries(app PUBLIC base clock ui astro)\n",
    "app/steps.h": '#include "clock/clock.h"\n',
    "app/tracking.cpp": '#include "app/steps.h"\n#include "astro/moon.h"\n',
    "CMakeLists.txt": "add_executable(velorin-track main.cpp)\n"
                      "target_link_libraries(velorin-track PRIVATE app ui_finalcut clock_system)\n",
    "main.cpp": '#include "app/steps.h"\n#include "clock/system_clock.h"\n',
}


def run(changes):
    with tempfile.TemporaryDirectory() as root:
        files = dict(TREE)
        files.update(changes)
        for path, text in files.items():
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, "w", encoding="utf-8") as f:
                f.write(text)
        return check_layers.check(root)


class CheckLayers(unittest.TestCase):
    def test_the_program_shape_is_kept(self):
        self.assertEqual(run({}), [])

    def test_crossings_are_named_by_file_and_line(self):
        cases = [
            ("astro on ui",
             {"astro/moon.cpp": '#include "astro/moon.h"\n\n#include "ui/forms.h"\n'},
             'astro/moon.cpp:3: astro must not include "ui/forms.h"'),
            ("a header of base on astro",
             {"base/calendar.h": '#pragma once\n#include "astro/moon.h"\n'},
             'base/calendar.h:2: base must not include "astro/moon.h"'),
            ("base linking ui, over two lines",
             {"base/CMakeLists.txt": "add_library(base calendar.cpp)\n"
                                     "target_link_libraries(base PUBLIC\n    ui)\n"},
             "base/CMakeLists.txt:3: base must not link ui"),
            ("a library linking the system clock",
             {"astro/CMakeLists.txt": "add_library(astro moon.cpp)\n"
                                      "target_link_libraries(astro PUBLIC base clock_system)\n"},
             "astro/CMakeLists.txt:2: astro must not link clock_system"),
            ("the program including the machine's clock",
             {"app/tracking.cpp": '#include "clock/system_clock.h"\n'},
             'app/tracking.cpp:1: app must not include "clock/system_clock.h"'),
            ("a library on app",
             {"astro/CMakeLists.txt": "add_library(astro moon.cpp)\n"
                                      "target_link_libraries(astro PUBLIC app)\n"},
             "astro/CMakeLists.txt:2: astro must not link app"),
            ("a tool on app",
             {"tools/plan/CMakeLists.txt": "add_executable(velorin-plan main.cpp)\n"
                                           "target_link_libraries(velorin-plan PRIVATE astro app)\n",
              "tools/plan/main.cpp": ""},
             "tools/plan/CMakeLists.txt:2: velorin-plan must not link app"),
            ("a tool on the forms",
             {"tools/plan/CMakeLists.txt": "add_executable(velorin-plan main.cpp)\n",
              "tools/plan/main.cpp": '#include "astro/moon.h"\n#include "ui/forms.h"\n'},
             'tools/plan/main.cpp:2: velorin-plan must not include "ui/forms.h"'),
            ("a library missing from the table",
             {"astro/CMakeLists.txt": "add_library(astro moon.cpp)\nadd_library(extra x.cpp)\n"},
             "astro/CMakeLists.txt:2: library extra is not in the layer table"),
        ]
        for name, changes, expected in cases:
            with self.subTest(name):
                problems = run(changes)
                self.assertTrue(any(p.startswith(expected) for p in problems), problems)

    def test_tools_may_use_the_libraries_below_the_program(self):
        problems = run({
            "tools/plan/CMakeLists.txt": "add_library(plan_lib plan.cpp)\n"
                                         "target_link_libraries(plan_lib PUBLIC astro base)\n"
                                         "add_executable(velorin-plan main.cpp)\n"
                                         "target_link_libraries(velorin-plan PRIVATE plan_lib "
                                         "clock_system)\n",
            "tools/plan/plan.cpp": '#include "astro/moon.h"\n',
            "tools/plan/main.cpp": '#include "tools/plan/plan.h"\n#include "clock/system_clock.h"\n',
            "tools/plan/plan.h": "",
            # The setup tool shows the program's forms.
            "tools/setup/CMakeLists.txt": "add_executable(velorin-setup main.cpp)\n"
                                          "target_link_libraries(velorin-setup PRIVATE ui_finalcut "
                                          "astro base)\n",
            "tools/setup/main.cpp": '#include "ui/finalcut_backend.h"\n',
        })
        self.assertEqual(problems, [])


if __name__ == "__main__":
    unittest.main()
