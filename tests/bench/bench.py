#!/usr/bin/env python3
"""Performance of making and unpacking packages at real sizes, against
reference tools on this machine in the same run. Prints one line per
measurement: what is measured, the reference, both times (or rates), the
ratio and the goal. Run through scripts/bench.sh, which builds what it needs.

The payload is generated from a seed: about 60 % of the bytes in shared
libraries (few, large, partly compressible) and 40 % in headers and scripts
(many, small, text), 27 files per MiB.
"""
import argparse
import concurrent.futures
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
import zlib

PASS_PHRASE = "benchmark pass phrase"
# Whole-package deciphers per process of the decipher rows; the process prints their median.
DECIPHER_RUNS = 21


class Bench:
    def __init__(self, args):
        self.args = args
        self.work = tempfile.mkdtemp(prefix="vorlume-bench-", dir=args.work)
        self.pack = os.path.join(args.native, "tools", "vorlume-pack")
        self.tool = os.path.join(args.native, "tests", "bench", "vorlume-bench")
        self.exe = os.path.join(args.win32, "tests", "bench", "vorlume-bench.exe") if args.win32 else None
        self.env = dict(os.environ, VORLUME_CONTAINER_PASSPHRASE=PASS_PHRASE, LC_ALL="C.UTF-8")
        key = os.path.join(self.work, "key.pem")
        out = self.run([self.pack, "keygen", "--out", key])
        self.key = key
        self.modulus = re.search(r"modulus\s+(\S+)", out).group(1)
        self.exponent = re.search(r"exponent\s+(\S+)", out).group(1)

    def path(self, *parts):
        return os.path.join(self.work, *parts)

    def run(self, command):
        """Runs a command and returns its output; stops the benchmark when it fails."""
        process = subprocess.run(command, env=self.env, capture_output=True, text=True)
        if process.returncode != 0:
            sys.exit(f"{' '.join(command)} failed: {process.stderr}")
        return process.stdout

    def timed(self, command, stdout_path=None):
        """Seconds and peak resident bytes of one run of a command."""
        start = time.monotonic()
        out = open(stdout_path, "wb") if stdout_path else subprocess.DEVNULL
        process = subprocess.Popen(command, env=self.env, stdout=out, stderr=subprocess.PIPE)
        _, status, usage = os.wait4(process.pid, 0)
        seconds = time.monotonic() - start
        err = process.stderr.read().decode(errors="replace")
        if stdout_path:
            out.close()
        if status != 0:
            sys.exit(f"{' '.join(command)} failed: {err}")
        return seconds, usage.ru_maxrss * 1024

    def values(self, text):
        return {m.group(1): float(m.group(2)) for m in re.finditer(r"^(\w+) (\S+)$", text, re.M)}

    def wine(self, *arguments):
        out = self.run(["wine", self.exe, *arguments])
        return self.values(out)

    # ---- what is measured

    def payload(self, mib):
        directory = self.path(f"payload-{mib}")
        shutil.rmtree(directory, ignore_errors=True)
        info = self.values(self.run([self.tool, "payload", directory, str(mib), str(self.args.seed)]))
        return directory, int(info["files"]), int(info["bytes"])

    def package(self, directory, name):
        target = self.path(name)
        seconds, peak = self.timed([self.pack, "package", "--out", target, "--key", self.key, "--dir", directory])
        return target, seconds, peak

    def compressed_bytes(self, package):
        """Bytes of the package's compressed files, as vorlume-pack inspect lists them."""
        out = self.run([self.pack, "inspect", package])
        return sum(int(m.group(1)) for m in re.finditer(r" bytes, (\d+) compressed$", out, re.M))

    def extract(self, package):
        out = self.path("extracted")
        shutil.rmtree(out, ignore_errors=True)
        seconds, peak = self.timed([self.pack, "extract", package, "--out", out, "--public-key", self.key])
        shutil.rmtree(out, ignore_errors=True)
        return seconds, peak

    def gunzip(self, archive):
        seconds, _ = self.timed(["gzip", "-dc", archive], self.path("gunzip.out"))
        os.remove(self.path("gunzip.out"))
        return seconds

    def openssl_speed(self):
        """Deciphering megabytes (10^6) per second of openssl speed at 16 KiB."""
        out = self.run(["openssl", "speed", "-evp", "aes-128-ecb", "-decrypt", "-seconds", "3",
                        "-bytes", "16384"])
        line = [l for l in out.splitlines() if l.lower().startswith("aes-128-ecb")][-1]
        return float(line.split()[-1].rstrip("k")) / 1000

    def window_time(self, exe, title, display):
        """Seconds from starting a program under Wine until its window is on
        the screen, polling every 20 ms; the program is stopped after."""
        env = dict(self.env, DISPLAY=display)
        start = time.monotonic()
        process = subprocess.Popen(["wine", exe], env=env, cwd=os.path.dirname(exe),
                                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        try:
            while True:
                found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", title], env=env,
                                       capture_output=True, text=True).stdout.split()
                if found:
                    return time.monotonic() - start
                if process.poll() is not None:
                    sys.exit(f"{exe} ended before its window was shown")
                if time.monotonic() - start > 60:
                    sys.exit(f"{exe} showed no window in 60 s")
                time.sleep(0.02)
        finally:
            process.kill()
            process.wait()

    def start_up(self, runs):
        """Median start-up of the wizard and of a bare window, paired runs on
        a private display with one Wine server kept for both."""
        read, write = os.pipe()
        xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
                                pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        display = ":" + os.read(read, 32).decode().strip()
        os.close(read)
        subprocess.run(["wineserver", "-p"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wizard = os.path.abspath(os.path.join(self.args.win32, "src", "vorlume-setup.exe"))
        bare = os.path.abspath(os.path.join(self.args.win32, "tests", "bench", "vorlume-bare-window.exe"))
        wizard_title, bare_title = "^vorlume (Installer|installation)$", "^vorlume bare window$"
        try:
            self.window_time(wizard, wizard_title, display)  # warm: the first start reads the prefix
            self.window_time(bare, bare_title, display)
            times = [(self.window_time(wizard, wizard_title, display), self.window_time(bare, bare_title, display))
                     for _ in range(runs)]
        finally:
            subprocess.run(["wineserver", "-k"], env=self.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            xvfb.terminate()
            xvfb.wait()
        return median(w for w, _ in times), median(b for _, b in times)

    def windows_path(self, path):
        return "Z:" + path.replace("/", "\\")


def zlib9_size(path):
    with open(path, "rb") as f:
        return len(zlib.compress(f.read(), 9))


def zlib9_total(directory):
    """Bytes of every file of a tree compressed on its own at zlib's level 9,
    as packages were made before (one zlib stream per file)."""
    paths = [os.path.join(d, n) for d, _, names in os.walk(directory) for n in names]
    with concurrent.futures.ProcessPoolExecutor(max_workers=min(4, os.cpu_count() or 1)) as pool:
        return sum(pool.map(zlib9_size, paths, chunksize=64))


def median(values):
    return statistics.median(values)


def line(name, reference, ours, ratio, goal):
    print(f"{name:<44} {reference:<34} {ours:<34} ratio {ratio:6.2f}   goal {goal}", flush=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--native", required=True, help="the bench preset's build folder")
    parser.add_argument("--win32", help="the win32 build folder (its vorlume-bench.exe runs under Wine)")
    parser.add_argument("--size", type=int, default=258, help="MiB of the main payload")
    parser.add_argument("--growth", default="64,256,1024", help="MiB of the payloads for the growth line")
    parser.add_argument("--runs", type=int, default=3, help="paired runs per line; the median counts")
    parser.add_argument("--seed", type=int, default=1)
    parser.add_argument("--work", default=None, help="folder for the payloads (default: the temporary folder)")
    parser.add_argument("--only-start-up", action="store_true", help="measure the wizard's start-up alone")
    args = parser.parse_args()
    bench = Bench(args)
    try:
        if args.only_start_up:
            start_up(bench, args)
        else:
            measure(bench, args)
    finally:
        shutil.rmtree(bench.work, ignore_errors=True)


def measure(bench, args):
    directory, files, size = bench.payload(args.size)
    archive = bench.path("payload.tgz")
    print(f"payload: {files} files, {size / 2**20:.1f} MiB (seed {args.seed}); {args.runs} paired runs, median",
          flush=True)

    # Making a package against tar czf of the same tree.
    pack_times, tar_times, pack_peaks = [], [], []
    for _ in range(args.runs):
        package, seconds, peak = bench.package(directory, "payload.dat")
        pack_times.append(seconds)
        pack_peaks.append(peak)
        tar_times.append(bench.timed(["tar", "czf", archive, "-C", directory, "."])[0])
    package_size, archive_size = os.path.getsize(package), os.path.getsize(archive)
    print(f"package {package_size / 2**20:.1f} MiB, tar czf {archive_size / 2**20:.1f} MiB", flush=True)
    # The same package with its files at zlib's level 9: the rest of the
    # package (key section, directory, padding) is the same for both.
    compressed = bench.compressed_bytes(package)
    level9 = package_size - compressed + zlib9_total(directory)

    # Unpacking against gzip -dc of the same tree.
    extract_times, gunzip_times, extract_peaks = [], [], []
    for _ in range(args.runs):
        seconds, peak = bench.extract(package)
        extract_times.append(seconds)
        extract_peaks.append(peak)
        gunzip_times.append(bench.gunzip(archive))
    gunzip = median(gunzip_times)
    line("vorlume-pack extract vs gzip -dc (speed)", f"gzip -dc {gunzip:.2f} s",
         f"extract {median(extract_times):.2f} s", gunzip / median(extract_times), ">= 1.0")

    win32 = None
    if bench.exe:
        win32_times, win32_peaks = [], []
        for _ in range(args.runs):
            out = bench.path("extracted-win32")
            shutil.rmtree(out, ignore_errors=True)
            os.makedirs(out)
            win32 = bench.wine("unpack", bench.windows_path(package), bench.windows_path(out) + "\\",
                               bench.modulus, bench.exponent)
            shutil.rmtree(out, ignore_errors=True)
            win32_times.append(win32["seconds"])
            win32_peaks.append(win32["peak"] - win32["baseline"])
        line("win32 unpack under Wine vs gzip -dc (speed)", f"gzip -dc {gunzip:.2f} s",
             f"win32 {median(win32_times):.2f} s (check {win32['check']:.2f})", gunzip / median(win32_times),
             ">= 0.6")

    # Growth: seconds per MiB at the largest size over that at the smallest.
    sizes = [int(s) for s in args.growth.split(",") if s]
    growth = []
    for mib in sizes:
        d, f, _ = bench.payload(mib) if mib != args.size else (directory, files, size)
        p = bench.package(d, f"growth-{mib}.dat")[0]
        growth.append((mib, f, bench.extract(p)[0]))
        os.remove(p)
        if d != directory:
            shutil.rmtree(d, ignore_errors=True)
    if len(growth) >= 2:
        (m0, f0, t0), (m1, f1, t1) = growth[0], growth[-1]
        detail = " / ".join(f"{t:.2f}" for _, _, t in growth)
        line("unpack time growth " + " -> ".join(f"{m}" for m, _, _ in growth) + " MiB",
             f"{m0} MiB ({f0} files) {t0:.2f} s", f"{detail} s",
             (t1 / m1) / (t0 / m0), "~1 (linear in bytes)")

    openssl = decipher_rows(bench, args, package)
    if bench.exe:
        aes = bench.wine("aes")
        line("win32 bulk AES (16 KiB in the cache)", f"openssl {openssl:.0f} MB/s",
             f"win32 {aes['default']:.0f} MB/s (libgcrypt {aes['library']:.0f})", aes["default"] / openssl,
             ">= 0.8")

    # Memory, as a multiple of the package's size.
    line("peak memory of extracting, native", f"package {package_size / 2**20:.1f} MiB",
         f"peak {median(extract_peaks) / 2**20:.1f} MiB", median(extract_peaks) / package_size, "<= 1.3")
    if bench.exe:
        line("peak memory of extracting, win32 (over start)", f"package {package_size / 2**20:.1f} MiB",
             f"peak {median(win32_peaks) / 2**20:.1f} MiB", median(win32_peaks) / package_size, "<= 1.3")
    line("peak memory of making a package", f"package {package_size / 2**20:.1f} MiB",
         f"peak {median(pack_peaks) / 2**20:.1f} MiB", median(pack_peaks) / package_size, "<= 2")
    line("vorlume-pack package vs tar czf (time)", f"tar czf {median(tar_times):.2f} s, {archive_size / 2**20:.1f} MiB",
         f"package {median(pack_times):.2f} s, {package_size / 2**20:.1f} MiB", median(pack_times) / median(tar_times),
         "<= 1.0")
    line("package size vs its files at zlib level 9", f"level 9 {level9 / 2**20:.1f} MiB",
         f"package {package_size / 2**20:.1f} MiB (files {compressed / 2**20:.1f})", package_size / level9,
         "<= 1.0")

    if bench.exe:
        space = bench.wine("address")
        gib = 2**30
        # A download is held in one block sized from its length: the largest
        # block bounds the package a 32-bit program can take in.
        line("largest package in memory, win32 (reservable)", f"all reservable {space['total'] / gib:.2f} GiB",
             f"largest block {space['largest'] / gib:.2f} GiB", space["largest"] / (1.5 * gib),
             ">= 1 (1.5 GiB in one block)")
        start_up(bench, args)


def start_up(bench, args):
    wizard, bare = bench.start_up(max(args.runs, 5))
    line("wizard window on screen under Wine (20 ms polling)", f"bare window {bare:.2f} s",
         f"wizard {wizard:.2f} s", wizard / bare, "<= 2")


def decipher_rows(bench, args, package):
    """Deciphering the whole package against openssl speed, in turn so that
    both see the same load: openssl, ours (native, then win32), openssl, ...
    Each of ours is one process deciphering the package DECIPHER_RUNS times.
    Returns the median openssl figure."""
    openssl = [bench.openssl_speed()]
    native, wine = [], []
    for _ in range(args.runs):
        native.append(bench.values(bench.run([bench.tool, "decipher", package, str(DECIPHER_RUNS)])))
        if bench.exe:
            wine.append(bench.wine("decipher", bench.windows_path(package), str(DECIPHER_RUNS)))
        openssl.append(bench.openssl_speed())
    decipher_line("whole-package decipher, native", "native", native, openssl, ">= 0.8")
    if bench.exe:
        decipher_line("whole-package decipher, win32 under Wine", "win32", wine, openssl, ">= 0.5")
    return median(openssl)


def decipher_line(name, label, results, openssl, goal):
    """Each run against the mean of the openssl figures taken just before and
    after it; the median of those ratios counts."""
    ratios = [r["bytes"] / r["seconds"] / 1e6 / ((openssl[i] + openssl[i + 1]) / 2) for i, r in enumerate(results)]
    seconds = median(r["seconds"] for r in results)
    line(name, f"openssl {median(openssl):.0f} MB/s ({min(openssl):.0f}-{max(openssl):.0f})",
         f"{label} {results[0]['bytes'] / seconds / 1e6:.0f} MB/s ({seconds * 1e3:.1f} ms, open "
         f"{median(r['open'] for r in results) * 1e3:.1f}; {min(r['lowest'] for r in results) * 1e3:.1f}-"
         f"{max(r['highest'] for r in results) * 1e3:.1f})", median(ratios), goal)


if __name__ == "__main__":
    main()
