#!/usr/bin/env python3
"""Soak benchmark: how the client's cost grows with the work of a long session. The game
window with the demo's game page takes reloads (刷新), cache clears (清理), web process crashes,
an hour of the page's timers compressed into seconds and a stay in the tray, in an even mix,
on a private X display and a loopback server. It prints the memory of the client's process
tree, its open file descriptors and its threads at the start and every 50 steps, and what a
stay in the tray costs.

See README.md beside this file."""

import argparse
import ctypes
import http.server
import json
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import threading
import time
import urllib.parse
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE.parent / "startup"))
import run as startup  # noqa: E402  (the start-up benchmark's display, processes and build)
sys.path.insert(0, str(HERE.parent / "play"))
import game as real_game  # noqa: E402  (the play benchmark's game from the npm registry)

PORTAL = startup.ROOT / "res" / "demo" / "portal"
GAME_PATH = "/game/play.html"
# With --game: the real game's page in the demo's game page's place, its scripts under /p2/.
REAL_GAME_PAGE = "examples/canvas/asteroids.html"
REAL_GAME_HEAD = b'<base href="/p2/examples/canvas/">'
ISOLATED = startup.ROOT / "tests" / "e2e" / "run-isolated.sh"
# Entered on load: the soak is about the game window, not the sign-in.
SIGNIN_PAGE = b"""<!doctype html><html><head><meta charset="utf-8"><title>Sign in</title></head>
<body><script>addEventListener("load", function () { location.href = "/game/play.html?server_id=S1"; });</script>
</body></html>"""
# Appended to the game page. Told to idle (once, by the runner), it runs an hour of a game
# page's periodic work on a timer as fast as the engine allows: a clock each second, a
# status poll and a call into the client every ten seconds, storage every minute. Told to
# tick (before a stay in the tray), it shows the demo portal's timers page in a corner: a
# game's 100 ms tick and an animation frame counter, which report every tenth tick.
AGENT = b"""<script>
(function () {
  fetch("/soak/mode", { cache: "no-store" }).then(function (answer) { return answer.text(); }).then(function (mode) {
    if (mode === "tick") {
      var frame = document.createElement("iframe");
      frame.src = "/game/timers-play.html";
      frame.style.cssText = "position: fixed; left: 0; bottom: 0; width: 64px; height: 64px; border: 0";
      document.body.appendChild(frame);
      return;
    }
    if (mode !== "idle") return;
    var seconds = 0, started = Date.now(), clock = document.createElement("span");
    (document.querySelector(".facts") || document.body).appendChild(clock);
    // Ten of the hour's seconds a callback: the canvas game's frames keep the page busy, and
    // one second a callback took minutes.
    var timer = setInterval(function () {
      for (var i = 0; i < 10; i++) {
        seconds += 1;
        clock.textContent = Math.floor(seconds / 60) + ":" + String(seconds % 60).padStart(2, "0");
        if (seconds % 10 === 0) {
          fetch("/api/status", { cache: "no-store" }).catch(function () {});
          try { window.external.getAppVersion(); } catch (e) {}
        }
        if (seconds % 60 === 0) localStorage.setItem("varnholt_soak", String(seconds));
      }
      if (seconds >= 3600) {
        clearInterval(timer);
        fetch("/log?idle=done&seconds=" + seconds + "&ms=" + (Date.now() - started), { cache: "no-store" });
      }
    }, 1);
  });
})();
</script>"""
# Put into the real game's page: it reports each load as the demo's game page does, and each
# new press of the thrust key, so that a play knows the game had the keys.
GAME_LOAD_REPORT = b"""<script>
addEventListener("load", function () { fetch("/log?page_version=real-game", { cache: "no-store" }).catch(function () {}); });
addEventListener("keydown", function (event) {
  if (event.keyCode === 38 && !event.repeat) fetch("/log?played=1", { cache: "no-store" }).catch(function () {});
});
</script>"""
TYPES = {".html": "text/html; charset=utf-8", ".css": "text/css", ".svg": "image/svg+xml"}
# The web process's crash reloads are bounded to three a minute: crashes at least this far
# apart never reach the bound.
CRASH_SPACING_S = 21.0
PLURALS = {"reload": "reloads", "clear": "clears", "crash": "crashes", "idle": "idle hours", "tray": "tray stays",
           "play": "plays", "hide": "hides"}
