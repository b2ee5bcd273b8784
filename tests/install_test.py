# SPDX-License-Identifier: GPL-3.0-or-later
"""The installed programs: `cmake --install` into a scratch DESTDIR, each program answers
--version and --help from another directory and does one real job there; the Debian package
holds the same files and declares its dependencies."""
import os
import shutil
import subprocess
import tempfile
import unittest

BUILD = os.environ.get("VELORIN_BUILD_DIR", "")
VERSION = os.environ.get("VELORIN_VERSION", "")
PROGRAMS = ["velorin-track", "velorin-ephem", "velorin-boxsim", "velorin-bridge",
            "velorin-setup", "velorin-prefixes"]
EXAMPLES = ["Home.dat", "Interface.DAT", "track.ini", "Interface.tcv"]


def run(args, cwd, **kw):
    return subprocess.run(args, cwd=cwd, capture_output=True, text=True, timeout=60, **kw)


class Installed(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = tempfile.mkdtemp(prefix="velorin-install-")
        cls.dest = os.path.join(cls.root, "dest")
        cls.elsewhere = os.path.join(cls.root, "elsewhere")
        os.mkdir(cls.elsewhere)
        env = dict(os.environ, DESTDIR=cls.dest)
        done = subprocess.run(["cmake", "--install", BUILD, "--prefix", "/usr"], env=env,
                              capture_output=True, text=True, timeout=120)
        if done.returncode != 0:
            raise AssertionError("cmake --install failed:\n" + done.stdout + done.stderr)
        cls.prefix = os.path.join(cls.dest, "usr")

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root, ignore_errors=True)

    def program(self, name):
        return os.path.join(self.prefix, "bin", name)

    def test_every_program_answers_version_and_help_from_another_directory(self):
        for name in PROGRAMS:
            with self.subTest(program=name):
                # No terminal: standard input from /dev/null, no TERM.
                env = {k: v for k, v in os.environ.items() if k != "TERM"}
                v = run([self.program(name), "--version"], self.elsewhere, env=env,
                        stdin=subprocess.DEVNULL)
                self.assertEqual(v.returncode, 0, v.stderr)
                lines = v.stdout.splitlines()
                self.assertEqual(lines[0], "%s (Velorin Tracking) %s" % (name, VERSION))
                self.assertEqual(len(lines), 2, v.stdout)
                self.assertIn("GPL-3.0-or-later", lines[1])
                h = run([self.program(name), "--help"], self.elsewhere, env=env,
                        stdin=subprocess.DEVNULL)
                self.assertEqual(h.returncode, 0, h.stderr)
                self.assertIn(name, h.stdout)
                self.assertEqual(h.stderr, "")

    @unittest.skipUnless(os.path.exists("/dev/full"), "needs /dev/full")
    def test_an_output_that_cannot_be_written_is_a_failure(self):
        doc_examples = os.path.join(self.prefix, "share", "doc", "velorin", "examples")
        home = os.path.join(doc_examples, "Home.dat")
        runs = [[name, "--version"] for name in PROGRAMS] + \
               [[name, "--help"] for name in PROGRAMS] + [
            ["velorin-ephem", "--setup", home, "--utc", "2027-01-15T12:00:00"],
            ["velorin-ephem", "--setup", home, "--from", "2027-01-15", "--to", "2027-01-16",
             "--csv"],
            ["velorin-setup", "--print", home],
            ["velorin-setup", "--check", home],
        ]
        for args in runs:
            with self.subTest(args=" ".join(args)):
                with open("/dev/full", "w") as full:
                    r = subprocess.run([self.program(args[0])] + args[1:], cwd=self.elsewhere,
                                       stdout=full, stderr=subprocess.PIPE, text=True,
                                       stdin=subprocess.DEVNULL, timeout=60)
                self.assertEqual(r.returncode, 1, r.stderr)
                self.assertIn("%s: cannot write the output" % args[0], r.stderr)

    def test_bash_completes_each_programs_options_from_its_help(self):
        script = os.path.join(self.prefix, "share", "bash-completion", "completions")
        cases = [
            ("velorin-ephem", "--dx-p", ["--dx-prefix"]),
            ("velorin-bridge", "--rot", ["--rotctld"]),
            ("velorin-prefixes", "--q", ["--quiet"]),
            ("velorin-track", "--v", ["--version"]),
        ]
        with open(os.path.join(self.elsewhere, "Home.dat"), "w") as f:
            f.write("")
        for program, word, expected in cases:
            with self.subTest(program=program, word=word):
                path = os.path.join(script, program)
                self.assertTrue(os.path.isfile(path))
                bash = ('source "%s"; PATH="%s:$PATH"; COMP_WORDS=(%s %s); COMP_CWORD=1; '
                        '_velorin; printf "%%s\\n" "${COMPREPLY[@]}"'
                        % (path, os.path.join(self.prefix, "bin"), program, word))
                r = run(["bash", "-c", bash], self.elsewhere)
                self.assertEqual(r.returncode, 0, r.stderr)
                self.assertEqual(r.stdout.split(), expected)
        # A value the help names FILE is a file name.
        bash = ('source "%s"; PATH="%s:$PATH"; COMP_WORDS=(velorin-ephem --setup Ho); '
                'COMP_CWORD=2; _velorin; printf "%%s\\n" "${COMPREPLY[@]}"'
                % (os.path.join(script, "velorin-ephem"), os.path.join(self.prefix, "bin")))
        r = run(["bash", "-c", bash], self.elsewhere)
        self.assertEqual(r.stdout.split(), ["Home.dat"])

    def test_track_refuses_an_unknown_argument_before_taking_the_screen(self):
        r = run([self.program("velorin-track"), "--bogus"], self.elsewhere,
                stdin=subprocess.DEVNULL)
        self.assertEqual(r.returncode, 2)
        self.assertEqual(r.stdout, "")
        self.assertEqual(r.stderr, "velorin-track: unknown option '--bogus'\n"
                                   "Try 'velorin-track --help' for more information.\n")

    def test_the_example_station_the_database_and_the_manual_pages_are_installed(self):
        doc = os.path.join(self.prefix, "share", "doc", "velorin")
        for name in ["README.md", "COPYING", "copyright"]:
            self.assertTrue(os.path.isfile(os.path.join(doc, name)), name)
        for name in EXAMPLES:
            self.assertTrue(os.path.isfile(os.path.join(doc, "examples", name)), name)
        dbr = os.path.join(self.prefix, "share", "velorin", "dxccpref.dbr")
        with open(dbr, "rb") as f:
            lines = f.read().split(b"\r\n")
        self.assertGreater(len(lines), 300)
        self.assertTrue(any(line.startswith(b"JA\t") for line in lines))
        for name in PROGRAMS:
            page = os.path.join(self.prefix, "share", "man", "man1", name + ".1")
            with open(page) as f:
                text = f.read()
            self.assertIn(name, text)
            self.assertIn(VERSION, text)

    def test_installed_programs_do_real_work_from_another_directory(self):
        doc_examples = os.path.join(self.prefix, "share", "doc", "velorin", "examples")
        station = os.path.join(self.elsewhere, "station")
        shutil.copytree(doc_examples, station)
        check = run([self.program("velorin-setup"), "--check", "Home.dat", "Interface.DAT"],
                    station)
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)
        self.assertEqual(check.stdout, "Home.dat: ok\nInterface.DAT: ok\n")
        tcv = run([self.program("velorin-setup"), "--check", "Interface.tcv"], station)
        self.assertEqual(tcv.returncode, 0, tcv.stdout + tcv.stderr)
        ephem = run([self.program("velorin-ephem"), "--setup", "Home.dat", "--utc",
                     "2027-01-15T12:00:00"], station)
        self.assertEqual(ephem.returncode, 0, ephem.stderr)
        self.assertIn("2027", ephem.stdout)
        # No database in the station: the installed one, found beside the installed program.
        dx = run([self.program("velorin-ephem"), "--setup", "Home.dat", "--dx-prefix", "JA",
                  "--utc", "2027-01-16T14:00:00"], station)
        self.assertEqual(dx.returncode, 0, dx.stderr)
        self.assertIn("deg N, deg E, Japan\n", dx.stdout)
        out = os.path.join(self.elsewhere, "dxccpref.dbr")
        cty = "/usr/share/hamradio-files/cty.dat"
        if os.path.exists(cty):
            p = run([self.program("velorin-prefixes"), cty, out], self.elsewhere)
            self.assertEqual(p.returncode, 0, p.stderr)
            self.assertTrue(os.path.getsize(out) > 0)


