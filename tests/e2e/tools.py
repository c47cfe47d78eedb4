"""The uninstaller and the updater as a person uses them, under Wine: a
window found by its title, controls clicked where their layout puts them,
list lines read from outside with vorlume-e2e-probe.exe, and what the
programs leave behind compared with snapshots of the Wine prefix."""
import os
import re
import subprocess
import time

from driver import ROOT, Failure, Layout, Wizard

RESOURCES = os.path.join(ROOT, "resources")
TABLES = {0: os.path.join(RESOURCES, "INSTALLER_ENGLISH.txt"),
          1: os.path.join(ROOT, "deploy", "languages", "INSTALLER_GERMAN.txt")}


def table(language_id):
    texts = {}
    with open(TABLES[language_id], encoding="utf-8-sig") as f:
        for line in f:
            key, sep, value = line.rstrip("\r\n").partition("=")
            if sep:
                texts[key.strip().upper()] = value.strip()
    return texts


class ToolWindow(Wizard):
    """One of the two programs, started as the shortcut starts it. The
    uninstaller hands over to a copy of itself, so the window, not the
    started process, tells when the program has ended."""

    def __init__(self, exe, prefix, shots, layout, language_id=0, env=None, locale="C.UTF-8"):
        super().__init__(exe, prefix, shots, env)
        self.layout = Layout(os.path.join(RESOURCES, layout))
        self.texts = table(language_id)
        self.env.update(LC_ALL=locale, LANG=locale)
        self.title_key = "UNINSTALLER_TITLE" if layout.startswith("Uninstaller") else "UPDATER_TITLE"

    def start(self, timeout=60, args=()):
        self.start_display()
        with open(os.path.join(self.shots, "wine.log"), "ab") as log:
            self.app = subprocess.Popen(["wine", self.exe, *args], env=self.env, stdout=log, stderr=log)
        self.title = self.text(self.title_key)

        def found():
            for w in self._x("search", "--onlyvisible", "--name", "^%s$" % re.escape(self.title)).split():
                self.window = w
                return True
            return False
        self._wait(found, timeout, "the window %r" % self.title)
        self._wait(lambda: self.windows(), timeout, "the window's controls")
        return self

    def windows(self, top=None):
        if top is None:
            if self.hwnd is None:
                for t in self._probe("toplevels"):
                    if t["title"] == self.title and t["class"] != "#32770":
                        self.hwnd = t["hwnd"]
                        break
                else:
                    return []
            top = self.hwnd
        return self._probe("windows", "#%d" % top)

    def open(self):
        return any(t["title"] == self.title and t["class"] != "#32770" for t in self._probe("toplevels"))

    def lines(self):
        return self.control("ListBox")["items"]

    def wait_lines(self, last_keys, timeout=120):
        """Waits until the list's last line is the text of one of the keys
        (or, when a key is None, any line after a failure line)."""
        wanted = [self.text(k) for k in last_keys]
        self._wait(lambda: self.lines() and self.lines()[-1] in wanted, timeout,
                   "a last line among %r (shown: %r)" % (wanted, self.lines() if self.hwnd else None))
        return self.lines()

    def wait_closed(self, timeout=30):
        self._wait(lambda: not self.open(), timeout, "the window to close")
        self.hwnd = None


def prefix_files(prefix):
    """Every file and folder of drive C, as paths relative to it."""
    root = os.path.join(prefix, "drive_c")
    found = set()
    for top, dirs, files in os.walk(root):
        rel = os.path.relpath(top, root)
        for name in dirs:
            found.add(("dir", os.path.normpath(os.path.join(rel, name))))
        for name in files:
            found.add(("file", os.path.normpath(os.path.join(rel, name))))
    return found


# Keys Wine itself rewrites whenever a program runs: not the installation's.
VOLATILE_KEYS = re.compile(r"^\[HKEY_CURRENT_USER\\Software\\Wine(\\|\])", re.I)


def registry(w, root):
    """The values of one registry root's Software key, 32-bit view, as a set
    of (key, value line) pairs and a set of key names."""
    out = os.path.join(w.prefix, "drive_c", "snapshot.reg")
    if os.path.exists(out):
        os.remove(out)
    # No pipes: the services Wine starts with its first program would hold them open.
    r = subprocess.run(["wine", "reg", "export", root + "\\Software", "C:\\snapshot.reg", "/reg:32", "/y"],
                       env=w.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=300)
    if r.returncode != 0:
        raise Failure("reg export %s: exit %d" % (root, r.returncode))
    text = open(out, "rb").read().decode("utf-16")
    os.remove(out)
    keys, values, key = set(), set(), None
    for line in text.replace("\\\r\n  ", "").splitlines():
        if line.startswith("["):
            key = None if VOLATILE_KEYS.match(line) else line
            if key:
                keys.add(key)
        elif key and line.strip():
            values.add((key, line))
    return keys, values


class Snapshot:
    """The prefix's files and the Software keys of both roots."""

    def __init__(self, w):
        self.files = prefix_files(w.prefix)
        self.keys, self.values = set(), set()
        for root in ("HKLM", "HKCU"):
            k, v = registry(w, root)
            self.keys |= k
            self.values |= v

    def residue(self, before, allowed=()):
        """What is here and was not before, and what went missing, apart
        from the allowed (kind, path) entries: a dict of counts and a sample."""
        added = {e for e in self.files - before.files if e not in allowed}
        lost = before.files - self.files
        extra_keys, lost_keys = self.keys - before.keys, before.keys - self.keys
        extra_values, lost_values = self.values - before.values, before.values - self.values
        counts = {"files": sum(1 for e in added | lost if e[0] == "file"),
                  "folders": sum(1 for e in added | lost if e[0] == "dir"),
                  "keys": len(extra_keys | lost_keys), "values": len(extra_values | lost_values)}
        sample = sorted(map(str, added | lost))[:8] + sorted(extra_keys | lost_keys)[:8] + \
            sorted(map(str, extra_values | lost_values))[:8]
        return counts, sample


def prefix_programs(prefix, names=("vorlumeuninstaller", "vorlumeupdater")):
    """The processes of this Wine prefix running one of the programs."""
    found = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            environ = open("/proc/%s/environ" % pid, "rb").read().split(b"\0")
            cmdline = open("/proc/%s/cmdline" % pid, "rb").read().decode(errors="replace").lower()
        except OSError:
            continue
        if ("WINEPREFIX=" + prefix).encode() in environ and any(n in cmdline for n in names):
            found.append(int(pid))
    return found


def wait_prefix_idle(prefix, timeout=60):
    """Every run of the programs in the prefix has ended (temporary copies included)."""
    end = time.monotonic() + timeout
    while prefix_programs(prefix):
        if time.monotonic() > end:
            raise Failure("the programs of the prefix did not end")
        time.sleep(0.5)
