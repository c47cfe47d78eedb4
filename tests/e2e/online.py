"""The online installation: a program built for an update server on
127.0.0.1, the update server with a newer "program files" package and a
package only it has, and tinyproxy with basic authentication in between."""
import os
import re
import shutil
import socket
import subprocess
import time

from driver import ROOT, Failure
from installation import BUILD, CARRIED_VERSIONS, build_setting, Installation, built_packages, expect, expect_equal
import scenarios

# The online program is built from the sources of the win32 build under test,
# beside it, with that build's vorlume-pack.
SOURCE = build_setting("CMAKE_HOME_DIRECTORY")
ONLINE_BUILD = os.path.join(os.path.dirname(BUILD), "e2e-online")
PACK = build_setting("VORLUME_PACK_EXECUTABLE")
SERVER = os.path.join(ROOT, "tools", "update-server", "vorlume-update-server")
# The program knows its server's address from its build, so the port is fixed.
PORT = int(os.environ.get("VORLUME_E2E_SERVER_PORT", "28651"))


def server_port(url):
    """The port of an update server URL on 127.0.0.1, the only host tests use."""
    m = re.fullmatch(r"http://127\.0\.0\.1:(\d+)", url or "")
    if not m:
        raise Failure("the online case needs a server URL http://127.0.0.1:PORT, not %r" % url)
    return int(m.group(1))
PROXY_USER, PROXY_PASSWORD = "installer", "s3cret-pass"
SERVER_TERMS = "Terms of use served by the test update server"


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def build_online_program(port):
    """vorlume-setup.exe as shipped, but for the server on 127.0.0.1:PORT: a
    second configure of the win32 build with that address and the same
    signing key, building only the program."""
    key = os.path.join(BUILD, "keys", "development-signing-key.pem")
    configure = ["cmake", "-S", SOURCE, "-B", ONLINE_BUILD, "-G", "Ninja",
                 "--toolchain", os.path.join(SOURCE, "cmake", "toolchain-mingw-i686.cmake"),
                 "-DCMAKE_BUILD_TYPE=Release", "-DVORLUME_PACK_EXECUTABLE=" + PACK,
                 "-DVORLUME_UPDATE_SERVER_URL=http://127.0.0.1:%d" % port, "-DVORLUME_SIGNING_KEY=" + key]
    for command in (configure, ["cmake", "--build", ONLINE_BUILD, "-j", "4",
                                "--target", "vorlume-setup"]):
        r = subprocess.run(command, capture_output=True, text=True)
        if r.returncode != 0:
            raise Failure("online build failed: %s\n%s" % (" ".join(command), (r.stdout + r.stderr)[-3000:]))
    return os.path.join(ONLINE_BUILD, "src", "vorlume-setup.exe")


def pack(out, files):
    """A package signed like the shipped ones: files is target -> source."""
    manifest = out + ".manifest"
    with open(manifest, "w", encoding="utf-8") as f:
        for target, source in files.items():
            f.write("%s -> %s\n" % (source, target.replace("\\", "/")))
    subprocess.run([PACK, "package", "--out", out, "--key", os.path.join(BUILD, "keys", "development-signing-key.pem"),
                    "--passphrase-file", os.path.join(BUILD, "keys", "container-passphrase"), "--manifest", manifest],
                   check=True, capture_output=True)


def write_list(data, versions, names, flags={5103: 1}):
    """The server's list for category 51: the packages in those versions."""
    with open(os.path.join(data, "lists", "51.xml"), "w", encoding="utf-8") as f:
        f.write('<?xml version="1.0" encoding="UTF-8"?>\n<packages>\n')
        for pid, version in versions.items():
            f.write("\t<package><id>%d</id><name>%s</name><version>%d</version><filesize>auto</filesize>"
                    "<flags>%d</flags></package>\n" % (pid, names[pid], version, flags.get(pid, 0)))
        f.write("</packages>\n")


def server_data(work, online_build):
    """The demonstration data folder, with program files version 7 (carrying
    one more file) and package 5105 that the program does not carry."""
    data = os.path.join(work, "server-data")
    shutil.copytree(os.path.join(BUILD, "update-server"), data)
    packages = built_packages(online_build)
    packages[5100] = built_packages()[5100]  # the newer one is packed from the shipped build's files
    extra = os.path.join(work, "server-files")
    os.makedirs(extra)
    for name, text in (("whatsnew.txt", "program files 7\r\n"), ("extra-profiles.xml", "<profiles/>\r\n")):
        with open(os.path.join(extra, name), "w", encoding="utf-8", newline="") as f:
            f.write(text)
    packages[5100]["whatsnew.txt"] = os.path.join(extra, "whatsnew.txt")
    packages[5105] = {"lib\\extra-profiles.xml": os.path.join(extra, "extra-profiles.xml")}
    pack(os.path.join(data, "packages", "5100.dat"), packages[5100])
    pack(os.path.join(data, "packages", "5105.dat"), packages[5105])
    versions = {**CARRIED_VERSIONS, 5100: 7, 5105: 1}
    names = {5100: "program files", 5101: "libraries", 5102: "uninstaller", 5103: "updater", 5104: "samples",
             5105: "extra profiles"}
    write_list(data, versions, names)
    for text_id in (3, 4):
        with open(os.path.join(data, "rtf", "%d_1.rtf" % text_id), "w", encoding="ascii") as f:
            f.write("{\\rtf1\\ansi\\deff0 {\\fonttbl {\\f0 Arial;}} %s (%d).\\par}\n" % (SERVER_TERMS, text_id))
    return data, packages, versions


