"""End to end: the installed updater against the reference update server,
through the authenticating proxy the installation recorded. An online
installation from a server that offers the carried versions; then the
server offers program files 7 (one file more, one less) and the updater
brings only that; then the faults, each a clear line that changes nothing:
the server refusing, a package signed with another key, the application
running; Retry then brings program files 8 and a new updater (the running
updater replaces its own file). Last, the uninstaller removes everything,
the added file included."""
import os
import re
import shutil
import subprocess
import urllib.request

from driver import Failure
import online
import scenarios
from installation import CARRIED_VERSIONS, CSIDL_APPDATA, Installation, built_packages, expect, expect_equal
from tools import ToolWindow, wait_prefix_idle
from uninstall import set_language

NAMES = {5100: "program files", 5101: "libraries", 5102: "uninstaller", 5103: "updater", 5104: "samples"}


def offer(data, versions):
    online.write_list(data, versions, NAMES)


def control(path):
    with urllib.request.urlopen("http://127.0.0.1:%d/control/%s" % (online.PORT, path), timeout=10) as r:
        return r.read().decode()


def served():
    """The request targets the server answered since the last clear."""
    targets = control("requests").split()
    control("clear")
    return targets


def state(inst, directory):
    root = inst.xml(directory + "installstate.dat")
    return {int(p.findtext("id")): (int(p.findtext("version")), sorted(f.text.replace("/", "\\") for f in p.findall("file")))
            for p in root.findall("package")}


class Updater:
    def __init__(self, ctx, directory, case, language_id=0, locale="C.UTF-8"):
        self.args = (directory + "vorlumeUpdater.exe", ctx.prefix, os.path.join(ctx.work, "screenshots", case),
                     "Updater_Main.xml")
        self.language_id, self.locale, self.prefix = language_id, locale, ctx.prefix

    def __enter__(self):
        self.u = ToolWindow(*self.args, language_id=self.language_id, locale=self.locale)
        self.u.__enter__()
        self.u.start()
        return self.u

    def __exit__(self, *error):
        self.u.__exit__(*error)
        wait_prefix_idle(self.prefix)


def run_update(u, last_keys, shot):
    u.click("Button_Update")
    lines = u.wait_lines(last_keys)
    u.screenshot(shot)
    return lines


def loading(u, key, pids):
    return [u.text(key).replace("%s", NAMES[p]) for p in pids]


def run(ctx):
    exe = online.build_online_program(online.PORT)
    build = online.ONLINE_BUILD
    data = os.path.join(ctx.work, "server-data")
    shutil.copytree(os.path.join(build, "update-server"), data)
    offer(data, CARRIED_VERSIONS)
    services = online.Services(ctx.work, data, online.PORT)
    try:
        _run(ctx, exe, build, data, services)
    finally:
        services.stop()


