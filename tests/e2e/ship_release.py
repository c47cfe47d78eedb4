"""The README's "Ship your own release", word for word: its shell blocks run
in order in an empty folder (build/e2e/ship-release/), with VORLUME naming
this checkout and PORT the end-to-end server port. The setup program they
make is then installed online under Wine, for all users, from the server
they started, and the installed files are compared byte for byte with the
package the server has.

    python3 tests/e2e/ship_release.py"""
import os
import re
import shutil
import socket
import subprocess
import sys
import time
import urllib.request

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from driver import LOCALE, ROOT, Wizard, end_prefix, fresh_prefix  # noqa: E402
from installation import Installation, compiled_setting, expect, expect_equal  # noqa: E402
import scenarios  # noqa: E402

WORK = os.path.join(ROOT, "build", "e2e", "ship-release")
PORT = int(os.environ.get("VORLUME_E2E_SERVER_PORT", "28651"))
SECTION = "## Ship your own release"


def readme_blocks():
    with open(os.path.join(ROOT, "README.md"), encoding="utf-8") as f:
        text = f.read()
    start = text.index(SECTION)
    end = text.find("\n## ", start + len(SECTION))
    section = text[start:end if end != -1 else len(text)]
    blocks = re.findall(r"^```sh\n(.*?)^```$", section, re.S | re.M)
    expect(len(blocks) >= 5, "the README section has only %d shell blocks" % len(blocks))
    return blocks


def port_open():
    try:
        socket.create_connection(("127.0.0.1", PORT), timeout=0.3).close()
        return True
    except OSError:
        return False


def server(path):
    with urllib.request.urlopen("http://127.0.0.1:%d%s" % (PORT, path), timeout=10) as answer:
        return answer.read().decode()


def install(w):
    """Online, directly (no proxy), for all users into the proposed folder."""
    w.start()
    scenarios.language_page(w, online=True)
    w.wait_page("TabSheet_Connection", 60)
    expect_equal(w.control("Label_ConnectionDetection")["text"], w.text("CONNECTION_DIRECT"), "connection label")
    w.click("Button_Connection_Continue")
    scenarios.welcome_page(w)
    directory = scenarios.settings_page(w, all_users=True, directory=None, stl=True)
    w.wait_page("TabSheet_Download", 30)
    w.wait_for(lambda: w.text("DOWNLOAD_FINISHED") in w.control("ListBox_Download")["items"], 90,
               "the end of the download")
    w.screenshot("downloaded")
    w.click("Button_Download_Continue")
    w.wait_page("TabSheet_Installation", 60)
    w.wait_for(lambda: w.text("INSTALLATION_FINISHED") in w.control("ListBox_Installation")["items"], 90,
               "the end of the installation")
    w.screenshot("installed")
    w.click("Button_Installation_Continue")
    w.wait_page("TabSheet_Finalization")
    w.click("Button_Exit")
    w.wait_exit()
    return directory


def main():
    if port_open():
        print("FAIL e2e ship-release: port %d is in use (set VORLUME_E2E_SERVER_PORT)" % PORT)
        return 1
    if os.path.exists(WORK):
        shutil.rmtree(WORK)
    os.makedirs(WORK)
    started = time.monotonic()
    env = dict(os.environ, VORLUME=ROOT, PORT=str(PORT), **LOCALE)
    try:
        script = "set -euo pipefail\n" + "\n".join(readme_blocks())
        with open(os.path.join(WORK, "sequence.log"), "w") as log:
            run = subprocess.run(["bash", "-c", script], cwd=WORK, env=env, stdout=log, stderr=subprocess.STDOUT)
        expect(run.returncode == 0, "the README sequence failed (exit %d), see %s/sequence.log" % (run.returncode, WORK))
        for _ in range(100):
            if port_open():
                break
            time.sleep(0.1)
        expect(port_open(), "the README sequence started no server on port %d" % PORT)

        setup = os.path.join(WORK, "setup")
        exe = os.path.join(setup, "src", "vorlume-setup.exe")
        prefix = os.path.join(WORK, "wineprefix")
        fresh_prefix(prefix)
        w = Wizard(exe, prefix, os.path.join(WORK, "screenshots"))
        with w:
            directory = install(w)
        inst = Installation(w)
        wanted = {"liesmich.txt": os.path.join(WORK, "files", "liesmich.txt"),
                  "Modèle 3D\\Würfel ü.stl": os.path.join(WORK, "files", "Modèle 3D", "Würfel ü.stl")}
        for target, source in wanted.items():
            with open(inst.unix(directory + target), "rb") as got, open(source, "rb") as want:
                expect_equal(got.read(), want.read(), target)
        expect("download.php?id=7000" in server("/control/requests"), "package 7000 was not downloaded")
        # The release's own version and category reach the uninstall entry.
        inst.expect_values("HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\vorlume_77", {
            "DisplayVersion": "2.1.0", "InstallLocation": directory,
            "UninstallString": '"%s"' % (directory + "vorlumeUninstaller.exe")})
        expect_equal(compiled_setting("ProductVersion", setup), "2.1.0", "compiled version")
        print("PASS e2e ship-release (%.0fs)" % (time.monotonic() - started), flush=True)
        return 0
    except Exception as e:  # every failure fails the case, with its message
        print("FAIL e2e ship-release: %s" % e, flush=True)
        return 1
    finally:
        if port_open():
            try:
                server("/control/stop")
            except OSError:
                pass
        if os.path.exists(os.path.join(WORK, "wineprefix")):
            end_prefix(os.path.join(WORK, "wineprefix"))
        print("e2e work folder: %s" % WORK, flush=True)


if __name__ == "__main__":
    sys.exit(main())
