"""The release description is checked at configure time: a good one gives
its values (pass phrases from files or the environment, never in the cache),
and each mistake stops the configure with a message naming the field.

Usage: check_release_description.py CMAKE"""
import json
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

CMAKE = sys.argv[1]
PROJECT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "description")


def flat(text):
    """CMake's messages with its line breaks undone."""
    return " ".join(text.split())


class ReleaseDescription(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="vorlume-release-")
        for name in ("key.pem", "pass.txt", "manifest-1.txt", "manifest-2.txt", "cert.pem", "cert.key"):
            with open(os.path.join(self.tmp, name), "w") as f:
                f.write("container secret\n" if name == "pass.txt" else "x\n")
        with open(os.path.join(self.tmp, "list.xml"), "w") as f:
            f.write("<packages><package><id>1</id></package><package><id> 2 </id></package></packages>\n")
        self.release = {
            "product_version": "2.4.1", "category": 77,
            "update_server_url": "https://updates.example.test:8443", "website_url": "http://www.example.test",
            "signing_key": "key.pem",
            "passphrase_files": {"container": "pass.txt", "settings": "env:RELEASE_TEST_SETTINGS", "settings_file": None},
            "package_list": "list.xml", "packages": {"1": "manifest-1.txt", "2": "manifest-2.txt"},
            "languages": ["ENGLISH", "GERMAN"], "customization": [["XML", "CUSTOM", "list.xml"]],
            "code_signing": {"certificate": "cert.pem", "key": "cert.key", "timestamp_url": "http://ts.example.test/tsa"},
        }

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def configure(self, release, *arguments, env=None):
        path = os.path.join(self.tmp, "release.json")
        with open(path, "w") as f:
            f.write(release if isinstance(release, str) else json.dumps(release))
        build = os.path.join(self.tmp, "build")
        shutil.rmtree(build, ignore_errors=True)
        environment = dict(os.environ, RELEASE_TEST_SETTINGS="from the environment", **(env or {}))
        run = subprocess.run([CMAKE, "-S", PROJECT, "-B", build, "-DVORLUME_RELEASE=" + path, *arguments],
                             capture_output=True, text=True, env=environment)
        cache = ""
        if os.path.exists(os.path.join(build, "CMakeCache.txt")):
            with open(os.path.join(build, "CMakeCache.txt")) as f:
                cache = f.read()
        return run.returncode, run.stdout + run.stderr, cache

    def test_a_good_release_gives_its_values_and_keeps_pass_phrases_out_of_the_cache(self):
        code, out, cache = self.configure(self.release)
        self.assertEqual(code, 0, out)
        for line in ("VORLUME_PRODUCT_VERSION=2.4.1", "VORLUME_PRODUCT_VERSION_COMMAS=2,4,1,0", "VORLUME_CATEGORY=77",
                     "VORLUME_UPDATE_SERVER_URL=https://updates.example.test:8443",
                     "VORLUME_SIGNING_KEY=" + os.path.join(self.tmp, "key.pem"),
                     "VORLUME_CONTAINER_PASSPHRASE=container secret", "VORLUME_PACKAGE_IDS=1;2",
                     "VORLUME_LANGUAGE_SUFFIXES=ENGLISH;GERMAN",
                     "VORLUME_CUSTOMIZATION_ENTRIES=XML;CUSTOM;" + os.path.join(self.tmp, "list.xml"),
                     "VORLUME_CODESIGN_TIMESTAMP_URL=http://ts.example.test/tsa"):
            self.assertIn("-- " + line + "\n", out)
        for secret in ("container secret", "from the environment"):
            self.assertNotIn(secret, cache)
        # A test build's override of the server URL is checked the same way.
        code, out, _ = self.configure(self.release, "-DVORLUME_UPDATE_SERVER_URL=http://127.0.0.1:28761")
        self.assertIn("-- VORLUME_UPDATE_SERVER_URL=http://127.0.0.1:28761\n", out)

    def test_server_urls_must_be_scheme_host_and_port_only(self):
        for url in ("127.0.0.1:38867", "http//host", "ftp://host", "", "http://host:port", "http://host/",
                    "http://host/update", "http://host:0", "http://host:70000", "https://"):
            release = dict(self.release, update_server_url=url)
            code, out, _ = self.configure(release)
            self.assertNotEqual(code, 0, url)
            self.assertIn('field "update_server_url"', flat(out), url)

    def test_each_mistake_names_its_field(self):
        def edit(**changes):
            return dict(self.release, **changes)
        cases = [
            ("{ not json", "not a JSON object"),
            (edit(product_version="2.x"), 'field "product_version": "2.x" is not MAJOR.MINOR'),
            (edit(product_version="1.70000"), 'field "product_version"'),
            (edit(category="51"), 'field "category": must be of JSON type NUMBER, not STRING'),
            (edit(website_url="www.example.test"), 'field "website_url"'),
            (edit(signing_key="missing.pem"), 'field "signing_key": file not found'),
            (edit(passphrase_files={"container": "missing.txt"}), 'field "passphrase_files.container": file not found'),
            (edit(passphrase_files={"settings": "env:RELEASE_TEST_UNSET"}),
             'field "passphrase_files.settings": the environment variable RELEASE_TEST_UNSET is not set'),
            (edit(packages={"1": "manifest-1.txt", "3": "manifest-2.txt"}),
             'field "packages.3": package 3 is not in the package list'),
            (edit(packages={"1": "manifest-1.txt"}), 'field "packages": package 2 of the package list has no source'),
            (edit(packages={"1": "manifest-1.txt", "2": "missing.txt"}), 'field "packages.2": file not found'),
            (edit(languages=["GERMAN"]), 'field "languages": ENGLISH'),
            (edit(languages=["ENGLISH", "KLINGON"]), 'field "languages": "KLINGON" is none of'),
            (edit(languages=["ENGLISH", "ENGLISH"]), '"ENGLISH" is named twice'),
            (edit(customization=[["XML", "CUSTOM"]]), 'field "customization.0": must be [type, name, file]'),
            (edit(code_signing={"certificate": "cert.pem"}), 'field "code_signing.key": missing'),
        ]
        del_list = dict(self.release)
        del del_list["package_list"]
        cases.append((del_list, 'field "package_list": missing'))
        with open(os.path.join(self.tmp, "twice.xml"), "w") as f:
            f.write("<packages><package><id>1</id></package><package><id>1</id></package></packages>\n")
        cases.append((edit(package_list="twice.xml"), "package 1 is listed twice"))
        for release, message in cases:
            code, out, _ = self.configure(release)
            self.assertNotEqual(code, 0, message)
            self.assertIn(message, flat(out))

    def test_a_pass_phrase_on_the_command_line_is_refused_and_not_kept(self):
        code, out, cache = self.configure(self.release, "-DVORLUME_CONTAINER_PASSPHRASE=typed in the open")
        self.assertNotEqual(code, 0)
        self.assertIn("VORLUME_CONTAINER_PASSPHRASE is not taken from the command line or the CMake cache", flat(out))
        self.assertNotIn("typed in the open", cache)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