def _run(ctx, exe, build, data, services):
    packages = built_packages(build)
    w = ctx.wizard("update-install", exe=exe)
    with w:
        w.start()
        scenarios.language_page(w, online=True)
        online.connection_page(w, services)
        scenarios.welcome_page(w)
        directory = scenarios.settings_page(w, all_users=False, directory=None, stl=True)
        names = [NAMES[p] for p in sorted(NAMES)]
        scenarios.run_pages(w, scenarios.line_texts(w, "RESOURCE_LOADING", names), "DOWNLOAD_FINISHED",
                            online=True, names=names)
    inst = Installation(w)
    expect_equal(state(inst, directory), {p: (v, sorted(packages[p])) for p, v in CARRIED_VERSIONS.items()},
                 "installstate.dat after the installation")
    served()

    # Program files 7: whatsnew.txt added, readme.txt dropped.
    extra = os.path.join(ctx.work, "server-files")
    os.makedirs(extra)
    whatsnew = os.path.join(extra, "whatsnew.txt")
    with open(whatsnew, "w", newline="") as f:
        f.write("program files 7\r\n")
    files7 = {t: s for t, s in packages[5100].items() if t != "readme.txt"}
    files7["whatsnew.txt"] = whatsnew
    expect(len(files7) == len(packages[5100]), "the shipped program files carry no readme.txt")
    online.pack(os.path.join(data, "packages", "5100.dat"), files7)
    offer(data, {**CARRIED_VERSIONS, 5100: 7})

    with Updater(ctx, directory, "update") as u:
        expect_equal(u.control("Button_Update")["text"], u.text("UPDATER_START"), "Update button")
        expect_equal(u.control("Label_Explanation")["text"], u.text("UPDATER_EXPLANATION"), "explanation")
        u.screenshot("updater")
        lines = run_update(u, ["UPDATER_FINISHED", "UPDATER_FAILED"], "updated")
        expect_equal(lines, [u.text("UPDATER_CHECKING")] + loading(u, "DOWNLOAD_LOADING", [5100]) +
                     [u.text("DOWNLOAD_FINISHED")] + loading(u, "INSTALLATION_INSTALLING", [5100]) +
                     [u.text("UPDATER_FINISHED")], "updater lines")
        expect(not u.control("Button_Update")["enabled"], "Update is still offered after the update")
        u.click("Button_Close")
        u.wait_closed()
    requests = served()
    expect_equal([r for r in requests if "download.php" in r], ["/update/download.php?id=5100"], "downloads")
    expect(any(r.startswith("/update/update.php?catid=51&update=1") for r in requests),
           "the updater did not ask for the list with update=1: %r" % requests)
    expect(re.search(r"127\.0\.0\.1:%d/update/download\.php\?id=5100" % online.PORT, services.proxied()),
           "the updater did not go through the recorded proxy")
    got = state(inst, directory)
    expect_equal(got[5100], (7, sorted(files7)), "installstate.dat of program files 7")
    expect_equal({p: v for p, (v, _) in got.items()}, {**CARRIED_VERSIONS, 5100: 7}, "installed versions")
    expect(not os.path.exists(inst.unix(directory + "readme.txt")), "readme.txt, which 7 dropped, is still there")
    expect_equal(open(inst.unix(directory + "whatsnew.txt"), "rb").read(), b"program files 7\r\n", "whatsnew.txt")
    expect(not os.path.exists(inst.unix(directory + "~vorlume-update")), "the staging folder stayed")

    with Updater(ctx, directory, "up-to-date") as u:
        lines = run_update(u, ["UPDATER_UPTODATE", "UPDATER_FAILED"], "up-to-date")
        expect_equal(lines, [u.text("UPDATER_CHECKING"), u.text("UPDATER_UPTODATE")], "lines with nothing new")
        u.click("Button_Close")
        u.wait_closed()
    faults(ctx, inst, directory, data, packages, files7)


