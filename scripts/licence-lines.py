#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
"""Every source file of the project carries the licence line near its top:

    SPDX-License-Identifier: GPL-3.0-or-later

in the comment syntax of its language. `licence-lines.py` lists the tracked files without it and
exits 1 when there is one; `licence-lines.py --add` puts the line in (after a #! line)."""
import subprocess
import sys

LINE = "SPDX-License-Identifier: GPL-3.0-or-later"
COMMENTS = {".cpp": "// ", ".h": "// ", ".py": "# ", ".sh": "# ", ".cmake": "# ",
            "CMakeLists.txt": "# ", ".bash-completion": "# "}


def comment_of(path):
    for suffix, comment in COMMENTS.items():
        if path.endswith(suffix):
            return comment
    return None


def main():
    add = "--add" in sys.argv[1:]
    files = subprocess.run(["git", "ls-files"], capture_output=True, text=True,
                           check=True).stdout.split("\n")
    missing = []
    for path in files:
        comment = comment_of(path)
        if not path or comment is None:
            continue
        with open(path, encoding="utf-8") as f:
            text = f.read()
        if LINE in "\n".join(text.split("\n")[:3]):
            continue
        if not add:
            missing.append(path)
            continue
        lines = text.split("\n")
        at = 1 if lines and lines[0].startswith("#!") else 0
        lines.insert(at, comment + LINE)
        with open(path, "w", encoding="utf-8") as f:
            f.write("\n".join(lines))
    for path in missing:
        print("%s: no line '%s'" % (path, LINE))
    return 1 if missing else 0


if __name__ == "__main__":
    sys.exit(main())
