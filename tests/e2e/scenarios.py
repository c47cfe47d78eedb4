"""End-to-end installations with the real vorlume-setup.exe.

    python3 tests/e2e/scenarios.py [--exe SETUP.exe] [--server-url URL] [--display :N] CASE...

--exe: the program under test (default: the win32 build's; for the online
case, a program built for --server-url, in a build folder of its own);
--server-url: the update server the online program is built for, on
127.0.0.1 (default http://127.0.0.1:$VORLUME_E2E_SERVER_PORT); --display: an
X display to use instead of an Xvfb of each case's own.

Cases run in the given order in one fresh Wine prefix (so "repeat" follows
"current-user"); each prints one PASS, FAIL or SKIP line, and the exit code is
non-zero when any case failed. Work folders, screenshots and the installed
trees are in build/e2e/<first case>/."""
import argparse
import os
import shutil
import subprocess
import sys
import time
import traceback

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from driver import ROOT, Wizard, end_prefix, fresh_prefix  # noqa: E402
import installation  # noqa: E402
from installation import CARRIED_VERSIONS, Installation, built_packages, expect, expect_equal  # noqa: E402

SETUP = os.path.join(installation.BUILD, "src", "vorlume-setup.exe")


def line_texts(w, key, names):
    return [w.text(key).replace("%s", n) for n in names]


def language_page(w, online):
    w.wait_page("TabSheet_Language")
    languages = w.control("ListView_Language")
    expect(languages["count"] >= 1, "the language list is empty")
    # English is proposed for the C locale; choosing it again changes nothing.
    w.select_row("ListView_Language", 0)
    w.check("CheckBox_OnlineUpdates", online)
    expect_equal(w.control("TabSheet_Download")["text"], w.text("TABSHEET_DOWNLOAD" if online else "TABSHEET_CHECK"),
                 "download tab caption")
    w.click("Button_Language_Continue")


def welcome_page(w, terms=None):
    w.wait_page("TabSheet_Welcome")
    shown = w.control("RichEdit_WelcomeText")["text"]
    expect(shown.strip(), "the welcome page shows no terms text")
    expect(terms is None or terms in shown, "the welcome page shows %r, not the served terms" % shown[:200])
    w.check("CheckBox_TermsOfUsage", False)
    expect(not w.control("Button_Welcome_Continue")["enabled"], "Continue is enabled before the terms are accepted")
    w.check("CheckBox_TermsOfUsage", True)
    w.wait_for(lambda: w.control("Button_Welcome_Continue")["enabled"], 10, "Continue after accepting the terms")
    w.click("Button_Welcome_Continue")


def settings_page(w, all_users, directory, stl):
    """Chooses the scope; directory None keeps the proposed one. Returns the
    directory the installation goes to, with a trailing backslash."""
    w.wait_page("TabSheet_Settings")
    radio = "RadioButton_InstallAllUsers" if all_users else "RadioButton_InstallAsUser"
    w.click(radio, offset=(7, 8))
    w.wait_for(lambda: w.control(radio).get("checked") == 1, 10, radio)
    if directory is not None:
        w.type_into("Edit_InstallDir", directory.rstrip("\\"))
    w.check("CheckBox_StartMenu", True)
    w.check("CheckBox_LinkSTLs", stl)
    chosen = w.control("Edit_InstallDir")["text"]
    w.screenshot("settings-chosen")
    w.click("Button_Settings_Continue")
    return chosen.rstrip("\\") + "\\"


def run_pages(w, loading_lines, finished_key, online, names=None):
    """The download or check page, the installation page and the
    finalization page, to the end of the program. names: the packages
    installed, in order (the five carried ones, and the server's own when
    online)."""
    if online:
        w.wait_page("TabSheet_Download", 30)
        w.wait_for(lambda: w.text(finished_key) in w.control("ListBox_Download")["items"], 90,
                   "the end of the download")
        w.screenshot("downloaded")
        expect_equal(w.control("Button_Download_Continue")["text"], w.text("GLOBAL_CONTINUE"), "download button")
        w.click("Button_Download_Continue")
    w.wait_page("TabSheet_Installation", 60)
    w.wait_for(lambda: w.text("INSTALLATION_FINISHED") in w.control("ListBox_Installation")["items"]
               or w.text("INSTALLATION_RETRY") == w.control("Button_Installation_Continue")["text"], 90,
               "the end of the installation")
    w.screenshot("installed")
    expect_equal(w.control("ListBox_Download")["items"], loading_lines + [w.text(finished_key)], "download list")
    if names is None:
        names = ["program files", "libraries", "uninstaller", "updater", "samples"]
        if online:
            names.append("extra profiles")
    items = w.control("ListBox_Installation")["items"]
    expect_equal(items, [w.text("INSTALLATION_SAVESETTINGS")] + line_texts(w, "INSTALLATION_INSTALLING", names) +
                 [w.text("INSTALLATION_REGISTERING"), w.text("INSTALLATION_FINISHED")], "installation list")
    expect_equal(w.control("Button_Installation_Continue")["text"], w.text("GLOBAL_CONTINUE"), "installation button")
    w.click("Button_Installation_Continue")
    w.wait_page("TabSheet_Finalization")
    expect(w.control("RichEdit_Finalization")["text"].strip(), "the finalization page shows no text")
    w.click("Button_Exit")
    w.wait_exit()


def embedded(w, all_users, directory=None, stl=True):
    w.start()
    language_page(w, online=False)
    welcome_page(w)
    chosen = settings_page(w, all_users, directory, stl)
    names = ["program files", "libraries", "uninstaller", "updater", "samples"]
    run_pages(w, line_texts(w, "RESOURCE_LOADING", names), "RESOURCE_FINISHED", online=False)
    return chosen


