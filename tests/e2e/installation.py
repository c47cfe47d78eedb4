"""What an installation leaves behind, read from outside the program: files in
the Wine prefix, registry values through `wine reg query`, shell links through
vorlume-e2e-probe.exe and the launch record of the installed placeholder
programs."""
import base64
import hashlib
import os
import re
import subprocess
import xml.etree.ElementTree as ET

from driver import ROOT, Failure

# The win32 build whose program, packages and language container are checked
# (VORLUME_E2E_BUILD names another one).
BUILD = os.environ.get("VORLUME_E2E_BUILD") or os.path.join(ROOT, "build", "win32")

# CSIDL numbers of the folders the checks need.
CSIDL_PROGRAMS, CSIDL_COMMON_PROGRAMS, CSIDL_APPDATA, CSIDL_PROGRAM_FILES = 2, 23, 26, 38


def expect(condition, message):
    if not condition:
        raise Failure(message)


def expect_equal(actual, wanted, what):
    if actual != wanted:
        raise Failure("%s: %r, expected %r" % (what, actual, wanted))


def build_setting(name):
    with open(os.path.join(BUILD, "CMakeCache.txt"), encoding="utf-8") as f:
        for line in f:
            if line.startswith(name + ":"):
                return line.rstrip("\n").split("=", 1)[1]
    raise Failure("the build has no setting " + name)


def compiled_setting(name, build=BUILD):
    """A value compiled into the programs of a build, from its generated header."""
    with open(os.path.join(build, "generated", "BuildSettings.h"), encoding="utf-8") as f:
        m = re.search(r"\b%s = R\"vorlume\((.*?)\)vorlume\"" % name, f.read(), re.S)
    if not m:
        raise Failure("the build has no compiled setting " + name)
    return m.group(1)


def decipher_password(text, passphrase):
    """A stored proxy password in the clear: Base64, then AES-128 ECB under
    the MD5 of the pass phrase; the last block's last byte counts its bytes."""
    data = base64.b64decode(text, validate=True)
    expect(data and len(data) % 16 == 0, "stored password %r is not whole cipher blocks" % text)
    key = hashlib.md5(passphrase.encode()).hexdigest()
    plain = subprocess.run(["openssl", "enc", "-d", "-aes-128-ecb", "-K", key, "-nopad"], input=data,
                           capture_output=True, check=True).stdout
    count = plain[-1]
    expect(count < 16, "stored password %r has a bad final block" % text)
    return (plain[:-16] + plain[-16:][:count]).decode("utf-8")


