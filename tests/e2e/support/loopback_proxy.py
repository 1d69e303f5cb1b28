#!/usr/bin/env python3
"""A web proxy on 127.0.0.1 for the end-to-end tests, standing in for a player's proxy.

  loopback_proxy.py refuse        answers every tunnel (CONNECT) and request with 502
  loopback_proxy.py refuse-binary the same, with a body no browser shows (a download)
  loopback_proxy.py login U:P     asks for a login (407) until a request carries U:P, then
                                  forwards plain requests to loopback servers only
  loopback_proxy.py relay         forwards plain requests to loopback servers and relays their
                                  answers byte for byte, framing and all (tunnels: 502)

Prints "listening PORT" once it answers, then "request METHOD TARGET authorized=yes|no"
for every request, and ends with its parent's test (killed with the process group).
"""
import base64
import http.client
import socket
import sys
import urllib.parse
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

MODE = sys.argv[1] if len(sys.argv) > 1 else "refuse"
CREDENTIALS = sys.argv[2] if len(sys.argv) > 2 else "player:secret"
LOOPBACK = ("127.0.0.1", "localhost")


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def answer(self, status, body=b"", headers=()):
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Length", str(len(body)))
        self.end_headers()
        self.wfile.write(body)

    def authorized(self):
        expected = "Basic " + base64.b64encode(CREDENTIALS.encode()).decode()
        return self.headers.get("Proxy-Authorization") == expected

    def report(self, authorized):
        print(f"request {self.command} {self.path} authorized={'yes' if authorized else 'no'}", flush=True)

    def do_CONNECT(self):
        authorized = self.authorized()
        self.report(authorized)
        if MODE == "login" and not authorized:
            self.answer(407, b"", [("Proxy-Authenticate", 'Basic realm="loopback"')])
        else:
            self.refuse()

    def refuse(self):
        if MODE == "refuse-binary":
            self.answer(502, b"\0" * 600, [("Content-Type", "application/octet-stream")])
        else:
            self.answer(502, b"")

    def relay(self):
        """The request to its server as it came (but for the proxy's own headers), and the
        answer back as the server sent it, until the server closes."""
        target = urllib.parse.urlsplit(self.path)
        if target.hostname not in LOOPBACK:
            self.answer(403, b"")
            return
        path = target.path + ("?" + target.query if target.query else "")
        head = f"GET {path} HTTP/1.1\r\n"
        for name, value in self.headers.items():
            if not name.lower().startswith("proxy-") and name.lower() != "connection":
                head += f"{name}: {value}\r\n"
        head += "Connection: close\r\n\r\n"
        with socket.create_connection((target.hostname, target.port or 80), timeout=30) as upstream:
            upstream.sendall(head.encode("latin-1"))
            while True:
                data = upstream.recv(65536)
                if not data:
                    break
                self.wfile.write(data)
        self.close_connection = True

    def do_GET(self):
        authorized = self.authorized()
        self.report(authorized)
        if MODE == "relay":
            self.relay()
            return
        if MODE.startswith("refuse"):
            self.refuse()
            return
        if not authorized:
            self.answer(407, b"", [("Proxy-Authenticate", 'Basic realm="loopback"')])
            return
        target = urllib.parse.urlsplit(self.path)
        if target.hostname not in LOOPBACK:
            self.answer(403, b"")
            return
        path = target.path + ("?" + target.query if target.query else "")
        connection = http.client.HTTPConnection(target.hostname, target.port, timeout=30)
        connection.request("GET", path, headers={"User-Agent": self.headers.get("User-Agent", "")})
        response = connection.getresponse()
        body = response.read()
        self.answer(response.status, body, [("Content-Type", response.getheader("Content-Type", "text/html"))])


server = ThreadingHTTPServer(("127.0.0.1", 0), Handler)
server.daemon_threads = True
print(f"listening {server.server_address[1]}", flush=True)
server.serve_forever()
