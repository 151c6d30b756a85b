"""The two Debian packages: lintian and the desktop-entry and AppStream validators find nothing,
their dependencies are installable here, and once installed into a throwaway root the service
starts from its unit's command line and serves the pages, and the program opens its window
under Xvfb with the window class its menu entry names.

Usage: packages_test.py <folder of make-test-packages.sh>"""

import configparser
import os
import subprocess
import sys
import unittest

from installed import UNIT, Packages, Root, UnitService

if len(sys.argv) >= 2:
    PACKAGES = Packages(os.path.join(sys.argv.pop(1), "current"))

from harness import DataHome, Display, Program, program_env, wait_for_window  # noqa: E402

DESKTOP_ENTRY = "/usr/share/applications/com.vespane.desktop.desktop"
METAINFO = "/usr/share/metainfo/com.vespane.desktop.metainfo.xml"


def run(command):
    return subprocess.run(command, capture_output=True, text=True)


def control_field(deb, field):
    return run(["dpkg-deb", "-f", deb, field]).stdout.strip()


class PackageChecks(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = Root(PACKAGES)

    @classmethod
    def tearDownClass(cls):
        cls.root.close()

    def test_lintian_finds_no_error_or_warning(self):
        for name, deb in PACKAGES.debs.items():
            with self.subTest(name):
                report = run(["lintian", "--fail-on", "error,warning", deb])
                self.assertEqual(report.returncode, 0, report.stdout + report.stderr)

    def test_desktop_entry_and_metainfo_validate(self):
        for command in (
            ["desktop-file-validate", self.root(DESKTOP_ENTRY)],
            ["appstreamcli", "validate", "--no-net", "--pedantic", self.root(METAINFO)],
        ):
            with self.subTest(command[0]):
                report = run(command)
                self.assertEqual(report.returncode, 0, report.stdout + report.stderr)
                self.assertNotRegex(report.stdout, r"(?m)^[EWIP]:|hint:", report.stdout)

    def test_metainfo_carries_this_release(self):
        with open(self.root(METAINFO), encoding="utf-8") as file:
            self.assertIn(f'<release version="{PACKAGES.version}"', file.read())

    def test_dependencies_come_from_the_binaries_and_install_here(self):
        expected = {"vespane": "libwebkit2gtk-4.1-0", "vespane-server": "libsqlite3-0"}
        for name, deb in PACKAGES.debs.items():
            with self.subTest(name):
                self.assertIn(expected[name], control_field(deb, "Depends"))
                self.assertEqual(control_field(deb, "Version"), PACKAGES.version)
                plan = run(["apt-get", "install", "--simulate", "--no-install-recommends", deb])
                self.assertEqual(plan.returncode, 0, plan.stdout + plan.stderr)

    def test_unit_file_verifies(self):
        # Verified where it lies in the root: systemd then finds all it checks but the program,
        # which is installed only in the root.
        report = run(
            ["systemd-analyze", "verify", "--man=no", "--recursive-errors=no", self.root(UNIT)]
        )
        complaints = [
            line
            for line in report.stderr.splitlines()
            if "Command /usr/bin/vespane-server is not executable" not in line
        ]
        self.assertEqual(complaints, [])


class InstalledPrograms(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.root = Root(PACKAGES)
        cls.service = UnitService(cls.root)

    @classmethod
    def tearDownClass(cls):
        cls.service.close()
        cls.root.close()

    def test_service_keeps_its_data_in_its_state_directory_and_serves_the_pages(self):
        self.assertEqual(self.service.unit_env["VESPANE_DATA_DIR"], "/var/lib/vespane")
        status, content_type, body = self.service.get("/")
        self.assertEqual(status, 200)
        self.assertIn("text/html", content_type)
        with open(self.root("/usr/share/vespane-server/web/index.html"), "rb") as file:
            self.assertEqual(body, file.read())
        self.assertTrue(os.path.exists(os.path.join(self.service.state_dir, "vespane.sqlite3")))
        self.assertEqual(self.service.get("/updates/linux-x86_64/latest.json")[0], 404)

    def test_program_opens_its_window_with_the_class_its_menu_entry_names(self):
        entry = configparser.ConfigParser(interpolation=None)
        entry.read(self.root(DESKTOP_ENTRY))
        desktop = entry["Desktop Entry"]
        program = self.root(os.path.join("/usr/bin", desktop["Exec"].split()[0]))
        self.assertTrue(os.access(program, os.X_OK), program)
        icon = f"/usr/share/icons/hicolor/scalable/apps/{desktop['Icon']}.svg"
        self.assertTrue(os.path.exists(self.root(icon)), icon)

        display, home = Display(), DataHome()
        self.addCleanup(display.close)
        self.addCleanup(home.close)
        started = Program(program, program_env(display.name, self.service.url, home.path))
        self.addCleanup(started.stop)
        window = wait_for_window(display.name, "^Vespane$", timeout=60)
        self.assertIsNotNone(window, "the installed program opens its window")
        wm_class = run(["xprop", "-display", display.name, "-id", window, "WM_CLASS"]).stdout
        self.assertIn(f'"{desktop["StartupWMClass"]}"', wm_class)
        self.assertEqual(started.stop(), (0, ""))


if __name__ == "__main__":
    unittest.main(verbosity=2)
