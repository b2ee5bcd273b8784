# SPDX-License-Identifier: GPL-3.0-or-later
"""Prints the unittest names (Class.test_method) of a test file, one a line, for CTest: each
end-to-end case is a test of its own, so that cases that wait run side by side."""
import ast
import sys

with open(sys.argv[1]) as f:
    tree = ast.parse(f.read())
for node in tree.body:
    if isinstance(node, ast.ClassDef):
        for item in node.body:
            if isinstance(item, ast.FunctionDef) and item.name.startswith("test"):
                print("%s.%s" % (node.name, item.name))
