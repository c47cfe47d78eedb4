"""Tests of vorlume-update-server: the real server on a free port of 127.0.0.1."""

import http.client
import os
import shutil
import socket
import subprocess
import sys
import tempfile
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
SERVER = os.path.join(HERE, "vorlume-update-server")

CATEGORY_LIST = """<?xml version="1.0"?>
<list>
  <package><id>5100</id><name>program files</name><version>7</version>
    <filesize>auto</filesize><flags>0</flags></package>
  <package><id>5103</id><name>updater</name><version>6</version>
    <filesize>-1</filesize><flags>1</flags></package>
  <package><id>5110</id><name>Drucker &amp; Düsen</name><version>2</version>
    <option>A</option></package>
  <comment>not a package</comment>
</list>
"""
CUSTOMER_LIST = """<list><package><id>5200</id><name>branded</name><version>1</version>
<filesize>12</filesize><flags>0</flags></package></list>"""


def make_data_folder(root):
    for sub in ("lists", "packages", "rtf", os.path.join("custom", "7", "lists")):
        os.makedirs(os.path.join(root, sub))

    def write(rel, data):
        with open(os.path.join(root, rel), "wb") as f:
            f.write(data.encode("utf-8") if isinstance(data, str) else data)

    write("lists/51.xml", CATEGORY_LIST)
    write("lists/52.xml", "<list><package><id>1</id></list>")
    write("custom/7/lists/51.xml", CUSTOMER_LIST)
    write("packages/5100.dat", bytes(range(256)) * 4)
    write("rtf/3_1.rtf", r"{\rtf1 terms}")
    write("rtf/3_2.rtf", r"{\rtf1 Nutzungsbedingungen}")


