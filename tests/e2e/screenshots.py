"""Screenshots of every wizard page in both modes, in every shipped language,
for people to look at:

    python3 tests/e2e/screenshots.py OUT_DIR

Each run clicks through the pages of build/win32/src/vorlume-setup.exe in a
fresh Wine prefix, as a user would, and waits for what each page shows before
it takes the picture (OUT_DIR/<language>-<mode>-<step>-<page>.png). The online
mode reaches the reference update server through the proxy fields, with the
server itself answering as the proxy."""
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from driver import ENGLISH, ROOT, Wizard, end_prefix, fresh_prefix, string_table  # noqa: E402

SETUP = os.path.join(ROOT, "build", "win32", "src", "vorlume-setup.exe")
SERVER = os.path.join(ROOT, "tools", "update-server", "vorlume-update-server")
SERVER_DATA = os.path.join(ROOT, "build", "win32", "update-server")
WORK = os.path.join(ROOT, "build", "screenshots-work")
# Language list rows, in the list's order.
LANGUAGES = [("english", ENGLISH)] + [
    (name, os.path.join(ROOT, "deploy", "languages", "INSTALLER_%s.txt" % suffix))
    for name, suffix in (("german", "GERMAN"), ("russian", "RUSSIAN"), ("french", "FRENCH"), ("czech", "CZECH"),
                         ("chinese", "CHINESE_S"))]


class Run:
    def __init__(self, out, language, mode):
        self.out, self.name = out, "%s-%s" % (language, mode)

    def shot(self, w, step, window=None):
        w._x("mousemove", "--window", w.window, "0", "0")  # no hover highlight in the picture
        path = os.path.join(self.out, "%s-%s.png" % (self.name, step))
        w.screenshot(step, window=window, path=path)
        print(path, flush=True)


def finished(w, list_name, key):
    return lambda: w.text(key) in w.control(list_name)["items"]


def run(out, index, language, table, mode, port):
    online = mode == "online"
    r = Run(out, language, mode)
    prefix = os.path.join(WORK, "wineprefix")
    fresh_prefix(prefix)
    w = Wizard(SETUP, prefix, os.path.join(WORK, r.name))
    try:
        with w:
            w.start()
            w.wait_page("TabSheet_Language")
            w.select_row("ListView_Language", index)
            w.texts = string_table(table)
            w.wait_for(lambda: w.control("Button_Language_Continue")["text"] == w.text("GLOBAL_CONTINUE"), 10,
                       "the %s texts" % language)
            w.check("CheckBox_OnlineUpdates", online)
            r.shot(w, "1-language")
            w.click("Button_Language_Continue")
            if online:
                w.wait_page("TabSheet_Connection")
                r.shot(w, "2-connection")
                w.check("CheckBox_UseProxy", True)
                w.type_into("Edit_ProxyServer", "127.0.0.1")
                w.type_into("Edit_ProxyPort", str(port))
                w.click("Button_TestConnection")
                box = w.message_box()
                r.shot(w, "2-connection-message", window=box["xwindow"])
                w.click_at(box["ok"]["rect"], window=box["xwindow"])
                w.wait_for(lambda: not w.message_box_open(), 10, "the message box to close")
                # Continue tests the connection again before the welcome page shows.
                w.click("Button_Connection_Continue")
            w.wait_page("TabSheet_Welcome")
            r.shot(w, "3-welcome")
            w.check("CheckBox_TermsOfUsage", True)
            w.wait_for(lambda: w.control("Button_Welcome_Continue")["enabled"], 10, "Continue on the welcome page")
            w.click("Button_Welcome_Continue")
            w.wait_page("TabSheet_Settings")
            r.shot(w, "4-settings")
            w.click("Button_Settings_Continue")
            if online:
                w.wait_page("TabSheet_Download", 30)
                w.wait_for(finished(w, "ListBox_Download", "DOWNLOAD_FINISHED"), 90, "the end of the download")
                r.shot(w, "5-download")
                w.click("Button_Download_Continue")
            # The check run goes on to the installation by itself.
            w.wait_page("TabSheet_Installation", 60)
            w.wait_for(finished(w, "ListBox_Installation", "INSTALLATION_FINISHED"), 90, "the end of the installation")
            r.shot(w, "6-installation")
            if not online:
                # Back shows the check page with its lines; its Continue installs again.
                w.click("Button_Installation_Back")
                w.wait_page("TabSheet_Download")
                r.shot(w, "5-check")
                w.click("Button_Download_Continue")
                w.wait_page("TabSheet_Installation", 60)
                w.wait_for(finished(w, "ListBox_Installation", "INSTALLATION_FINISHED"), 90,
                           "the end of the second installation")
            w.click("Button_Installation_Continue")
            w.wait_page("TabSheet_Finalization")
            r.shot(w, "7-finalization")
            w.click("Button_Exit")
            w.wait_exit()
    finally:
        end_prefix(prefix)


def main(out):
    if os.path.exists(WORK):
        shutil.rmtree(WORK)
    os.makedirs(WORK)
    os.makedirs(out, exist_ok=True)
    server = subprocess.Popen([sys.executable, SERVER, "--data", SERVER_DATA], stdout=subprocess.PIPE,
                              stderr=subprocess.DEVNULL, text=True)
    try:
        port = int(server.stdout.readline())
        for index, (language, table) in enumerate(LANGUAGES):
            for mode in ("embedded", "online"):
                run(out, index, language, table, mode, port)
    finally:
        server.terminate()
        server.wait(10)
    shutil.rmtree(WORK)
    return 0


if __name__ == "__main__":
    sys.exit(main(os.path.abspath(sys.argv[1])))