def faults(ctx, inst, directory, data, packages, files7):
    """In German: each fault a failure line and Retry, and nothing changed."""
    set_language(inst, directory, 1)
    before = state(inst, directory)
    exe_bytes = open(inst.unix(directory + "vorlume.exe"), "rb").read()

    def unchanged(what):
        expect_equal(state(inst, directory), before, "installstate.dat after " + what)
        expect_equal(open(inst.unix(directory + "vorlume.exe"), "rb").read(), exe_bytes, "vorlume.exe after " + what)
        expect(os.path.isfile(inst.unix(directory + "whatsnew.txt")), "whatsnew.txt went after " + what)
        expect(not os.path.exists(inst.unix(directory + "~vorlume-update")), "the staging folder stayed after " + what)

    def failed(u, shot):
        """The run ends with the failure line and its reason, and offers Retry."""
        u.click("Button_Update")
        u.wait_for(lambda: u.control("Button_Update")["text"] == u.text("UPDATER_RETRY") and
                   u.control("Button_Update")["enabled"], 120, "Retry")
        u.screenshot(shot)
        lines = u.lines()
        expect(u.text("UPDATER_FAILED") in lines[-2:], "no failure line: %r" % lines)
        return lines

    # The server refuses every connection.
    control("fault?name=refuse")
    with Updater(ctx, directory, "fault-server", 1, "de_DE.UTF-8") as u:
        lines = failed(u, "server-down")
        expect(lines[-1] != u.text("UPDATER_FAILED") and "update server" in lines[-1], "no reason given: %r" % lines)
        u.click("Button_Close")
        u.wait_closed()
    control("clear")
    unchanged("the server refused")

    # Program files 8 signed with a key of its own.
    foreign = os.path.join(ctx.work, "foreign-key.pem")
    subprocess.run([online.PACK, "keygen", "--out", foreign], check=True, capture_output=True)
    manifest = os.path.join(ctx.work, "foreign.manifest")
    with open(manifest, "w", encoding="utf-8") as f:
        f.write("".join("%s -> %s\n" % (s, t.replace("\\", "/")) for t, s in files7.items()))
    subprocess.run([online.PACK, "package", "--out", os.path.join(data, "packages", "5100.dat"), "--key", foreign,
                    "--passphrase-file", os.path.join(online.BUILD, "keys", "container-passphrase"),
                    "--manifest", manifest], check=True, capture_output=True)
    offer(data, {**CARRIED_VERSIONS, 5100: 8})
    with Updater(ctx, directory, "fault-signature", 1, "de_DE.UTF-8") as u:
        lines = failed(u, "foreign-signature")
        expect(any(re.search(r"signature|signed by another key", l) for l in lines),
               "no line names the signature: %r" % lines)
        u.click("Button_Close")
        u.wait_closed()
    unchanged("a foreign signature")

    # Program files 8 and a new updater, properly signed, while vorlume.exe runs.
    online.pack(os.path.join(data, "packages", "5100.dat"), files7)
    offer(data, {**CARRIED_VERSIONS, 5100: 8, 5103: 6})
    app = None
    try:
        with Updater(ctx, directory, "fault-in-use", 1, "de_DE.UTF-8") as u:
            # The application, started as its shortcut starts it, shows its message until closed.
            app = subprocess.Popen(["wine", directory + "vorlume.exe"], stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL,
                                   env={k: v for k, v in u.env.items() if k != "VORLUME_PLACEHOLDER_QUIET"})
            u.wait_for(lambda: any("vorlume.exe" in t["title"] for t in u._probe("toplevels")), 30,
                       "the running application")
            lines = failed(u, "in-use")
            expect("vorlume.exe" in lines[-1], "the last line does not name the file in use: %r" % lines)
            unchanged("the application was running")
            app.kill()
            app.wait(10)
            u.wait_for(lambda: not any("vorlume.exe" in t["title"] for t in u._probe("toplevels")), 30,
                       "the application to end")
            lines = run_update(u, ["UPDATER_FINISHED", "UPDATER_FAILED"], "retried")
            expect_equal(lines[-1], u.text("UPDATER_FINISHED"), "the last line after Retry")
            u.click("Button_Close")
            u.wait_closed()
    finally:
        if app and app.poll() is None:
            app.kill()
    got = state(inst, directory)
    expect_equal((got[5100][0], got[5103][0]), (8, 6), "versions after Retry")
    updater = built_packages(online.ONLINE_BUILD)[5103]["vorlumeUpdater.exe"]
    expect_equal(open(inst.unix(directory + "vorlumeUpdater.exe"), "rb").read(), open(updater, "rb").read(),
                 "the updater's own file after its update")

    from uninstall import uninstall
    uninstall(ctx, "update-uninstall", directory, 1, "de_DE.UTF-8")
    # The application wrote its launch record into its folder: only that stays.
    left = os.listdir(inst.unix(directory)) if os.path.isdir(inst.unix(directory)) else []
    expect_equal(left, ["launches.txt"], "what stays of the installation directory")
    temp = inst.unix(inst.folder(CSIDL_APPDATA).rsplit("\\", 1)[0] + "\\Local\\Temp")
    left = [n for n in (os.listdir(temp) if os.path.isdir(temp) else []) if n.lower().startswith("vorlume")]
    expect(not left, "temporary copies stayed: %r" % left)
