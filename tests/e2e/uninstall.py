"""End to end: an embedded installation removed again by the installed
uninstaller, in both scopes. The Wine prefix's files and Software keys taken
before the installation equal those after the removal, but for a file the
test put into the installation directory, which stays with its folder."""
import os

from driver import Failure
from installation import CSIDL_APPDATA, CSIDL_PROGRAM_FILES, Installation, expect, expect_equal
from tools import Snapshot, ToolWindow, wait_prefix_idle

USER_FILE = "my notes.txt"


def set_language(inst, directory, language_id):
    """The language an installation in that language records."""
    path = inst.unix(directory + "install.dat")
    text = open(path, "rb").read()
    import re
    text = re.sub(rb"<language>\d+</language>", b"<language>%d</language>" % language_id, text)
    open(path, "wb").write(text)


def uninstall(ctx, case, directory, language_id, locale):
    """Runs the installed uninstaller from its shortcut's target to the end."""
    exe = directory + "vorlumeUninstaller.exe"
    u = ToolWindow(exe, ctx.prefix, os.path.join(ctx.work, "screenshots", case), "Uninstaller_Main.xml",
                   language_id=language_id, locale=locale)
    with u:
        u.start()
        expect_equal(u.control("Button_Uninstall")["text"], u.text("UNINSTALLER_UNINSTALL"), "Uninstall button")
        expect_equal(u.control("Button_Cancel")["text"], u.text("UNINSTALLER_CANCEL"), "Cancel button")
        expect_equal(u.control("Label_Explanation")["text"], u.text("UNINSTALLER_EXPLANATION"), "explanation")
        u.screenshot("uninstaller")
        u.click("Button_Uninstall")
        lines = u.wait_lines(["UNINSTALLER_FINISHED", "UNINSTALLER_FAILED"])
        u.screenshot("uninstalled")
        expect_equal(lines, [u.text(k) for k in ("UNINSTALLER_MENUENTRIES", "UNINSTALLER_UNREGISTERING",
                                                 "UNINSTALLER_FILES", "UNINSTALLER_FINISHED")], "uninstaller lines")
        expect(not u.control("Button_Uninstall")["enabled"], "Uninstall is still enabled after the removal")
        expect_equal(u.control("Button_Cancel")["text"], u.text("UNINSTALLER_CLOSE"), "the button after the removal")
        u.click("Button_Cancel")
        u.wait_closed()
    wait_prefix_idle(ctx.prefix)


def run(ctx, case, all_users, language_id=0, locale="C.UTF-8"):
    from scenarios import embedded
    w = ctx.wizard(case)
    with w:
        w.server()
        before = Snapshot(w)
        directory = embedded(w, all_users=all_users, stl=True)
    inst = Installation(w)
    base = inst.folder(CSIDL_PROGRAM_FILES if all_users else CSIDL_APPDATA)
    expect_equal(directory, base + "\\vorlume\\", "installation directory")
    user_file = inst.unix(directory + USER_FILE)
    open(user_file, "w").write("kept by the uninstaller\n")
    if language_id:
        set_language(inst, directory, language_id)

    uninstall(ctx, case, directory, language_id, locale)

    after = Snapshot(w)
    folder = os.path.relpath(os.path.dirname(user_file), os.path.join(ctx.prefix, "drive_c"))
    counts, sample = after.residue(before, allowed={("file", os.path.join(folder, USER_FILE)), ("dir", folder)})
    print("residue %s: %s" % (case, ", ".join("%s %d" % kv for kv in counts.items())), flush=True)
    if any(counts.values()):
        raise Failure("the removal left or took: %s" % sample)
    expect(os.path.isfile(user_file), "the file the user put into the installation was removed")
