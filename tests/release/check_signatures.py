"""The Authenticode signatures of the built programs: osslsigncode verifies
each against the certificate it was signed with, a changed byte breaks the
signature, and a signed program still runs under Wine.

Usage: check_signatures.py CERTIFICATE PROGRAM.exe..."""
import glob
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

CERTIFICATE, PROGRAMS = sys.argv[1], sys.argv[2:]


def verify(path):
    run = subprocess.run(["osslsigncode", "verify", "-CAfile", CERTIFICATE, "-in", path],
                         capture_output=True, text=True)
    return run.returncode, run.stdout + run.stderr


class Signatures(unittest.TestCase):
    def test_every_program_is_signed_with_sha256(self):
        self.assertGreaterEqual(len(PROGRAMS), 3, PROGRAMS)
        for program in PROGRAMS:
            code, out = verify(program)
            self.assertEqual(code, 0, program + "\n" + out)
            self.assertIn("Signature verification: ok", out)
            self.assertIn("Message digest algorithm  : SHA256", out)

    def test_a_changed_program_fails_verification(self):
        with tempfile.TemporaryDirectory() as tmp:
            changed = os.path.join(tmp, "changed.exe")
            shutil.copy(PROGRAMS[0], changed)
            with open(changed, "r+b") as f:
                f.seek(0x400)  # inside the first section
                byte = f.read(1)
                f.seek(0x400)
                f.write(bytes([byte[0] ^ 0xFF]))
            code, out = verify(changed)
            self.assertNotEqual(code, 0, out)

    def test_a_signed_stand_in_runs_under_wine(self):
        """A signed stand-in program starts and records its start. (The end-to-
        end suite runs the signed setup program and uninstaller themselves.)"""
        marker = "VORLUME_PLACEHOLDER_QUIET".encode("utf-16-le")
        stand_ins = [p for p in PROGRAMS if marker in open(p, "rb").read()]
        if not stand_ins:
            self.skipTest("no stand-in program among the signed ones")
        program = stand_ins[0]
        env = dict(os.environ, VORLUME_PLACEHOLDER_QUIET="1", WINEDEBUG="-all")
        env.setdefault("LC_ALL", "C.UTF-8")
        argument = "/signed-check-%d" % os.getpid()
        run = subprocess.run(["wine", program, argument], env=env, capture_output=True, timeout=120)
        self.assertEqual(run.returncode, 0, run.stderr[-2000:])
        # The program records each start in the user's application data.
        prefix = env.get("WINEPREFIX", os.path.expanduser("~/.wine"))
        records = glob.glob(os.path.join(prefix, "drive_c", "users", "*", "*", "Roaming", "vorlume", "launches.txt"))
        self.assertTrue(records, "no launch record in " + prefix)
        with open(records[0], encoding="utf-8") as f:
            lines = [line for line in f.read().splitlines() if argument in line]
        self.assertEqual(len(lines), 1, records[0])
        self.assertTrue(lines[0].startswith(os.path.basename(program) + "\t"), lines[0])


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
