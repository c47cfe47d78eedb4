"""vorlume-pack check-release against the built setup program and the data
folder assembled for its demonstration server: the real one passes, and each
fault a release engineer can make in a data folder is named.

Usage: check_release.py PACK SETUP_EXE DATA_DIR SIGNING_KEY PASSPHRASE_FILE"""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

PACK, EXE, DATA, KEY, PASS = sys.argv[1:6]


def check(data, key=KEY, passphrase=PASS):
    run = subprocess.run([PACK, "check-release", EXE, "--data", data, "--public-key", key,
                          "--passphrase-file", passphrase], capture_output=True, text=True)
    return run.returncode, run.stdout + run.stderr


class CheckRelease(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.mkdtemp(prefix="vorlume-check-release-")
        self.data = os.path.join(self.tmp, "data")
        shutil.copytree(DATA, self.data)

    def tearDown(self):
        shutil.rmtree(self.tmp)

    def set_list(self, edit):
        path = os.path.join(self.data, "lists", "51.xml")
        with open(path, encoding="utf-8") as f:
            text = f.read()
        with open(path, "w", encoding="utf-8") as f:
            f.write(edit(text))

    def other_key(self):
        key = os.path.join(self.tmp, "other.pem")
        subprocess.run([PACK, "keygen", "--out", key], check=True, capture_output=True)
        return key

    def test_the_built_release_passes(self):
        code, out = check(self.data)
        self.assertEqual(code, 0, out)
        self.assertIn("release ok", out)
        self.assertIn("category 51", out)
        self.assertRegex(out, r"signing key sha256 [0-9a-f]{64}\n")

    def test_faults_in_the_data_folder_are_named(self):
        size = os.path.getsize(os.path.join(self.data, "packages", "5101.dat"))
        other = self.other_key()
        # package 5104 signed with another key, in place of the built one
        source = os.path.join(self.tmp, "samples")
        os.makedirs(source)
        with open(os.path.join(source, "cube.stl"), "w") as f:
            f.write("solid cube")
        subprocess.run([PACK, "package", "--out", os.path.join(self.data, "packages", "5104.dat"), "--key", other,
                        "--dir", source, "--passphrase-file", PASS], check=True, capture_output=True)
        os.remove(os.path.join(self.data, "packages", "5102.dat"))
        self.set_list(lambda t: re.sub(r"(<id>5101</id>.*?<filesize>)auto", r"\g<1>%d" % (size + 1), t, flags=re.S))
        code, out = check(self.data)
        self.assertEqual(code, 1, out)
        self.assertIn("package 5101 is listed with filesize %d but" % (size + 1), out)
        self.assertIn("package 5102 is listed but", out)
        self.assertRegex(out, r"package 5104 \(.*\): invalid signature")
        self.assertIn("3 problems", out)
        self.assertNotIn("PROBLEM package 5100", out)

    def test_keys_other_than_the_programs_are_refused(self):
        other_pass = os.path.join(self.tmp, "pass")
        with open(other_pass, "w") as f:
            f.write("not the build's pass phrase\n")
        cases = [
            (dict(key=self.other_key()), "the program was built with another signing key"),
            (dict(passphrase=other_pass), "carried package 5100: wrong pass phrase, or not a container"),
        ]
        for arguments, message in cases:
            code, out = check(self.data, **arguments)
            self.assertEqual(code, 1, out)
            self.assertIn(message, out)

    def test_a_missing_list_is_a_problem(self):
        os.remove(os.path.join(self.data, "lists", "51.xml"))
        code, out = check(self.data)
        self.assertEqual(code, 1, out)
        self.assertIn("no list for category 51", out)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
