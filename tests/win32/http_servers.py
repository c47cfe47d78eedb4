#!/usr/bin/env python3
"""Servers on 127.0.0.1 for the HTTP client tests of the win32 suite.

Usage: http_servers.py DIR

Starts an HTTP server with test routes and a tinyproxy with basic
authentication (user "user", password "password"), each on a free port (the
HTTP server also answers proxy requests as a proxy that refuses the right
credentials a given number of times, see Handler.act_as_proxy), then
writes {"http": N, "proxy": N, "closed": N, "control": N} to DIR/ports.json
("closed" is a port nobody listens on). The test connects to "control" and
holds the connection: everything stops when it closes (also when the test
process dies), when nobody connects within a minute, or after 15 minutes.
"""
import base64
import http.server
import json
import os
import shutil
import socket
import subprocess
import sys
import threading
import time
from urllib.parse import parse_qs, urlsplit


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


def pattern(n):
    return bytes((i * 7 + i // 4096) & 0xFF for i in range(n))


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def send_body(self, code, body, headers=()):
        self.send_response(code)
        self.send_header("Content-Length", str(len(body)))
        for name, value in headers:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(body)

    # Proxy requests (absolute targets) that carry the right credentials are
    # still refused with 407 as often as the target's "deny" asks, as a proxy
    # does that wants a fresh authentication; then answered directly.
    proxy_refusals = {}

    def act_as_proxy(self, url):
        query = {k: v[0] for k, v in parse_qs(url.query).items()}
        expected = "Basic " + base64.b64encode(b"user:password").decode()
        authorized = self.headers.get("Proxy-Authorization", "") == expected
        refused = Handler.proxy_refusals.get(self.path, 0)
        if not authorized or refused < int(query.get("deny", "0")):
            if authorized:
                Handler.proxy_refusals[self.path] = refused + 1
            self.send_body(407, b"proxy authentication required",
                           [("Proxy-Authenticate", 'Basic realm="fussy"')])
        else:
            self.send_body(200, b"through the fussy proxy")

    def do_GET(self):
        url = urlsplit(self.path)
        if self.path.startswith("http://"):
            self.act_as_proxy(url)
            return
        query = {k: v[0] for k, v in parse_qs(url.query).items()}
        n = int(query.get("n", "0"))
        route = url.path
        if route == "/bytes":
            self.send_body(200, pattern(n))
        elif route == "/status":
            self.send_body(int(query["code"]), b"status page")
        elif route == "/echo":
            # The request line and headers as the server saw them.
            self.send_body(200, (self.requestline + "\r\n" + str(self.headers)).encode())
        elif route == "/chunked":
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            body = pattern(n)
            for i in range(0, len(body), 1000):
                piece = body[i:i + 1000]
                self.wfile.write(b"%x\r\n%s\r\n" % (len(piece), piece))
            self.wfile.write(b"0\r\n\r\n")
        elif route in ("/cut", "/stall"):
            # Announces n bytes and sends half of them; /cut then closes,
            # /stall first sends nothing for s seconds.
            self.send_response(200)
            self.send_header("Content-Length", str(n))
            self.end_headers()
            self.wfile.write(pattern(n // 2))
            self.wfile.flush()
            if route == "/stall":
                time.sleep(float(query.get("s", "60")))
            self.close_connection = True
        elif route == "/drop":
            # Reads the request and closes the connection without an answer.
            self.close_connection = True
        else:
            self.send_body(404, b"no such route")


def start_proxy(folder, port):
    config = os.path.join(folder, "tinyproxy.conf")
    with open(config, "w") as f:
        f.write("Port %d\nListen 127.0.0.1\nTimeout 30\nMaxClients 20\nAllow 127.0.0.1\n"
                "BasicAuth user password\nLogLevel Critical\n" % port)
    proxy = subprocess.Popen([shutil.which("tinyproxy") or "/usr/bin/tinyproxy", "-d", "-c", config],
                             stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(100):
        try:
            socket.create_connection(("127.0.0.1", port), timeout=0.2).close()
            return proxy
        except OSError:
            time.sleep(0.05)
    proxy.kill()
    raise SystemExit("tinyproxy did not start")


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
    server.daemon_threads = True
    proxy_port = free_port()
    proxy = start_proxy(folder, proxy_port)

    control = socket.socket()
    control.bind(("127.0.0.1", 0))
    control.listen(1)

    def watch():
        try:
            control.settimeout(60)
            connection, _ = control.accept()
            connection.settimeout(900)
            while connection.recv(1):
                pass
        except OSError:
            pass
        server.shutdown()

    threading.Thread(target=watch, daemon=True).start()
    ports = {"http": server.server_address[1], "proxy": proxy_port, "closed": free_port(),
             "control": control.getsockname()[1]}
    with open(os.path.join(folder, "ports.tmp"), "w") as f:
        json.dump(ports, f)
    os.replace(os.path.join(folder, "ports.tmp"), os.path.join(folder, "ports.json"))
    try:
        server.serve_forever()
    finally:
        proxy.terminate()
        proxy.wait()
        shutil.rmtree(folder, ignore_errors=True)


if __name__ == "__main__":
    main()