def start_server(data, *args):
    proc = subprocess.Popen([sys.executable, SERVER, "--data", data, *args],
                            stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    line = proc.stdout.readline()
    if not line.strip().isdigit():
        proc.kill()
        raise RuntimeError("server did not start: %r %r" % (line, proc.stderr.read()))
    return proc, int(line)


def stop_server(proc):
    proc.terminate()
    proc.wait(10)
    proc.stdout.close()
    proc.stderr.close()


class ServerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.data = tempfile.mkdtemp()
        make_data_folder(cls.data)
        cls.proc, cls.port = start_server(cls.data)

    @classmethod
    def tearDownClass(cls):
        stop_server(cls.proc)
        shutil.rmtree(cls.data)

    def setUp(self):
        self.assertEqual(self.get("/control/clear")[0], 200)

    def connect(self, timeout=5):
        return http.client.HTTPConnection("127.0.0.1", self.port, timeout=timeout)

    def get(self, target):
        """Status, headers and body of one request."""
        conn = self.connect()
        try:
            conn.request("GET", target)
            response = conn.getresponse()
            return response.status, response.headers, response.read()
        finally:
            conn.close()

    def fault(self, query):
        status, _, body = self.get("/control/fault?" + query)
        self.assertEqual(status, 200, body)


class AnswerTest(ServerTest):
    def test_package_list_is_the_installers_format(self):
        status, headers, body = self.get("/update/update.php?catid=51&update=0&options=A,B")
        self.assertEqual(status, 200)
        self.assertEqual(headers["Content-Type"], "text/xml; charset=utf-8")
        expected = ('<?xml version="1.0" encoding="UTF-8"?>\r\n<packages>\r\n'
                    "\t<package>\r\n\t\t<id>5100</id>\r\n\t\t<name>program files</name>\r\n"
                    "\t\t<version>7</version>\r\n\t\t<filesize>1024</filesize>\r\n"
                    "\t\t<flags>0</flags>\r\n\t</package>\r\n"
                    "\t<package>\r\n\t\t<id>5103</id>\r\n\t\t<name>updater</name>\r\n"
                    "\t\t<version>6</version>\r\n\t\t<filesize>-1</filesize>\r\n"
                    "\t\t<flags>1</flags>\r\n\t</package>\r\n"
                    "\t<package>\r\n\t\t<id>5110</id>\r\n\t\t<name>Drucker &amp; Düsen</name>\r\n"
                    "\t\t<version>2</version>\r\n\t\t<filesize>-1</filesize>\r\n"
                    "\t\t<flags>0</flags>\r\n\t</package>\r\n</packages>\r\n")
        self.assertEqual(body.decode("utf-8"), expected)

    def test_options_and_customer_choose_the_packages(self):
        cases = [
            ("catid=51&update=0", ["5100", "5103"]),
            ("catid=51&update=0&options=B", ["5100", "5103"]),
            ("catid=51&update=0&options=B,A", ["5100", "5103", "5110"]),
            ("catid=51&update=0&options=A%2CB", ["5100", "5103"]),  # one option "A,B"
            ("catid=51&update=0&custom=7", ["5200"]),
            ("catid=51&update=0&custom=8&options=A", ["5100", "5103", "5110"]),
        ]
        for query, ids in cases:
            with self.subTest(query=query):
                status, _, body = self.get("/update/update.php?" + query)
                self.assertEqual(status, 200)
                text = body.decode("utf-8")
                found = [line.strip()[4:-5] for line in text.splitlines() if "<id>" in line]
                self.assertEqual(found, ids)

    def test_package_file_and_texts(self):
        status, headers, body = self.get("/update/download.php?id=5100")
        self.assertEqual((status, headers["Content-Type"]), (200, "application/octet-stream"))
        self.assertEqual(body, bytes(range(256)) * 4)
        cases = [("id=3&lang=2", b"{\\rtf1 Nutzungsbedingungen}"),
                 ("id=3&lang=5", b"{\\rtf1 terms}")]  # missing language: language 1
        for query, text in cases:
            with self.subTest(query=query):
                status, headers, body = self.get("/update/rtf.php?" + query)
                self.assertEqual((status, headers["Content-Type"], body),
                                 (200, "application/rtf", text))

    def test_bad_requests(self):
        cases = [
            ("/update/update.php?update=0", 400),
            ("/update/update.php?catid=x&update=0", 400),
            ("/update/update.php?catid=51", 400),
            ("/update/update.php?catid=99&update=0", 404),
            ("/update/update.php?catid=52&update=0", 500),  # list file is not XML
            ("/update/download.php?id=5101", 404),
            ("/update/download.php?id=..", 400),
            ("/update/rtf.php?id=4&lang=1", 404),
            ("/update/other.php", 404),
        ]
        for target, code in cases:
            with self.subTest(target=target):
                status, headers, body = self.get(target)
                self.assertEqual(status, code)
                self.assertEqual(headers["Content-Type"], "text/html")
                self.assertIn(b"<html>", body)

    def test_request_targets_are_recorded_as_sent(self):
        targets = ["/update/update.php?catid=51&update=0&custom=7",
                   "/update/download.php?id=5100"]
        for target in targets:
            self.get(target)
        self.get("/control/closed-port")
        self.assertEqual(self.get("/control/requests")[2].decode(), "".join(t + "\n" for t in targets))
        self.get("/control/clear")
        self.assertEqual(self.get("/control/requests")[2], b"")


class FaultTest(ServerTest):
    FILE = "/update/download.php?id=5100"

    def test_status_applies_to_its_path_and_count(self):
        self.fault("name=status&code=500&path=download&count=2")
        self.assertEqual(self.get("/update/update.php?catid=51&update=0")[0], 200)
        for _ in range(2):
            status, _, body = self.get(self.FILE)
            self.assertEqual(status, 500)
            self.assertIn(b"Internal Server Error", body)
        self.assertEqual(self.get(self.FILE)[0], 200)
        self.fault("name=status&code=404")
        self.assertEqual(self.get("/update/rtf.php?id=3&lang=1")[0], 404)

    def test_connection_faults(self):
        cases = [("refuse", ConnectionResetError), ("drop", http.client.RemoteDisconnected)]
        for name, error in cases:
            with self.subTest(name=name):
                self.fault("name=%s&count=1" % name)
                with self.assertRaises(error):
                    self.get(self.FILE)
                self.assertEqual(self.get(self.FILE)[0], 200)
        port = int(self.get("/control/closed-port")[2])
        with self.assertRaises(ConnectionRefusedError):
            socket.create_connection(("127.0.0.1", port), timeout=5)

    def test_body_sizes(self):
        data = bytes(range(256)) * 4
        cases = [("name=size&delta=200", 1224, data + b"\0" * 200),
                 ("name=size&delta=-24", 1000, data[:1000]),
                 ("name=length&delta=-24", 1000, data[:1000])]
        for query, length, body in cases:
            with self.subTest(query=query):
                self.fault(query + "&count=1")
                status, headers, received = self.get(self.FILE)
                self.assertEqual((status, headers["Content-Length"], received), (200, str(length), body))

    def test_body_ends_early(self):
        cases = [("name=length&delta=100", "1124", 1024), ("name=cut&after=300", "1024", 300),
                 ("name=cut", "1024", 512)]
        for query, length, partial in cases:
            with self.subTest(query=query):
                self.fault(query + "&count=1")
                conn = self.connect()
                conn.request("GET", self.FILE)
                response = conn.getresponse()
                self.assertEqual(response.headers["Content-Length"], length)
                with self.assertRaises(http.client.IncompleteRead) as caught:
                    response.read()
                self.assertEqual(len(caught.exception.partial), partial)
                conn.close()

    def test_slow_delivery_comes_in_small_pieces(self):
        self.fault("name=slow&chunk=100&delay=0.03&count=1")
        with socket.create_connection(("127.0.0.1", self.port), timeout=5) as sock:
            sock.sendall(b"GET %s HTTP/1.1\r\nHost: x\r\nConnection: close\r\n\r\n" % self.FILE.encode())
            head = b""
            while b"\r\n\r\n" not in head:
                head += sock.recv(1)
            pieces = []
            while piece := sock.recv(65536):
                pieces.append(piece)
        self.assertEqual(b"".join(pieces), bytes(range(256)) * 4)
        self.assertGreaterEqual(len(pieces), 6)
        self.assertLessEqual(max(len(p) for p in pieces), 100)

    def test_stalls(self):
        self.fault("name=stall&count=1")
        conn = self.connect(timeout=0.5)
        conn.request("GET", self.FILE)
        with self.assertRaises(socket.timeout):
            conn.getresponse()
        conn.close()

        self.fault("name=stall&after=100&count=1")
        conn = self.connect(timeout=0.5)
        conn.request("GET", self.FILE)
        response = conn.getresponse()
        self.assertEqual(response.read(100), bytes(range(100)))
        with self.assertRaises(socket.timeout):
            response.read(1)
        conn.close()

        self.fault("name=stall&seconds=0.3&count=1")
        started = time.monotonic()
        status, _, body = self.get(self.FILE)
        self.assertGreaterEqual(time.monotonic() - started, 0.3)
        self.assertEqual((status, len(body)), (200, 1024))

    def test_bad_fault_requests(self):
        for query in ["name=boom", "name=status", "name=status&code=abc", "name=status&code=42",
                      "name=drop&path=elsewhere", "name=drop&code=1", "name=cut&count=0"]:
            with self.subTest(query=query):
                status, _, body = self.get("/control/fault?" + query)
                self.assertEqual(status, 400)
                self.assertTrue(body.strip())
        self.assertEqual(self.get(self.FILE)[0], 200)


class CommandLineTest(unittest.TestCase):
    def test_faults_from_the_command_line(self):
        data = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, data)
        make_data_folder(data)
        proc, port = start_server(data, "--fault", "status,code=500,path=rtf", "--port", "0")
        self.addCleanup(stop_server, proc)
        conn = http.client.HTTPConnection("127.0.0.1", port, timeout=5)
        for target, status in [("/update/rtf.php?id=3&lang=1", 500),
                               ("/update/update.php?catid=51&update=0", 200)]:
            conn.request("GET", target)
            response = conn.getresponse()
            response.read()
            self.assertEqual(response.status, status)
        conn.close()

    def test_port_file_and_ways_to_stop(self):
        data = tempfile.mkdtemp()
        self.addCleanup(shutil.rmtree, data)
        port_file = os.path.join(data, "port")
        proc, port = start_server(data, "--port-file", port_file)
        self.addCleanup(stop_server, proc)
        with open(port_file) as f:
            self.assertEqual(f.read(), "%d\n" % port)
        conn = http.client.HTTPConnection("127.0.0.1", port, timeout=5)
        conn.request("GET", "/control/stop")
        self.assertEqual(conn.getresponse().read(), b"ok\n")
        self.assertEqual(proc.wait(10), 0)

        idle, _ = start_server(data, "--idle-exit", "0.5")
        self.addCleanup(stop_server, idle)
        self.assertEqual(idle.wait(10), 0)

    def test_bad_arguments_are_refused(self):
        busy = socket.socket()
        busy.bind(("127.0.0.1", 0))
        busy.listen()
        self.addCleanup(busy.close)
        for args in [["--data", "/nonexistent"], ["--data", HERE, "--fault", "status,404"],
                     ["--data", HERE, "--port", str(busy.getsockname()[1])]]:
            with self.subTest(args=args):
                result = subprocess.run([sys.executable, SERVER, *args], capture_output=True, timeout=10)
                self.assertEqual(result.returncode, 2)
                self.assertEqual(result.stdout, b"")
                self.assertTrue(result.stderr)


if __name__ == "__main__":
    unittest.main()