# The real game's keys: thrust and shoot all through a play, turning one way or the other.
PLAY_KEYS = ("Up", "space")
TURN_KEYS = ("Left", "Right")
RELOAD_BUTTON, CLEAR_BUTTON, MINIMISE_BUTTON, CAPTION_Y = 200, 155, 64, 20  # from the window's right edge; y


# --- Loopback server ------------------------------------------------------------------

class Reports:
    """What the pages reported on /log, counted by kind, and the ticking page's reports."""

    def __init__(self):
        self._counts = {}
        self._ticks = []
        self._changed = threading.Condition()

    def add_tick(self, fields):
        with self._changed:
            self._ticks.append({"state": fields.get("timers", ""), "ticks": int(fields.get("ticks", 0)),
                                "frames": int(fields.get("frames", 0)), "at": int(fields.get("at", 0))})
            self._changed.notify_all()

    def ticks(self):
        with self._changed:
            return list(self._ticks)

    def add(self, kind):
        with self._changed:
            self._counts[kind] = self._counts.get(kind, 0) + 1
            self._changed.notify_all()

    def count(self, kind):
        with self._changed:
            return self._counts.get(kind, 0)

    def wait_for(self, kind, count, timeout):
        with self._changed:
            return self._changed.wait_for(lambda: self._counts.get(kind, 0) >= count, timeout)


class SoakHandler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        path, _, query = self.path.partition("?")
        if path == "/log":
            if query.startswith("timers="):
                self.server.reports.add_tick(dict(urllib.parse.parse_qsl(query)))
            for kind in ("page_version", "frame_version", "idle", "played"):
                if query.startswith(kind + "=") or ("&" + kind + "=") in query:
                    self.server.reports.add(kind)
            self.answer(204, b"", None)
        elif path == "/signin.html":
            self.answer(200, SIGNIN_PAGE, TYPES[".html"])
        elif path == "/api/status":
            status = {"signedIn": False, "account": "", "serverId": "S1", "frameOrigin": self.server.frame_origin}
            self.answer(200, json.dumps(status).encode(), "application/json")
        elif path == "/soak/mode":
            self.answer(200, self.server.take_mode().encode(), "text/plain")
        elif self.server.game_root and path == GAME_PATH:
            self.serve_real_game()
        elif self.server.game_root and path.startswith("/p2/"):
            found = real_game.file_answer(self.server.game_root, urllib.parse.unquote(path[len("/p2/"):]), None)
            if found is None:
                self.send_error(404)
                return
            self.answer(200, *found, "max-age=3600")
        else:
            self.serve_file(path)

    def do_POST(self):
        self.answer(204 if self.path.startswith("/log") else 404, b"", None)

    def serve_real_game(self):
        body, content_type = real_game.file_answer(self.server.game_root, REAL_GAME_PAGE, None)
        head = body.lower().find(b"<head>") + len(b"<head>")
        body = body[:head] + REAL_GAME_HEAD + GAME_LOAD_REPORT + body[head:]
        self.answer(200, body.replace(b"</body>", AGENT + b"</body>"), content_type)

    def serve_file(self, path):
        file = (PORTAL / path.lstrip("/")).resolve()
        if PORTAL not in file.parents or not file.is_file():
            self.send_error(404)
            return
        body = file.read_bytes()
        if path == GAME_PATH:
            body = body.replace(b"</body>", AGENT + b"</body>")
        # Cached like the demo portal's files, so that clearing the cache has work to do.
        self.answer(200, body, TYPES.get(file.suffix, "application/octet-stream"), "max-age=3600")

    def answer(self, status, body, content_type, cache="no-store"):
        self.send_response(status)
        if content_type:
            self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", cache)
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


class SoakServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, reports):
        super().__init__(("127.0.0.1", 0), SoakHandler)
        self.reports = reports
        self.game_root = None  # the real game's package, with --game
        self.frame_origin = ""
        self._mode = "play"
        self._lock = threading.Lock()

    def handle_error(self, request, client_address):
        # A page torn down mid-answer (a reload, a killed web process) is part of the work.
        if not isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
            super().handle_error(request, client_address)

    def next_mode(self, mode):
        with self._lock:
            self._mode = mode

    def take_mode(self):
        with self._lock:
            mode, self._mode = self._mode, "play"
            return mode


