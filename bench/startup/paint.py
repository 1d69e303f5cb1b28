#!/usr/bin/env python3
"""First paint of a page in the floor program: the demo portal's sign-in page against a plain
page, interleaved, on a private X display and a loopback server.

Each page gets a small reporter appended: once the first frame after `load` has been produced
(the second animation frame callback), it posts its times. See README.md beside this file."""

import argparse
import http.server
import json
import os
import statistics
import subprocess
import sys
import tempfile
import threading
import time
from pathlib import Path

import run as bench

PORTAL = bench.ROOT / "res" / "demo" / "portal"
PAGES = {"plain": "/plain.html", "portal": "/login.html"}
PLAIN_PAGE = b"""<!doctype html><html><head><meta charset="utf-8"><title>plain</title></head>
<body><p>Sign in</p></body></html>"""
REPORTER = b"""<script>
addEventListener("load", function () {
  var load = Date.now();
  requestAnimationFrame(function () { requestAnimationFrame(function () {
    var run = new URLSearchParams(location.search).get("run");
    fetch("/report", {method: "POST", body: JSON.stringify({run: run, paint: Date.now(), decided: load, load: load})});
  }); });
});
</script>"""
TYPES = {".html": "text/html; charset=utf-8", ".css": "text/css", ".svg": "image/svg+xml"}


class PortalHandler(bench.PageHandler):
    def do_GET(self):
        path = self.path.split("?", 1)[0]
        if path == PAGES["plain"]:
            body = PLAIN_PAGE
        else:
            file = (PORTAL / path.lstrip("/")).resolve()
            if PORTAL not in file.parents or not file.is_file():
                self.send_error(404)
                return
            body = file.read_bytes()
        content_type = TYPES.get(Path(path).suffix, "application/octet-stream")
        if content_type.startswith("text/html"):
            body = body.replace(b"</body>", REPORTER + b"</body>") if b"</body>" in body else body + REPORTER
        self.send_response(200)
        self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(body)


def run_once(args, floor, display, server, page, counter):
    run_id = f"{page}-{counter}"
    run_dir = Path(tempfile.mkdtemp(prefix=f"orvex-paint-{run_id}-"))
    started = []
    try:
        env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LANG": "C.UTF-8", "DISPLAY": display.name,
               "HOME": str(run_dir)}
        display.forget_accessibility_bus()
        started.append(bench.start_session_bus(env).pid)
        url = f"http://127.0.0.1:{server.server_port}{PAGES[page]}?run={run_id}"
        exec_ms = bench.now_ms()
        process = subprocess.Popen([str(floor), url], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                   start_new_session=True)
        started.append(process.pid)
        report = server.book.wait(run_id, args.timeout)
        return {"load": (report["load"] - exec_ms) / 1000.0, "paint": (report["paint"] - exec_ms) / 1000.0,
                "after load": (report["paint"] - report["load"]) / 1000.0}
    finally:
        bench.end_processes(started, display.pids())
        subprocess.run(["rm", "-rf", str(run_dir)])


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("-n", "--runs", type=int, default=7, help="measured rounds, after one warm-up round")
    parser.add_argument("--preset", default="default", help="CMake preset whose floor program is used")
    parser.add_argument("--timeout", type=float, default=60.0, help="seconds one run may take")
    args = parser.parse_args()
    binaries = bench.build(args.preset)
    display = bench.Display(binaries["map_watch"])
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), PortalHandler)
    server.daemon_threads = True
    server.book = bench.ReportBook()
    threading.Thread(target=server.serve_forever, daemon=True).start()
    results = {page: [] for page in PAGES}
    try:
        print(f"load average {os.getloadavg()[0]:.2f}; 1 warm-up round and {args.runs} measured rounds")
        for round_number in range(args.runs + 1):
            for page in PAGES:
                figures = run_once(args, binaries["floor"], display, server, page, round_number)
                if round_number > 0:
                    results[page].append(figures)
    finally:
        server.shutdown()
        display.close()
    print(f"load average now {os.getloadavg()[0]:.2f}")
    print(f"{'page':8} {'figure':24} {'median':>8} {'min':>8} {'max':>8}")
    for page, runs in results.items():
        for key, title in (("load", "exec -> load event (s)"), ("paint", "exec -> first paint (s)"),
                           ("after load", "load -> first paint (s)")):
            values = [run[key] for run in runs]
            print(f"{page:8} {title:24} {statistics.median(values):8.3f} {min(values):8.3f} {max(values):8.3f}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