class Installation:
    def __init__(self, wizard):
        self.w = wizard
        self.prefix = wizard.prefix

    # -- paths ----------------------------------------------------------------
    def unix(self, path):
        """The file of a Windows path on drive C of the prefix."""
        expect(re.match(r"^[Cc]:\\", path), "not a path on drive C: %r" % path)
        return os.path.join(self.prefix, "drive_c", *[p for p in path[3:].split("\\") if p])

    def folder(self, csidl):
        out = self.w.probe_output("folder", str(csidl)).strip()
        expect(out, "the shell has no folder %d" % csidl)
        return out

    # -- registry -------------------------------------------------------------
    def values(self, key):
        """Values of one key in the 32-bit view the installed program sees:
        name -> (type, data); the default value is named ''. None when the key
        is missing. Read from an export of the key (UTF-16), which keeps every
        character; reg query prints through the console's code page."""
        export = os.path.join(self.prefix, "drive_c", "vorlume-e2e-export.reg")
        if os.path.exists(export):
            os.remove(export)
        r = subprocess.run(["wine", "reg", "export", key, "C:\\vorlume-e2e-export.reg", "/reg:32", "/y"],
                           env=self.w.env, capture_output=True, timeout=60)
        if r.returncode != 0 or not os.path.exists(export):
            return None
        with open(export, encoding="utf-16") as f:
            lines = f.read().split("\n")
        values, in_key, headers = {}, False, 0
        for line in lines:
            line = line.rstrip("\r")
            if line.startswith("["):
                # The first section is the key itself, the others its subkeys.
                headers += 1
                in_key = headers == 1
                continue
            m = re.match(r'^(@|"((?:[^"\\]|\\.)*)")=(.*)$', line) if in_key else None
            if not m:
                continue
            name = "" if m.group(1) == "@" else re.sub(r"\\(.)", r"\1", m.group(2))
            data = m.group(3)
            if data.startswith("dword:"):
                values[name] = ("REG_DWORD", "0x%x" % int(data[6:], 16))
            elif data.startswith('"'):
                values[name] = ("REG_SZ", re.sub(r"\\(.)", r"\1", data[1:-1]))
            else:
                values[name] = ("REG_OTHER", data)
        return values

    @staticmethod
    def ansi_view(text):
        """A value written through the ANSI interface, as the UTF-16 interface
        shows it: the text's UTF-8 bytes taken as Windows-1252 characters."""
        out = []
        for b in text.encode("utf-8"):
            try:
                out.append(bytes([b]).decode("cp1252"))
            except UnicodeDecodeError:
                out.append(chr(b))
        return "".join(out)

    def expect_values(self, key, wanted):
        found = self.values(key)
        expect(found is not None, "registry key %s is missing" % key)
        for name, data in wanted.items():
            kind = "REG_DWORD" if isinstance(data, int) else "REG_SZ"
            shown = "0x%x" % data if isinstance(data, int) else data
            expect_equal(found.get(name), (kind, shown), "%s value %r" % (key, name or "(Default)"))
        return found

    # -- files ----------------------------------------------------------------
    def xml(self, path):
        data = open(self.unix(path), "rb").read()
        if data[:2] in (b"\xff\xfe", b"\xfe\xff"):
            text = data.decode("utf-16")
        else:
            text = data.decode("utf-8-sig")
        return ET.fromstring(re.sub(r"^\s*<\?xml[^>]*\?>", "", text))

    def expect_files(self, directory, packages):
        """packages: id -> {target: source file}; every target is in the
        directory with the bytes of its source."""
        for pid, files in packages.items():
            for target, source in files.items():
                path = self.unix(directory + target)
                expect(os.path.isfile(path), "package %s: %s is not installed" % (pid, target))
                expect(open(path, "rb").read() == open(source, "rb").read(),
                       "package %s: %s differs from the packed file" % (pid, target))

    def install_dat(self, directory, wanted):
        root = self.xml(directory + "install.dat")
        expect_equal(root.tag, "root", "install.dat root element")
        names = ["category", "language", "type", "proxyserver", "proxyport", "proxyuser", "proxypassword",
                 "useproxy", "createstartmenu", "linkstlfiles"]
        expect_equal([c.tag for c in root], names, "install.dat elements")
        for c in root:
            if c.tag in wanted:
                expect_equal(c.text or "", str(wanted[c.tag]), "install.dat " + c.tag)
        return {c.tag: c.text or "" for c in root}

    def install_state(self, directory, versions, files, additional, options):
        root = self.xml(directory + "installstate.dat")
        expect_equal(root.tag, "root", "installstate.dat root element")
        packages = root.findall("package")
        expect_equal([p.findtext("id") for p in packages], [str(i) for i in versions],
                     "installstate.dat package ids")
        for p in packages:
            pid = int(p.findtext("id"))
            expect_equal(p.findtext("version"), str(versions[pid]), "installstate.dat version of %d" % pid)
            listed = [f.text.replace("/", "\\") for f in p.findall("file")]
            expect_equal(sorted(listed), sorted(files[pid]), "installstate.dat files of %d" % pid)
        expect_equal([c.tag for c in root][len(packages):], ["additionalfiles", "options"],
                     "installstate.dat elements after the packages")
        expect_equal([f.text for f in root.find("additionalfiles")], additional, "installstate.dat additionalfiles")
        expect_equal([o.text or "" for o in root.find("options")], options, "installstate.dat options")

    def link(self, lnk):
        import json
        return json.loads(self.w.probe_output("link", lnk))

    def expect_link(self, lnk, target):
        expect(os.path.isfile(self.unix(lnk)), "shortcut %s is missing" % lnk)
        got = self.link(lnk)
        expect_equal(got["path"].lower(), target.lower(), lnk + " target")
        expect_equal(got["workdir"].rstrip("\\").lower(), target.rsplit("\\", 1)[0].lower(), lnk + " working directory")
        expect_equal(got["arguments"], "", lnk + " arguments")

    # -- the whole installation -------------------------------------------------
    def check(self, directory, per_user, stl, packages, versions, language_id=0, proxy=None, online=False,
              build=BUILD):
        """Everything an installation into directory (ending in a backslash)
        with the program of the win32 build folder build writes, for the
        chosen scope."""
        exe = directory + "vorlume.exe"
        self.expect_files(directory, packages)

        # The language container, as the program carries it.
        expect(open(self.unix(directory + "language.dat"), "rb").read() == open(os.path.join(build, "resources", "LANGUAGES.dat"), "rb").read(),
               "language.dat is not the carried language container")

        proxy = proxy or {"server": "", "port": 3128, "user": "", "use": 0}
        settings = self.install_dat(directory, {
            "category": 51, "language": language_id, "type": 1 if per_user else 0,
            "proxyserver": proxy["server"], "proxyport": proxy["port"], "proxyuser": proxy["user"],
            "useproxy": proxy["use"], "createstartmenu": 1, "linkstlfiles": 1 if stl else 0})

        root = "HKCU" if per_user else "HKLM"
        stored = self.expect_values(root + "\\Software\\Vorlume", {
            "Install_Type_51": 1 if per_user else 0,
            # The settings go through the ANSI interface, byte for byte.
            "Install_Path_51": self.ansi_view(directory),
            "UseProxy": proxy["use"], "ProxyServer": proxy["server"], "ProxyPort": proxy["port"],
            "ProxyAuth": 1 if proxy["user"] else 0, "ProxyUsername": proxy["user"]})
        expect_equal(stored.get("ProxyPassword", ("", ""))[0], "REG_SZ", "ProxyPassword type")
        expect_equal(decipher_password(stored["ProxyPassword"][1], compiled_setting("SettingsPassPhrase", build)),
                     proxy.get("password", ""), "ProxyPassword deciphered")
        expect_equal(decipher_password(settings["proxypassword"], compiled_setting("SettingsFilePassPhrase", build)),
                     proxy.get("password", ""), "install.dat proxypassword deciphered")
        self.expect_values("HKCU\\Software\\Vorlume", {
            "Language": {0: 2, 1: 1}.get(language_id, language_id + 1), "CheckForSTLLink": 0})

        # Start menu.
        programs = self.folder(CSIDL_PROGRAMS) + "\\vorlume"
        links = programs if per_user else self.folder(CSIDL_COMMON_PROGRAMS) + "\\vorlume"
        app = links + "\\vorlume.lnk"
        uninstall = programs + "\\Uninstall vorlume.lnk"
        update = programs + "\\Update vorlume.lnk"
        url = links + "\\vorlume Website.url"
        self.expect_link(app, exe)
        self.expect_link(uninstall, directory + "vorlumeUninstaller.exe")
        self.expect_link(update, directory + "vorlumeUpdater.exe")
        wanted_url = (b"\xef\xbb\xbf\r\n[InternetShortcut]\r\nURL=" + compiled_setting("ProductWebSiteUrl", build).encode() + b"/?lang=%d" % language_id +
                      b"\r\nIconIndex=0\r\nIconFile=" + exe.encode("utf-8") + b"\r\n")
        expect_equal(open(self.unix(url), "rb").read(), wanted_url, url)

        folders = [links] if per_user else [programs, links]
        self.install_state(directory, versions, {pid: list(f) for pid, f in packages.items()},
                           [directory + "language.dat"] + folders + [app, uninstall, update, url],
                           # Embedded, the options are those of the carried packages: none of them has one.
                           [] if online else [""] * len(versions))

        # File types and the protocol, under the chosen root.
        classes = root + "\\Software\\Classes\\"
        types = [("tarnproject", "FILEDESCRIPTION_TARNPROJECT"), ("netproject", "FILEDESCRIPTION_NETPROJECT")]
        if stl:
            types.append(("stl", "FILEDESCRIPTION_STL"))
        for ext, key in types:
            self.expect_values(classes + "vorlume." + ext, {"": self.w.text(key)})
            self.expect_values(classes + "vorlume." + ext + "\\shell\\open\\command", {"": '"%s" "%%1"' % exe})
            self.expect_values(classes + "vorlume." + ext + "\\DefaultIcon", {"": '"%s",0' % exe})
            self.expect_values(classes + "." + ext, {"": "vorlume." + ext, "Content Type": "application/vorlume"})
        if not stl:
            expect(self.values(classes + "vorlume.stl") is None, "stl is registered although not asked for")
        self.expect_values(classes + "vorlume", {"": "URL:" + self.w.text("VORLUME_PROTOCOL"), "URL Protocol": ""})
        self.expect_values(classes + "vorlume\\shell\\open\\command", {"": '"%s" "/uri:%%l"' % exe})
        self.expect_values(classes + "vorlume\\DefaultIcon", {"": '"%s",0' % exe})

        uninstall_key = "HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\vorlume_51"
        if per_user:
            expect(self.values(uninstall_key) is None, "a current-user installation wrote an uninstall entry")
        else:
            # The installed files, in KiB rounded up: the packages' and language.dat.
            size = os.path.getsize(self.unix(directory + "language.dat"))
            for files in packages.values():
                size += sum(os.path.getsize(self.unix(directory + f)) for f in files)
            self.expect_values(uninstall_key, {
                "DisplayIcon": exe, "DisplayName": "vorlume", "Publisher": "vorlume GmbH",
                "UninstallString": '"%s"' % (directory + "vorlumeUninstaller.exe"),
                "DisplayVersion": compiled_setting("ProductVersion", build), "InstallLocation": directory,
                "EstimatedSize": (size + 1023) // 1024, "NoModify": 1, "NoRepair": 1})
        self.expect_shell_opens(directory, per_user)

    def launches(self):
        path = self.unix(self.folder(CSIDL_APPDATA) + "\\vorlume\\launches.txt")
        if not os.path.exists(path):
            return []
        return [line.split("\t") for line in open(path, encoding="utf-8", newline="").read().split("\r\n") if line]

    def shell_open(self, per_user, target, key):
        """Opens a file or link the way the shell does. Wine's shell reads
        file types and protocols from HKLM\\Software\\Classes only, so for a
        current-user registration the registered command (key's open command
        under HKCU) is started as the shell would start it."""
        if not per_user:
            self.w.wine("start", "/wait", target)
            return
        command = self.values("HKCU\\Software\\Classes\\%s\\shell\\open\\command" % key)[""][1]
        self.w.probe_output("run", command.replace("%1", target).replace("%l", target), timeout=60)

    def expect_shell_opens(self, directory, per_user):
        """Opening a project file and a vorlume: link starts the installed
        program with them."""
        exe = directory + "vorlume.exe"
        project = directory + "samples\\calibration-cube.tarnproject"
        link = "vorlume:open?model=cube"
        before = len(self.launches())
        root = "HKCU" if per_user else "HKLM"
        program_id = self.values(root + "\\Software\\Classes\\.tarnproject")[""][1]
        self.shell_open(per_user, project, program_id)
        self.shell_open(per_user, link, "vorlume")
        got = self.launches()[before:]
        expect_equal([tuple(l) for l in got],
                     [("vorlume.exe", exe, '"%s"' % project), ("vorlume.exe", exe, '"/uri:%s"' % link)],
                     "programs the shell started")


def built_packages(build=BUILD):
    """The packages a build carries: id -> {target: source file}."""
    packages = {}
    for pid in (5100, 5101, 5102, 5103, 5104):
        files = {}
        with open(os.path.join(build, "deploy", "packages", "%d.manifest" % pid), encoding="utf-8") as f:
            for line in f:
                if "->" in line:
                    source, target = (s.strip() for s in line.split("->", 1))
                    files[target.replace("/", "\\")] = source
        packages[pid] = files
    return packages


CARRIED_VERSIONS = {5100: 6, 5101: 3, 5102: 5, 5103: 5, 5104: 1}