class Services:
    """The update server and tinyproxy, both on 127.0.0.1."""

    def __init__(self, work, data, port):
        self.work = work
        self.proxy_port = free_port()
        self.proxy_log = os.path.join(work, "tinyproxy.log")
        config = os.path.join(work, "tinyproxy.conf")
        with open(config, "w") as f:
            f.write("Port %d\nListen 127.0.0.1\nTimeout 30\nMaxClients 20\nAllow 127.0.0.1\n"
                    "BasicAuth %s %s\nLogLevel Info\nLogFile \"%s\"\n"
                    % (self.proxy_port, PROXY_USER, PROXY_PASSWORD, self.proxy_log))
        try:
            socket.create_connection(("127.0.0.1", port), timeout=0.5).close()
            raise Failure("port %d, which the online program is built for, is in use "
                          "(set VORLUME_E2E_SERVER_PORT)" % port)
        except OSError:
            pass
        self.server = subprocess.Popen([SERVER, "--data", data, "--port", str(port), "--idle-exit", "600"],
                                       stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        self.server.stdout.readline()
        self.proxy = subprocess.Popen(["tinyproxy", "-d", "-c", config],
                                      stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for listening in (port, self.proxy_port):
            for _ in range(100):
                try:
                    socket.create_connection(("127.0.0.1", listening), timeout=0.2).close()
                    break
                except OSError:
                    time.sleep(0.05)
            else:
                self.stop()
                raise Failure("port %d did not open" % listening)

    def proxied(self):
        return open(self.proxy_log, errors="replace").read() if os.path.exists(self.proxy_log) else ""

    def stop(self):
        for p in (self.proxy, self.server):
            if p and p.poll() is None:
                p.terminate()
                p.wait(10)


def message_box(w, wanted_key):
    """The modal result message of the Test button: its text, then OK."""
    box = w.message_box()
    expect(w.text(wanted_key) in box["text"], "message box says %r, expected %r" % (box["text"], w.text(wanted_key)))
    w.screenshot("message-" + wanted_key.lower(), window=box["xwindow"])
    w.click_at(box["ok"]["rect"], window=box["xwindow"])
    w.wait_for(lambda: not w.message_box_open(), 10, "the message box to close")


def connection_page(w, services):
    """The local server answers the first test directly; the user then
    enters the proxy with its credentials, first with a wrong password. The
    refusal shows that the proxied test does not ride on the direct
    connection of the first one."""
    w.wait_page("TabSheet_Connection")
    expect_equal(w.control("Label_ConnectionDetection")["text"], w.text("CONNECTION_DIRECT"), "connection label")
    w.check("CheckBox_UseProxy", True)
    w.type_into("Edit_ProxyServer", "127.0.0.1")
    w.type_into("Edit_ProxyPort", str(services.proxy_port))
    w.type_into("Edit_ProxyUser", PROXY_USER)
    w.type_into("Edit_ProxyPassword", "wrong")
    w.screenshot("proxy-entered")
    w.click("Button_TestConnection")
    message_box(w, "CONNECTION_FAILED")
    label = w.control("Label_ConnectionDetection")["text"]
    expect(label.startswith(w.text("CONNECTION_FAILED") + " ("), "connection label after a refusal: %r" % label)
    expect(not w.control("Button_Connection_Continue")["enabled"], "Continue is enabled after a refused password")
    w.type_into("Edit_ProxyPassword", PROXY_PASSWORD)
    w.click("Button_TestConnection")
    message_box(w, "CONNECTION_PROXY")
    expect_equal(w.control("Label_ConnectionDetection")["text"], w.text("CONNECTION_PROXY"), "connection label")
    w.screenshot("connected")
    w.click("Button_Connection_Continue")


def run(ctx):
    port = server_port(ctx.server_url or "http://127.0.0.1:%d" % PORT)
    if ctx.given_exe:
        # A program built for that server: its build folder holds src/ with it.
        exe, online_build = ctx.given_exe, os.path.dirname(os.path.dirname(ctx.given_exe))
    else:
        exe, online_build = build_online_program(port), ONLINE_BUILD
    data, packages, versions = server_data(ctx.work, online_build)
    services = Services(ctx.work, data, port)
    w = ctx.wizard("online", exe=exe)
    try:
        with w:
            w.start()
            scenarios.language_page(w, online=True)
            connection_page(w, services)
            scenarios.welcome_page(w, terms=SERVER_TERMS)
            directory = scenarios.settings_page(w, all_users=False, directory=None, stl=True)
            loading = (scenarios.line_texts(w, "RESOURCE_LOADING", ["libraries", "uninstaller", "updater", "samples"]) +
                       scenarios.line_texts(w, "DOWNLOAD_LOADING", ["program files", "extra profiles"]))
            scenarios.run_pages(w, loading, "DOWNLOAD_FINISHED", online=True)
    finally:
        services.stop()
    log = services.proxied()
    for target in ("/update/update.php?catid=51", "/update/download.php?id=5100", "/update/download.php?id=5105",
                   "/update/rtf.php?id=3"):
        expect(re.search(re.escape("127.0.0.1:%d%s" % (port, target)), log),
               "%s did not pass through the proxy" % target)
    expect("download.php?id=5101" not in log, "a package carried in the same version was downloaded")
    Installation(w).check(directory, per_user=True, stl=True, packages=packages, versions=versions,
                          proxy={"server": "127.0.0.1", "port": services.proxy_port, "user": PROXY_USER, "use": 1,
                                 "password": PROXY_PASSWORD}, online=True, build=online_build)
