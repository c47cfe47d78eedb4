"""Drives vorlume-setup.exe under Wine on an Xvfb display of its own, as a
person would: it finds the wizard window by its title, clicks controls where
the window layout puts them, types into edits and waits for what the window
shows. The controls' texts, states and list lines are read from outside with
vorlume-e2e-probe.exe (the window system's view of the windows); the program
itself has no test hooks.

A screenshot of the window is saved for every page passed, and of the whole
screen when a wait fails.

Wine runs in a UTF-8 locale: under LC_ALL=C it cannot create files whose
names are not ASCII."""
import json
import os
import re
import select
import shutil
import subprocess
import time
import xml.etree.ElementTree as ET

ROOT = os.path.realpath(os.path.join(os.path.dirname(__file__), "..", ".."))
LAYOUT = os.path.join(ROOT, "resources", "Installer_Main.xml")
ENGLISH = os.path.join(ROOT, "resources", "INSTALLER_ENGLISH.txt")
PROBE = os.path.join(ROOT, "build", "win32", "tests", "vorlume-e2e-probe.exe")

# The locale Wine runs in; English for the wizard, UTF-8 for file names.
LOCALE = {"LC_ALL": "C.UTF-8", "LANG": "C.UTF-8"}

# The window's title: the English installer title, or the layout's caption
# while no language has been applied.
TITLE = re.compile(r"^vorlume (Installer|installation)$")
# Height of a list view row.
ROW_HEIGHT = 25


class Failure(Exception):
    pass


