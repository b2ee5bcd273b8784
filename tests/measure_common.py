# SPDX-License-Identifier: GPL-3.0-or-later
"""Shared set-up of the measurement scripts: the binaries from a build directory."""
import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))


def configure():
    """Points the harness at BUILD_DIR (first argument, default build-e2e beside tests/)."""
    build = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else
                            os.path.join(HERE, "..", "build-e2e"))
    os.environ.setdefault("VELORIN_TRACK", os.path.join(build, "velorin-track"))
    os.environ.setdefault("VELORIN_BOXSIM", os.path.join(build, "tools", "boxsim",
                                                         "velorin-boxsim"))
    os.environ.setdefault("VELORIN_BRIDGE", os.path.join(build, "tools", "bridge",
                                                         "velorin-bridge"))
    os.environ.setdefault("VELORIN_EXAMPLES", os.path.join(HERE, "..", "examples", "station"))
    for name in ("VELORIN_TRACK", "VELORIN_BOXSIM"):
        if not os.access(os.environ[name], os.X_OK):
            sys.exit("%s not found: %s (give the build directory)" % (name, os.environ[name]))
    sys.path.insert(0, HERE)