def start_servers():
    """The portal's origin and a second one for the game page's news frame, as the demo has."""
    reports = Reports()
    servers = [SoakServer(reports), SoakServer(reports)]
    for server in servers:
        threading.Thread(target=server.serve_forever, daemon=True).start()
    servers[0].frame_origin = f"http://127.0.0.1:{servers[1].server_port}"
    return servers, reports


# --- The client and its window --------------------------------------------------------

class Client:
    def __init__(self, binary, catalogues, display, server, folder, verbose):
        self.display = display
        self.folder = folder
        install = folder / "install"
        startup.install_client(binary, install, catalogues)
        base = f"http://127.0.0.1:{server.server_port}"
        lines = [f"page={base}/signin.html", "platform=rediruri", "airclient=false",
                 f"home={base}/home.html", f"service={base}/service.html", f"bbs={base}/bbs.html",
                 f"charge={base}/charge.html"]
        (install / "pm_config.ini").write_bytes("".join(line + "\r\n" for line in lines).encode())
        self.env = startup.fresh_environment(display.name, folder)
        display.forget_accessibility_bus()
        self.bus = startup.start_session_bus(self.env)
        self.output = folder / "client.log"
        with open(self.output, "wb") as output:
            self.process = subprocess.Popen([str(install / "orvex-client")] + (["--verbose"] if verbose else []),
                                            env=self.env, cwd=folder, stdout=output, stderr=subprocess.STDOUT,
                                            start_new_session=True)
        self.window = None

    def tool(self, *argv, timeout=30):
        return subprocess.run(list(argv), env=dict(self.env, LC_ALL="C.UTF-8"), capture_output=True, text=True,
                              timeout=timeout)

    def windows(self, pattern, by="--name"):
        # Mapped ones only. xdotool dies of an X error when a window vanishes while it walks
        # the tree: ask again.
        for _ in range(3):
            result = self.tool("xdotool", "search", "--onlyvisible", by, pattern)
            if result.returncode == 0 or not result.stderr:
                return [int(word) for word in result.stdout.split()]
        return []

    def wait_for_window(self, pattern, timeout=60):
        found = []
        startup.wait_until(lambda: found.extend(self.windows(pattern)) or found, timeout, f"a window '{pattern}'")
        return found[0]

    def wait_for_window_gone(self, window, timeout=30):
        startup.wait_until(lambda: not self.viewable(window), timeout, f"window {window} to go")

    def viewable(self, window):
        state = self.tool("xwininfo", "-id", str(window))
        return state.returncode == 0 and "Map State: IsViewable" in state.stdout

    def move_pointer(self, x, y):
        # "mousemove --sync" waits for the pointer to move, which it never does when it is
        # already there.
        location = dict(line.split("=", 1) for line in self.tool("xdotool", "getmouselocation", "--shell").stdout.split())
        if (location.get("X"), location.get("Y")) != (str(x), str(y)):
            self.tool("xdotool", "mousemove", "--sync", str(x), str(y))

    def double_click_tray_icon(self):
        """The icon the tray embeds (window class varnholt-client) shows the window again."""
        icons = []
        startup.wait_until(lambda: icons.extend(self.windows("^varnholt-client$", "--class")) or icons, 30, "the tray icon")
        geometry = dict(line.split("=", 1) for line in
                        self.tool("xdotool", "getwindowgeometry", "--shell", str(icons[0])).stdout.split())
        self.move_pointer(int(geometry["X"]) + int(geometry["WIDTH"]) // 2, int(geometry["Y"]) + int(geometry["HEIGHT"]) // 2)
        # Well inside the toolkit's double-click time.
        self.tool("xdotool", "click", "--repeat", "2", "--delay", "80", "1")

    def click_caption_button(self, from_right):
        geometry = dict(line.split("=", 1) for line in
                        self.tool("xdotool", "getwindowgeometry", "--shell", str(self.window)).stdout.split())
        self.move_pointer(int(geometry["X"]) + int(geometry["WIDTH"]) - from_right, int(geometry["Y"]) + CAPTION_Y)
        self.tool("xdotool", "click", "1")

    def answer(self, title, keys):
        box = self.wait_for_window(f"^{title}$", 60)
        self.tool("xdotool", "windowactivate", "--sync", str(box))
        self.tool("xdotool", "key", "--clearmodifiers", keys)
        self.wait_for_window_gone(box)

    def web_processes(self):
        return [pid for pid in startup.process_tree([self.process.pid])
                if startup.process_name(pid).startswith("WebKitWebProces")]

    def tail(self):
        return startup.tail(self.output)


class TrayHost:
    """An XEmbed tray (trayer) at the bottom left, below every window, as the end-to-end tests
    have it: the client's session bus has no StatusNotifier host, so its icon goes there."""

    def __init__(self, display):
        env = dict(os.environ, DISPLAY=display.name)
        self.process = subprocess.Popen(
            ["trayer", "-l", "--edge", "bottom", "--align", "left", "--widthtype", "pixel", "--width", "100",
             "--height", "24", "--transparent", "false", "--SetDockType", "false", "--SetPartialStrut", "false",
             "--expand", "false"], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        startup.wait_until(lambda: subprocess.run(["xdotool", "search", "--onlyvisible", "--class", "^trayer$"],
                                                  env=env, capture_output=True).returncode == 0, 60, "trayer's panel")

    def close(self):
        self.process.kill()
        self.process.wait()


# --- What is measured -----------------------------------------------------------------

def status_value(pid, key):
    try:
        for line in Path(f"/proc/{pid}/status").read_text().splitlines():
            if line.startswith(key + ":"):
                return int(line.split()[1])
    except OSError:
        pass
    return 0


def descriptors(pid):
    try:
        return len(os.listdir(f"/proc/{pid}/fd"))
    except OSError:
        return 0


def sample(client):
    tree = startup.process_tree([client.process.pid])
    processes = []
    for pid in tree:
        pss, anonymous = startup.memory_kib(pid)
        processes.append({"name": startup.process_name(pid), "pss": pss / 1024.0, "anonymous": anonymous / 1024.0,
                          "fds": descriptors(pid), "threads": status_value(pid, "Threads")})
    total = {key: sum(process[key] for process in processes) for key in ("pss", "anonymous", "fds", "threads")}
    total["processes"] = len(processes)
    total["shared"] = bool(startup.other_web_processes(tree))
    total["detail"] = processes
    return total


# --- The steps ------------------------------------------------------------------------

def plan(reloads, clears, crashes, idles, trays, plays=0, hides=0):
    """The steps in an even mix: each next step is the kind furthest behind its share."""
    counts = {"reload": reloads, "clear": clears, "crash": crashes, "idle": idles, "tray": trays, "play": plays,
              "hide": hides}
    total = sum(counts.values())
    done = {kind: 0 for kind in counts}
    steps = []
    for index in range(total):
        kind = max(counts, key=lambda k: (counts[k] * (index + 1) / total - done[k], counts[k]))
        done[kind] += 1
        steps.append(kind)
    return steps


class Soak:
    def __init__(self, client, reports, server, args):
        self.client = client
        self.reports = reports
        self.server = server
        self.args = args
        self.last_crash = 0.0
        self.done = {"reload": 0, "clear": 0, "crash": 0, "idle": 0, "tray": 0, "play": 0, "hide": 0}
        self.tray_stays = []

    def wait_for_page(self, count, what):
        if not self.reports.wait_for("page_version", count, self.args.timeout):
            raise startup.RunFailed(f"the game page did not load again after {what}; client output:\n"
                                    f"{self.client.tail()}")

    def reload(self):
        expected = self.reports.count("page_version") + 1
        for _ in range(3):
            self.client.click_caption_button(RELOAD_BUTTON)
            # A click lost on a loaded machine: click again.
            if self.reports.wait_for("page_version", expected, self.args.timeout / 3):
                return
        self.wait_for_page(expected, "刷新")

    def clear(self):
        self.client.click_caption_button(CLEAR_BUTTON)
        self.client.answer("清理提示", "alt+y")
        self.client.answer("orvex-client", "Return")

    def crash(self):
        time.sleep(max(0.0, self.last_crash + CRASH_SPACING_S - time.monotonic()))
        expected = self.reports.count("page_version") + 1
        victims = self.client.web_processes()
        if not victims:
            raise startup.RunFailed("no web process to end")
        for pid in victims:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        self.last_crash = time.monotonic()
        self.wait_for_page(expected, "a web process crash")

    def idle(self):
        expected = self.reports.count("idle") + 1
        self.server.next_mode("idle")
        self.reload()
        if not self.reports.wait_for("idle", expected, self.args.timeout * 5):
            raise startup.RunFailed("the page's idle hour did not end")

    def tray(self):
        """The page ticks; the window goes into the tray for --tray-seconds, during which the
        process tree's CPU time is measured; the icon's double click shows it again."""
        earlier = len(self.reports.ticks())

        def hidden():
            return [r for r in self.reports.ticks()[earlier:] if r["state"] == "hidden"]
        self.server.next_mode("tick")
        self.reload()
        startup.wait_until(lambda: len(self.reports.ticks()) >= earlier + 2, self.args.timeout, "the page's ticks")
        self.client.click_caption_button(MINIMISE_BUTTON)
        self.client.wait_for_window_gone(self.client.window)
        # The window is gone at once; the page learns it a moment later.
        startup.wait_until(hidden, self.args.timeout, "the page out of sight")
        tree = startup.process_tree([self.client.process.pid])
        before, started = startup.cpu_seconds(tree), time.monotonic()
        # The stay itself is what is measured: its length is the point.
        time.sleep(self.args.tray_seconds)
        after, elapsed = startup.cpu_seconds(tree), time.monotonic() - started
        reports = hidden()
        self.client.double_click_tray_icon()
        startup.wait_until(lambda: self.client.viewable(self.client.window), self.args.timeout, "the window back")
        per_process = {}
        for pid, used in after.items():
            name = startup.process_name(pid)
            per_process[name] = per_process.get(name, 0.0) + (used - before.get(pid, used)) / elapsed * 100
        stay = {"seconds": elapsed, "cpu": sum(per_process.values()), "per_process": per_process,
                "ticks_per_second": 1000.0 * (reports[-1]["ticks"] - reports[0]["ticks"]) /
                                    max(1, reports[-1]["at"] - reports[0]["at"]),
                "frames": reports[-1]["frames"] - reports[0]["frames"]}
        self.tray_stays.append(stay)
        detail = ", ".join(f"{name} {share:.2f}" for name, share in sorted(per_process.items(), key=lambda i: -i[1]))
        print(f"       tray: {elapsed:.0f} s hidden, {stay['cpu']:.2f} % of a core ({detail}); the timers page's 100 ms "
              f"timer {stay['ticks_per_second']:.2f} ticks/s, {stay['frames']} animation frames", flush=True)

    def play(self):
        """The player at the keys for --play-seconds: thrust and shoot, turning one way or the
        other, the view given the focus by a click in its middle first."""
        turn = TURN_KEYS[self.done["play"] % 2]
        expected = self.reports.count("played") + 1
        self.client.tool("xdotool", "windowactivate", "--sync", str(self.client.window))
        geometry = dict(line.split("=", 1) for line in
                        self.client.tool("xdotool", "getwindowgeometry", "--shell", str(self.client.window)).stdout.split())
        self.client.move_pointer(int(geometry["X"]) + int(geometry["WIDTH"]) // 2,
                                 int(geometry["Y"]) + int(geometry["HEIGHT"]) // 2)
        self.client.tool("xdotool", "click", "1")
        self.client.tool("xdotool", "keydown", *PLAY_KEYS, turn)
        try:
            time.sleep(self.args.play_seconds)
        finally:
            self.client.tool("xdotool", "keyup", *PLAY_KEYS, turn)
        if not self.reports.wait_for("played", expected, self.args.timeout):
            raise startup.RunFailed(f"the game did not get the keys; client output:\n{self.client.tail()}")

    def hide(self):
        """Into the tray for --hide-seconds and back by the icon's double click."""
        self.client.click_caption_button(MINIMISE_BUTTON)
        self.client.wait_for_window_gone(self.client.window)
        time.sleep(self.args.hide_seconds)
        self.client.double_click_tray_icon()
        startup.wait_until(lambda: self.client.viewable(self.client.window), self.args.timeout, "the window back")

    def step(self, kind):
        getattr(self, kind)()
        self.done[kind] += 1


def show(step, started, figures, verbose, done):
    what = ", ".join(f"{count} {PLURALS[kind] if count != 1 else kind}" for kind, count in done.items())
    print(f"{step:5d}  {time.monotonic() - started:7.1f} s  {figures['pss']:8.1f}  {figures['anonymous']:8.1f}  "
          f"{figures['fds']:5d}  {figures['threads']:7d}  {figures['processes']:9d}  {what}", flush=True)
    if verbose:
        for process in sorted(figures["detail"], key=lambda p: p["name"]):
            print(f"{'':8}{process['name']:16} PSS {process['pss']:7.1f}  anonymous {process['anonymous']:7.1f}  "
                  f"fds {process['fds']:4d}  threads {process['threads']:3d}")


def growth(first, last):
    def percent(key):
        return 100.0 * (last[key] - first[key]) / first[key] if first[key] else 0.0
    return (f"PSS {percent('pss'):+.1f} %, anonymous {percent('anonymous'):+.1f} %, "
            f"descriptors {last['fds'] - first['fds']:+d}, threads {last['threads'] - first['threads']:+d}")


# The counts of each kind of step: with the demo's game page, and with the real game (an
# hour of play compressed: plays at the keys, hides to the tray and back, reloads).
DEMO_COUNTS = {"reloads": 200, "clears": 50, "crashes": 20, "idle_hours": 1, "tray_stays": 1, "plays": 0, "hides": 0}
GAME_COUNTS = {"reloads": 100, "clears": 0, "crashes": 0, "idle_hours": 0, "tray_stays": 0, "plays": 150, "hides": 50}


def run_isolated(args):
    """With the real game the whole soak runs in a network namespace of its own (the game
    fetched first, outside it): tests/e2e/run-isolated.sh, which needs root."""
    if os.environ.get("VARNHOLT_E2E_NETWORK") == "loopback-only":
        return
    if os.geteuid() != 0:
        raise SystemExit("--game runs as root only: the soak then runs in a network namespace of its own")
    real_game.fetch(args.cache)
    os.execv(str(ISOLATED), [str(ISOLATED), sys.executable, str(Path(__file__).resolve())] + sys.argv[1:])


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--game", action="store_true",
                        help="the real game (p2's Asteroids, from the npm registry) as the game page")
    parser.add_argument("--cache", type=Path, default=real_game.default_cache(), help="where the real game is kept")
    for name in DEMO_COUNTS:
        parser.add_argument("--" + name.replace("_", "-"), type=int,
                            help=f"{DEMO_COUNTS[name]} with the demo's page, {GAME_COUNTS[name]} with --game")
    parser.add_argument("--tray-seconds", type=float, default=60.0, help="how long one stay in the tray lasts")
    parser.add_argument("--play-seconds", type=float, default=5.0, help="how long one play at the keys lasts")
    parser.add_argument("--hide-seconds", type=float, default=2.0, help="how long one hide in the tray lasts")
    parser.add_argument("--every", type=int, default=50, help="steps between two samples")
    parser.add_argument("--settle", type=float, default=1.0, help="seconds between a step and its sample")
    parser.add_argument("--preset", default="default", help="CMake preset whose client is measured")
    parser.add_argument("--timeout", type=float, default=60.0, help="seconds one step may take")
    parser.add_argument("-v", "--verbose", action="store_true", help="each sample per process; the client's --verbose")
    parser.add_argument("--keep", action="store_true", help="keep the run's folder")
    args = parser.parse_args()
    for name, count in (GAME_COUNTS if args.game else DEMO_COUNTS).items():
        if getattr(args, name) is None:
            setattr(args, name, count)
    if args.game:
        run_isolated(args)

    binaries = startup.build(args.preset)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(startup.PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        print("warning: cannot become a subreaper; orphans of the run may survive it", file=sys.stderr)

    steps = plan(args.reloads, args.clears, args.crashes, args.idle_hours, args.tray_stays, args.plays, args.hides)
    display = startup.Display(binaries["map_watch"])
    servers, reports = start_servers()
    if args.game:
        servers[0].game_root = real_game.fetch(args.cache)
    folder = Path(tempfile.mkdtemp(prefix="orvex-soak-"))
    client = None
    tray = None
    soak = None
    samples = {}
    try:
        print(f"display {display.name}, server http://127.0.0.1:{servers[0].server_port}, {os.cpu_count()} cores, "
              f"load average {os.getloadavg()[0]:.2f}; {len(steps)} steps: {args.reloads} reloads, {args.clears} "
              f"cache clears, {args.crashes} web process crashes, {args.idle_hours} idle hours, {args.tray_stays} "
              f"tray stays of {args.tray_seconds:.0f} s, {args.plays} plays of {args.play_seconds:.0f} s, "
              f"{args.hides} hides of {args.hide_seconds:.0f} s; the game page: "
              f"{real_game.PACKAGE + ' ' + REAL_GAME_PAGE if args.game else 'the demo portal' + chr(39) + 's'}")
        if args.tray_stays or args.hides:
            tray = TrayHost(display)
        client = Client(binaries["client"], binaries["catalogues"], display, servers[0], folder, args.verbose)
        # The game window's caption is its page's title.
        client.window = client.wait_for_window("^p2.js Asteroids$" if args.game else "^Varnholt - ", 120)
        soak = Soak(client, reports, servers[0], args)
        soak.wait_for_page(1, "the hand-off")
        print(f"{'step':>5}  {'elapsed':>9}  {'PSS MiB':>8}  {'anon MiB':>8}  {'fds':>5}  {'threads':>7}  "
              f"{'processes':>9}  done")
        started = time.monotonic()
        time.sleep(args.settle)
        samples[0] = sample(client)
        show(0, started, samples[0], args.verbose, soak.done)
        for index, kind in enumerate(steps, start=1):
            soak.step(kind)
            if index % args.every == 0 or index == len(steps):
                time.sleep(args.settle)
                samples[index] = sample(client)
                show(index, started, samples[index], args.verbose, soak.done)
        if client.process.poll() is not None:
            raise startup.RunFailed(f"the client ended; output:\n{client.tail()}")
    except startup.RunFailed as failure:
        print(f"soak failed: {failure}", file=sys.stderr)
        if args.keep:
            # What the screen showed when the step gave up (ImageMagick's import).
            subprocess.run(["import", "-window", "root", str(folder / "failure.png")],
                           env=dict(os.environ, DISPLAY=display.name), check=False)
        return 1
    finally:
        pids = [client.process.pid, client.bus.pid] if client else []
        startup.end_processes(pids, display.pids() | ({tray.process.pid} if tray else set()))
        if tray:
            tray.close()
        for server in servers:
            server.shutdown()
        display.close()
        if args.keep:
            print(f"kept {folder}")
        else:
            shutil.rmtree(folder, ignore_errors=True)
    first = samples.get(args.every, samples[0])
    print(f"load average now {os.getloadavg()[0]:.2f}")
    print(f"growth from step {args.every if args.every in samples else 0} to the end: "
          f"{growth(first, samples[max(samples)])}")
    print(f"growth from the start to the end: {growth(samples[0], samples[max(samples)])}")
    if soak.tray_stays:
        stays = soak.tray_stays
        print(f"in the tray ({len(stays)} of {args.tray_seconds:.0f} s): at most "
              f"{max(s['cpu'] for s in stays):.2f} % of a core, the timers page's 100 ms timer at least "
              f"{min(s['ticks_per_second'] for s in stays):.2f} ticks/s, at most "
              f"{max(s['frames'] for s in stays)} animation frames")
    shared = sum(1 for figures in samples.values() if figures["shared"])
    if shared:
        print(f"note: {shared} of {len(samples)} samples were taken while other programs' web engine processes ran; "
              "they share its libraries, which moves PSS (not anonymous memory)")
    return 0


if __name__ == "__main__":
    sys.exit(main())