# -- cases -------------------------------------------------------------------
def first_installation(ctx, case, all_users, stl, base_folder):
    """An embedded installation into the directory proposed for the scope,
    base_folder's CSIDL followed by the product folder."""
    with ctx.wizard(case) as w:
        base = Installation(w).folder(base_folder)
        directory = embedded(w, all_users=all_users, stl=stl)
    expect_equal(directory, base + "\\vorlume\\", "proposed directory")
    Installation(w).check(directory, per_user=not all_users, stl=stl, packages=built_packages(),
                          versions=CARRIED_VERSIONS)
    return directory


def case_current_user(ctx):
    ctx.first_directory = first_installation(ctx, "current-user", False, False, installation.CSIDL_APPDATA)


def case_repeat(ctx):
    """A second installation over the first: the earlier settings are
    proposed and the packages go into the same directory again."""
    if not getattr(ctx, "first_directory", None):
        raise Skip("needs the current-user case first")
    w = ctx.wizard("repeat")
    inst = Installation(w)
    directory = ctx.first_directory
    readme = inst.unix(directory + "readme.txt")
    os.remove(readme)
    with w:
        w.start()
        language_page(w, online=False)
        welcome_page(w)
        w.wait_page("TabSheet_Settings")
        expect_equal(w.control("Edit_InstallDir")["text"].rstrip("\\"), directory.rstrip("\\"), "proposed directory")
        expect_equal(w.control("RadioButton_InstallAsUser").get("checked"), 1, "proposed scope")
        expect_equal(w.control("CheckBox_LinkSTLs").get("checked"), 0, "proposed STL choice")
        w.click("Button_Settings_Continue")
        names = ["program files", "libraries", "uninstaller", "updater", "samples"]
        run_pages(w, line_texts(w, "RESOURCE_LOADING", names), "RESOURCE_FINISHED", online=False)
    expect(os.path.isfile(readme), "the repeated installation did not bring back readme.txt")
    inst.check(directory, per_user=True, stl=False, packages=built_packages(), versions=CARRIED_VERSIONS)


def case_all_users(ctx):
    first_installation(ctx, "all-users", True, True, installation.CSIDL_PROGRAM_FILES)


# A directory name with letters outside ASCII, where Wine needs a UTF-8 locale.
UNICODE_DIRECTORY = "C:\\Programme\\\u00dcn\u00efc\u00f8d\u00e9 3D\\"


def case_unicode_directory(ctx):
    """An embedded installation for all users into a directory whose name is
    not ASCII: files, links, registrations and the uninstall entry name it."""
    with ctx.wizard("unicode-directory") as w:
        directory = embedded(w, all_users=True, directory=UNICODE_DIRECTORY, stl=True)
    expect_equal(directory, UNICODE_DIRECTORY, "chosen directory")
    Installation(w).check(directory, per_user=False, stl=True, packages=built_packages(), versions=CARRIED_VERSIONS)


def case_online(ctx):
    import online
    online.run(ctx)


def case_uninstall_current_user(ctx):
    import uninstall
    uninstall.run(ctx, "uninstall-current-user", all_users=False)


def case_uninstall_all_users(ctx):
    """In German: the uninstaller takes the language the installation recorded."""
    import uninstall
    uninstall.run(ctx, "uninstall-all-users", all_users=True, language_id=1, locale="de_DE.UTF-8")


def case_update(ctx):
    import update
    update.run(ctx)


class Skip(Exception):
    pass


CASES = {"current-user": case_current_user, "repeat": case_repeat, "all-users": case_all_users,
         "unicode-directory": case_unicode_directory, "online": case_online,
         "uninstall-current-user": case_uninstall_current_user, "uninstall-all-users": case_uninstall_all_users,
         "update": case_update}


class Context:
    def __init__(self, name, exe=None, server_url=None, display=None):
        self.work = os.path.join(ROOT, "build", "e2e", name)
        self.prefix = os.path.join(self.work, "wineprefix")
        self.given_exe = os.path.abspath(exe) if exe else None
        self.exe = self.given_exe or SETUP
        self.server_url = server_url
        self.display = display

    def wizard(self, case, exe=None, env=None):
        return Wizard(exe or self.exe, self.prefix, os.path.join(self.work, "screenshots", case), env, self.display)


def main(argv):
    parser = argparse.ArgumentParser(description="End-to-end installations with the real vorlume-setup.exe.")
    parser.add_argument("--exe", help="the setup program under test")
    parser.add_argument("--server-url", help="the update server the online program is built for")
    parser.add_argument("--display", help="an X display to use, e.g. :1")
    parser.add_argument("cases", nargs="+", metavar="CASE", help=", ".join(CASES))
    args = parser.parse_args(argv)
    names = args.cases
    for n in names:
        if n not in CASES:
            sys.exit("unknown case %s (cases: %s)" % (n, ", ".join(CASES)))
    ctx = Context(names[0], args.exe, args.server_url, args.display)
    if os.path.exists(ctx.work):
        shutil.rmtree(ctx.work)
    os.makedirs(ctx.work)
    fresh_prefix(ctx.prefix)
    failed = False
    for n in names:
        started = time.monotonic()
        try:
            CASES[n](ctx)
            print("PASS e2e %s (%.0fs)" % (n, time.monotonic() - started), flush=True)
        except Skip as e:
            print("SKIP e2e %s: %s" % (n, e), flush=True)
        except Exception as e:  # every other error fails the case too, with its message
            failed = True
            if os.environ.get("VORLUME_E2E_TRACE"):
                traceback.print_exc()
            print("FAIL e2e %s: %s" % (n, e), flush=True)
        finally:
            end_prefix(ctx.prefix)
    print("e2e work folder: %s" % ctx.work, flush=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