class Probe:
    """One vorlume-e2e-probe.exe for a whole scenario, answering request after
    request on its standard input (started on the first, again after Wine
    was ended)."""

    def __init__(self, env):
        self.env, self.process, self.pending = env, None, b""

    def ask(self, *args, timeout=30):
        """The probe's lines for one request, and its exit code."""
        if self.process is None or self.process.poll() is not None:
            self.process = subprocess.Popen(["wine", PROBE, "serve"], env=self.env, stdin=subprocess.PIPE,
                                            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
            self.pending = b""
        self.process.stdin.write(("\t".join(args) + "\n").encode("utf-8"))
        self.process.stdin.flush()
        lines, end = [], time.monotonic() + timeout
        while True:
            while b"\n" in self.pending:
                raw, self.pending = self.pending.split(b"\n", 1)
                line = raw.decode("utf-8", errors="replace").rstrip("\r")
                if re.fullmatch(r"\.-?\d+", line):
                    return lines, int(line[1:])
                lines.append(line)
            left = end - time.monotonic()
            if left <= 0 or not select.select([self.process.stdout], [], [], left)[0]:
                self.close()
                raise Failure("the probe did not answer %s within %ds" % (" ".join(args), timeout))
            chunk = os.read(self.process.stdout.fileno(), 65536)
            if not chunk:
                self.close()
                raise Failure("the probe ended while answering %s" % " ".join(args))
            self.pending += chunk

    def close(self):
        if self.process is None:
            return
        try:
            self.process.stdin.close()
            self.process.wait(10)
        except (OSError, subprocess.TimeoutExpired):
            self.process.kill()
            self.process.wait()
        self.process = None


def english_texts():
    """The English string table: key -> text."""
    return string_table(ENGLISH)


def string_table(path):
    """A language's string table: key -> text."""
    texts = {}
    with open(path, encoding="utf-8-sig") as f:
        for line in f:
            key, sep, value = line.rstrip("\r\n").partition("=")
            if sep:
                texts[key.strip().upper()] = value.strip()
    return texts


class Layout:
    """Control bounds from the window layout, as offsets in the client area of
    the top-level window. A tab sheet's own offset inside the page control
    comes from the tab control's display area, which the layout does not hold;
    it is measured once on the running window (sheet_origin)."""

    def __init__(self, path=LAYOUT):
        self.controls = {}  # name -> (class, sheet name or None, rect relative to sheet or form)
        self.sheets = []    # tab sheet names in layout order
        self._walk(ET.parse(path).getroot(), 0, 0, None)

    def _walk(self, node, left, top, sheet):
        for child in node.findall("control"):
            name, cls = child.get("name"), child.get("class")
            if cls == "TTabSheet":
                self.sheets.append(name)
                self.controls[name] = (cls, None, None)
                self._walk(child, 0, 0, name)
                continue
            x, y, w, h = (int(v) for v in child.get("Bounds", "0,0,0,0").split(","))
            self.controls[name] = (cls, sheet, (left + x, top + y, w, h))
            self._walk(child, left + x, top + y, sheet)


class Wizard:
    def __init__(self, exe, prefix, shots, env=None, display=None):
        """display: an X display to use (":1"); None starts an Xvfb of its own."""
        self.exe, self.prefix, self.shots, self.display = exe, prefix, shots, display
        self.layout = Layout()
        self.texts = english_texts()
        self.env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all", **LOCALE,
                        WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d",
                        VORLUME_PLACEHOLDER_QUIET="1")
        self.env.update(env or {})
        self.xvfb = self.app = None
        self.window = None
        self.hwnd = None
        self.title = None
        self.shot_count = 0
        self.keys, self.free_keys = {}, []  # letters bound to keys of the display, and the keys free at first
        self.probe = Probe(self.env)
        os.makedirs(shots, exist_ok=True)

    # -- processes ---------------------------------------------------------
    def start_display(self):
        """The given display or an Xvfb display of its own, and the prefix's
        Wine server."""
        if self.display:
            self.env["DISPLAY"] = self.display
        else:
            self._start_xvfb()
        self.server()

    def start(self, timeout=60):
        self.start_display()
        # Wine's own messages (WINEDEBUG) go to a log beside the screenshots.
        with open(os.path.join(self.shots, "wine.log"), "ab") as log:
            self.app = subprocess.Popen(["wine", self.exe], env=self.env, cwd=os.path.dirname(self.exe),
                                        stdout=log, stderr=log)

        def found():
            for w in self._x("search", "--onlyvisible", "--name", "vorlume").split():
                name = self._x("getwindowname", w).strip()
                if TITLE.match(name):
                    self.window, self.title = w, name
                    return True
            return False
        self._wait(found, timeout, "the wizard window")
        self._x("windowfocus", self.window)
        self._wait(lambda: self.windows(), timeout, "the wizard's controls")
        return self

    def _start_xvfb(self):
        # Xvfb chooses a free display itself and names it once it is ready.
        ready, named = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(named), "-screen", "0", "1280x1024x24",
                                      "-nolisten", "tcp"], pass_fds=(named,),
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(named)
        with os.fdopen(ready) as f:
            number = f.readline().strip()
        if not number:
            self.fail("Xvfb did not start")
        self.env["DISPLAY"] = ":" + number
        self.keys, self.free_keys = {}, []

    def __enter__(self):
        return self

    def __exit__(self, kind, error, trace):
        """Stops the program; a failure leaves a screenshot of the screen."""
        if error is not None and self.has_display() and not isinstance(error, Failure):
            self.screenshot("failure", window="root")
        elif isinstance(error, Failure) and "screenshot" not in str(error) and self.has_display():
            error.args = (str(error) + "; screenshot " + self.screenshot("failure", window="root"),)
        self.stop()

    def has_display(self):
        return bool(self.xvfb or self.display)

    def server(self):
        """A Wine server for the prefix that stays until end_prefix, so that
        the many short wine calls of the checks need not start one each."""
        subprocess.run(["wineserver", "-p"], env=self.env, stderr=subprocess.DEVNULL)

    def stop(self):
        self.probe.close()  # before anything waits for the prefix's processes to end
        if self.app and self.app.poll() is None:
            subprocess.run(["wineserver", "-k"], env=self.env, stderr=subprocess.DEVNULL)
            try:
                self.app.wait(10)
            except subprocess.TimeoutExpired:
                self.app.kill()
            subprocess.run(["wineserver", "-w"], env=self.env, stderr=subprocess.DEVNULL)
            self.server()
        if self.xvfb:
            self.xvfb.terminate()
            self.xvfb.wait(10)
            self.xvfb = None

    def wait_exit(self, timeout=30):
        """The program ends by itself (the user left the wizard)."""
        self._wait(lambda: self.app.poll() is not None, timeout, "the program to end")

    def _x(self, *args):
        r = subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True, timeout=20)
        return r.stdout

    def wine(self, *args, check=True):
        r = subprocess.run(["wine", *args], env=self.env, capture_output=True, timeout=60)
        if check and r.returncode != 0:
            raise Failure("wine %s: exit %d %s" % (" ".join(args), r.returncode, r.stderr.decode(errors="replace")))
        return r.stdout.decode("utf-8", errors="replace")

    def _wait(self, predicate, timeout, what):
        end = time.monotonic() + timeout
        while True:
            if predicate():
                return
            if time.monotonic() > end:
                self.fail("timed out after %ds waiting for %s" % (timeout, what))
            time.sleep(0.1)

    # -- what the window shows -----------------------------------------------
    def _probe(self, *args):
        lines, _ = self.probe.ask(*args)
        return [json.loads(line) for line in lines if line.startswith("{")]

    def probe_output(self, *args, timeout=30):
        """A probe request's text; raises when it fails."""
        lines, rc = self.probe.ask(*args, timeout=timeout)
        if rc != 0:
            raise Failure("vorlume-e2e-probe %s: exit %d" % (" ".join(args), rc))
        return "\n".join(lines)

    def windows(self, top=None):
        """The wizard's windows (or those below another top-level window)."""
        if top is None:
            if self.hwnd is None:
                for t in self._probe("toplevels"):
                    if t["title"] == self.title:
                        tree = self._probe("windows", "#%d" % t["hwnd"])
                        if any(w["class"].lower() == "systabcontrol32" for w in tree):
                            self.hwnd = t["hwnd"]
                            return tree
                return []
            top = self.hwnd
        return self._probe("windows", "#%d" % top)

    def message_box_open(self):
        return any(t["class"] == "#32770" for t in self._probe("toplevels"))

    def message_box(self, timeout=30):
        """The message box the program shows: its text, its OK button and
        its X window."""
        found = {}

        def shown():
            for t in self._probe("toplevels"):
                if t["class"] == "#32770":
                    tree = self.windows(t["hwnd"])
                    buttons = [w for w in tree if w["class"].lower() == "button" and w["visible"]]
                    texts = [w["text"] for w in tree if w["class"].lower() == "static" and w["text"]]
                    xwindows = [x for x in self._x("search", "--onlyvisible", "--name", "^%s$" % re.escape(t["title"])).split()
                                if x != self.window]
                    if buttons and xwindows:
                        found.update(text="\n".join(texts), ok=buttons[0], xwindow=xwindows[0])
                        return True
            return False
        self._wait(shown, timeout, "a message box")
        return found

    def _sheet_windows(self, windows):
        tab = next(w for w in windows if w["class"].lower() == "systabcontrol32")
        sheets = [w for w in windows if w["parent"] == tab["hwnd"] and w["class"] == "VorlumeControl"]
        if len(sheets) != len(self.layout.sheets):
            self.fail("the page control has %d pages, the layout %d" % (len(sheets), len(self.layout.sheets)))
        return dict(zip(self.layout.sheets, sheets))

    def page(self, windows=None):
        """The tab sheet shown, by its layout name."""
        windows = windows if windows is not None else self.windows()
        if not windows:
            return None
        shown = [name for name, w in self._sheet_windows(windows).items() if w["visible"]]
        return shown[0] if len(shown) == 1 else None

    def control(self, name, windows=None):
        """The window of a layout control: the one inside its tab sheet whose
        position is where the layout puts it."""
        windows = windows if windows is not None else self.windows()
        cls, sheet, rect = self.layout.controls[name]
        if cls == "TTabSheet":
            return self._sheet_windows(windows)[name]
        ox, oy = 0, 0
        scope = None
        if sheet:
            sw = self._sheet_windows(windows)[sheet]
            ox, oy = sw["rect"][0], sw["rect"][1]
            scope = self._descendants(windows, sw["hwnd"])
        want = [rect[0] + ox, rect[1] + oy, rect[2], rect[3]]
        for w in scope if scope is not None else windows:
            if w["rect"] == want and w["class"] not in ("SysHeader32", "msctls_updown32"):
                return w
        self.fail("no window for %s at %s" % (name, want))

    @staticmethod
    def _descendants(windows, hwnd):
        inside, result = {hwnd}, []
        for w in windows:  # parents come before their children
            if w["parent"] in inside:
                inside.add(w["hwnd"])
                result.append(w)
        return result

    def text(self, key):
        return self.texts[key]

    # -- acting ----------------------------------------------------------------
    def click(self, name, offset=None):
        w = self.control(name)
        if not (w["visible"] and w["enabled"]):
            self.fail("%s cannot be clicked (visible %s, enabled %s)" % (name, w["visible"], w["enabled"]))
        x, y, width, height = w["rect"]
        dx, dy = offset if offset else (width // 2, height // 2)
        self._x("mousemove", "--window", self.window, str(x + dx), str(y + dy))
        self._x("click", "1")

    def click_at(self, rect, window=None):
        x, y, width, height = rect
        self._x("mousemove", "--window", window or self.window, str(x + width // 2), str(y + height // 2))
        self._x("click", "1")

    def type_into(self, name, text):
        """Replaces an edit's text by typing, as a user selects it and types."""
        self.click(name)
        self._wait(lambda: self.control(name)["focused"], 10, "%s to have the focus" % name)
        self._x("key", "--clearmodifiers", "End", "shift+Home", "BackSpace")
        self._bind_keys(text)
        # ASCII runs are typed; other characters are sent as their Unicode
        # keysym, capitals with Shift (Wine reads the small letter otherwise).
        for run in re.findall(r"[\x20-\x7e]+|[^\x20-\x7e]", text):
            if run.isascii():
                self._x("type", "--delay", "15", "--clearmodifiers", run)
            else:
                shift = "shift+" if run != run.lower() else ""
                self._x("key", "--clearmodifiers", shift + "U%04X" % ord(run.lower()))
        self._wait(lambda: self.control(name)["text"] == text, 10, "%s to read %r" % (name, text))

    def _bind_keys(self, text):
        """Gives each letter of text outside ASCII a key of its own on the
        display, small letter and capital, for the rest of the display's life.
        xdotool would otherwise bind a spare key for each letter and undo it at
        once, and a busy Wine reads such a key after the undo and drops the
        letter. Every letter earlier typed has been read (type_into waits for
        the edit's text), so a key may be bound anew."""
        letters = []
        for c in text:
            if not c.isascii() and c.lower() not in letters:
                letters.append(c.lower())
        unbound = [c for c in letters if c not in self.keys]
        if not unbound:
            return
        if not self.free_keys:
            listing = subprocess.run(["xmodmap", "-pke"], env=self.env, capture_output=True, text=True,
                                     timeout=20, check=True).stdout
            self.free_keys = [int(m) for m in re.findall(r"^keycode\s+(\d+)\s*=\s*$", listing, re.M)]
        spare = [k for k in self.free_keys if k not in self.keys.values()]
        if len(spare) < len(unbound):
            # Letters not in this text give their keys back.
            for c in [c for c in self.keys if c not in letters]:
                spare.append(self.keys.pop(c))
        if len(spare) < len(unbound):
            self.fail("the display has %d spare keys for the %d letters of %r" % (len(spare), len(unbound), text))
        bindings = []
        for c, key in zip(unbound, spare):
            self.keys[c] = key
            capital = c.upper() if len(c.upper()) == 1 and c.upper() != c else c
            bindings += ["-e", "keycode %d = U%04X U%04X" % (key, ord(c), ord(capital))]
        subprocess.run(["xmodmap", *bindings], env=self.env, timeout=20, check=True)

    def check(self, name, checked):
        if (self.control(name).get("checked") == 1) != checked:
            self.click(name, offset=(7, 8))  # the box itself
        self._wait(lambda: (self.control(name).get("checked") == 1) == checked, 10,
                   "%s to be %s" % (name, "checked" if checked else "unchecked"))

    def select_row(self, name, row):
        """Clicks a row of a list view and waits until it is the selected one."""
        self.click(name, offset=(40, 8 + ROW_HEIGHT * row))
        self._wait(lambda: self.control(name)["selected"] == row, 10, "row %d of %s to be selected" % (row, name))

    def wait_page(self, sheet, timeout=30):
        self._wait(lambda: self.page() == sheet, timeout, "the page %s (shown: %s)" % (sheet, self.page()))
        self.painted()
        self.screenshot(sheet)

    def painted(self):
        """The wizard has drawn what it had still to draw."""
        self.probe_output("paint", "#%d" % self.hwnd)

    def wait_for(self, predicate, timeout, what):
        self._wait(predicate, timeout, what)

    def screenshot(self, label, window=None, path=None):
        """A picture of the window, numbered in the screenshot folder unless
        a path is given."""
        self.shot_count += 1
        path = path or os.path.join(self.shots, "%02d-%s.png" % (self.shot_count, label))
        subprocess.run(["import", "-window", window or self.window or "root", path], env=self.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
        return path

    def fail(self, message):
        path = None
        if self.has_display():
            path = os.path.join(self.shots, "failure.png")
            subprocess.run(["import", "-window", "root", path], env=self.env,
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=30)
        raise Failure(message + ("; screenshot " + path if path else ""))


def end_prefix(prefix):
    """Ends every Wine process of the prefix, which writes its registry."""
    env = dict(os.environ, WINEPREFIX=prefix, **LOCALE)
    subprocess.run(["wineserver", "-k"], env=env, stderr=subprocess.DEVNULL)
    subprocess.run(["wineserver", "-w"], env=env, stderr=subprocess.DEVNULL)


def fresh_prefix(prefix):
    """A new Wine prefix (about ten seconds)."""
    if os.path.exists(prefix):
        shutil.rmtree(prefix)
    os.makedirs(prefix)
    env = dict(os.environ, WINEPREFIX=prefix, WINEDEBUG="-all", **LOCALE,
               WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d")
    env.pop("DISPLAY", None)
    subprocess.run(["wineboot", "-i"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
    subprocess.run(["wineserver", "-w"], env=env, check=True)
    # Chinese texts need a CJK font behind the faces the wizard uses.
    subprocess.run(["bash", os.path.join(ROOT, "scripts", "wine-fonts.sh")], env=env, check=True)