@unittest.skipUnless(shutil.which("cpack") and shutil.which("dpkg-deb"),
                     "the Debian package needs cpack and dpkg-deb")
class DebianPackage(unittest.TestCase):
    def test_the_package_holds_the_programs_and_declares_its_dependencies(self):
        out = tempfile.mkdtemp(prefix="velorin-deb-")
        try:
            r = subprocess.run(["cpack", "-G", "DEB", "-B", out], cwd=BUILD,
                               capture_output=True, text=True, timeout=300)
            self.assertEqual(r.returncode, 0, r.stdout + r.stderr)
            debs = [f for f in os.listdir(out) if f.endswith(".deb")]
            self.assertEqual(len(debs), 1, os.listdir(out))
            self.assertTrue(debs[0].startswith("velorin_%s_" % VERSION), debs[0])
            deb = os.path.join(out, debs[0])
            listing = subprocess.run(["dpkg-deb", "-c", deb], capture_output=True, text=True,
                                     check=True).stdout
            for name in PROGRAMS:
                self.assertIn("./usr/bin/%s\n" % name, listing)
                self.assertIn("./usr/share/man/man1/%s.1" % name, listing)
            for path in ["./usr/share/velorin/dxccpref.dbr", "./usr/share/doc/velorin/copyright",
                         "./usr/share/doc/velorin/examples/Interface.tcv"]:
                self.assertIn(path, listing)
            fields = {}
            for field in ["Package", "Version", "Depends", "Recommends", "Section"]:
                fields[field] = subprocess.run(["dpkg-deb", "-f", deb, field],
                                               capture_output=True, text=True,
                                               check=True).stdout.strip()
            self.assertEqual(fields["Package"], "velorin")
            self.assertEqual(fields["Version"], VERSION)
            self.assertEqual(fields["Section"], "hamradio")
            for dependency in ["libfinal0", "liberfa1"]:
                self.assertIn(dependency, fields["Depends"])
            for recommended in ["hamradio-files", "libhamlib-utils"]:
                self.assertIn(recommended, fields["Recommends"])
        finally:
            shutil.rmtree(out, ignore_errors=True)


if __name__ == "__main__":
    unittest.main()
