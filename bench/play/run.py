#!/usr/bin/env python3
"""Play benchmark: how the game window plays a real game, beside the browsers a player would
use instead and the floor program (GTK 3 + WebKitGTK 4.1, one window, one view) in its ways
of drawing. The game is the p2 physics package from the npm registry, fetched into a cache
folder outside the tree; its demos are the game page, served on loopback. Every program runs
in a network namespace of its own, maximised on a 1600x1000 Xvfb, in interleaved rounds; it
prints medians and ratios to the better browser.

See README.md beside this file."""

import argparse
import ctypes
import http.server
import json
import os
import shutil
import signal
import statistics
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
import game as package  # noqa: E402

SCENES = {"asteroids": "examples/canvas/asteroids.html", "car": "demos/car.html", "ragdoll": "demos/ragdoll.html"}
# Scenes the package draws with WebGL where it is offered (the Pixi renderer it bundles),
# with its 2D renderer where not.
WEBGL_SCENES = {"car", "ragdoll"}
SCREEN = "1600x1000"
PAGES = HERE / "pages"
PROBE = (PAGES / "probe.js").read_bytes()
BROWSERS = ("chromium", "firefox")
CLONE_NEWNET = 0x40000000
# The browsers' windows are maximised by the window manager as they map; the client's game
# window and the floor maximise themselves.
OPENBOX_CONFIG = """<?xml version="1.0" encoding="UTF-8"?>
<openbox_config xmlns="http://openbox.org/3.4/rc">
  <applications>
    <application class="Chromium" type="normal"><maximized>yes</maximized></application>
    <application class="chromium" type="normal"><maximized>yes</maximized></application>
    <application class="firefox-esr" type="normal"><maximized>yes</maximized></application>
    <application class="Firefox-esr" type="normal"><maximized>yes</maximized></application>
  </applications>
</openbox_config>
"""
# A fresh profile with no first-run pages, no updates and no background requests (the
# namespace would stop them anyway; here they cost nothing either).
FIREFOX_PREFERENCES = {
    "app.normandy.enabled": False, "app.update.auto": False, "app.update.enabled": False,
    "app.update.checkInstallTime": False, "browser.aboutwelcome.enabled": False,
    "browser.discovery.enabled": False, "browser.newtabpage.enabled": False,
    "browser.ping-centre.telemetry": False, "browser.region.update.enabled": False,
    "browser.safebrowsing.downloads.enabled": False, "browser.safebrowsing.malware.enabled": False,
    "browser.safebrowsing.phishing.enabled": False, "browser.safebrowsing.update.enabled": False,
    "browser.search.update": False, "browser.sessionstore.resume_from_crash": False,
    "browser.shell.checkDefaultBrowser": False, "browser.startup.homepage_override.mstone": "ignore",
    "browser.startup.page": 0, "browser.tabs.warnOnClose": False, "browser.warnOnQuit": False,
    "datareporting.healthreport.uploadEnabled": False, "datareporting.policy.dataSubmissionEnabled": False,
    "datareporting.policy.firstRunURL": "", "extensions.getAddons.cache.enabled": False,
    "extensions.update.enabled": False, "media.gmp-manager.updateEnabled": False,
    "network.captive-portal-service.enabled": False, "network.connectivity-service.enabled": False,
    "services.settings.poll_interval": 86400000, "startup.homepage_welcome_url": "",
    "startup.homepage_welcome_url.additional": "", "toolkit.telemetry.enabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False, "toolkit.telemetry.unified": False,
    "trailhead.firstrun.didSeeAboutWelcome": True,
}
CHROMIUM_FLAGS = [
    "--no-sandbox",  # as root it starts only so; the client's web process keeps its sandbox
    "--no-first-run", "--no-default-browser-check", "--disable-background-networking",
    "--disable-component-update", "--disable-sync", "--disable-default-apps", "--disable-breakpad",
    "--disable-client-side-phishing-detection", "--password-store=basic", "--start-maximized",
]


# --- Network namespaces ---------------------------------------------------------------

class Namespace:
    """A network namespace with only loopback up, held open by a sleeping process. Programs
    start in it through nsenter; the run's server listens in it."""

    def __init__(self):
        self.holder = subprocess.Popen(["unshare", "-n", "--", "sh", "-c", "ip link set lo up && echo up && exec sleep 86400"],
                                       stdout=subprocess.PIPE, text=True)
        if self.holder.stdout.readline().strip() != "up":
            raise startup.RunFailed("no network namespace (needs root, unshare and ip)")
        self.path = f"/proc/{self.holder.pid}/ns/net"

    def command(self, argv):
        return ["nsenter", f"--net={self.path}", "--"] + list(argv)

    def listen(self, make):
        """make() called on this thread inside the namespace: the sockets it opens belong there."""
        libc = ctypes.CDLL(None, use_errno=True)
        inside = os.open(self.path, os.O_RDONLY)
        outside = os.open(f"/proc/thread-self/ns/net", os.O_RDONLY)
        try:
            if libc.setns(inside, CLONE_NEWNET) != 0:
                raise startup.RunFailed(f"cannot enter the network namespace: {os.strerror(ctypes.get_errno())}")
            try:
                return make()
            finally:
                if libc.setns(outside, CLONE_NEWNET) != 0:
                    raise SystemExit("cannot leave the network namespace")
        finally:
            os.close(inside)
            os.close(outside)

    def close(self):
        self.holder.kill()
        self.holder.wait()


# --- Loopback server ------------------------------------------------------------------

class Reports:
    def __init__(self):
        self._stages = {}
        self._changed = threading.Condition()

    def add(self, report):
        with self._changed:
            self._stages[report["stage"]] = (time.monotonic(), report)
            self._changed.notify_all()

    def wait(self, stage, timeout):
        with self._changed:
            if not self._changed.wait_for(lambda: stage in self._stages, timeout):
                raise startup.RunFailed(f"no '{stage}' report from the game page within {timeout:.0f} s")
            return self._stages[stage]


class PlayHandler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        path, _, query = self.path.partition("?")
        if path == "/signin.html":
            self.answer(200, (PAGES / "signin.html").read_bytes(), package.TYPES[".html"])
        elif path == "/game/play.htm":
            # The game entry the client recognises; the scene's page lives under /p2/ as in
            # the package, its scripts beside it.
            scene = dict(urllib.parse.parse_qsl(query)).get("scene", "")
            if scene not in SCENES:
                self.send_error(404)
                return
            self.send_response(302)
            self.send_header("Location", f"/p2/{SCENES[scene]}?{query}")
            self.send_header("Content-Length", "0")
            self.end_headers()
        elif path.startswith("/p2/"):
            self.serve_game_file(path[len("/p2/"):])
        else:
            self.send_error(404)

    def serve_game_file(self, relative):
        # The probe before anything of the page's own, so that it wraps what the game uses.
        found = package.file_answer(self.server.game, urllib.parse.unquote(relative), PROBE)
        if found is None:
            self.send_error(404)
            return
        self.answer(200, *found)

    def do_POST(self):
        if self.path != "/report":
            self.send_error(404)
            return
        length = int(self.headers.get("Content-Length", "0"))
        try:
            report = json.loads(self.rfile.read(length))
            if report.get("run") != self.server.run_id or report.get("stage") not in ("first", "start", "end"):
                raise ValueError("not this run's")
        except ValueError:
            self.send_error(400)
            return
        self.server.reports.add(report)
        self.answer(204, b"", None)

    def answer(self, status, body, content_type):
        self.send_response(status)
        if content_type:
            self.send_header("Content-Type", content_type)
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(body)

    def log_message(self, *args):
        pass


class PlayServer(http.server.ThreadingHTTPServer):
    daemon_threads = True

    def __init__(self, game, run_id):
        super().__init__(("127.0.0.1", 0), PlayHandler)
        self.game = game
        self.run_id = run_id
        self.reports = Reports()

    def handle_error(self, request, client_address):
        # A page torn down mid-answer at the end of a run.
        if not isinstance(sys.exc_info()[1], (BrokenPipeError, ConnectionResetError)):
            super().handle_error(request, client_address)


# --- The programs ---------------------------------------------------------------------

class Program:
    """One way of showing the game page: how it starts, on which scenes, and whether the page
    is told to get no WebGL."""

    def __init__(self, name, label, webgl_scenes_only=False, page_webgl_off=False, env=None, binary=None):
        self.name = name
        self.label = label
        self.webgl_scenes_only = webgl_scenes_only
        self.page_webgl_off = page_webgl_off
        self.env = env or {}  # only this program's
        self.binary = binary  # another build of the client

    def plays(self, scene):
        return scene in WEBGL_SCENES or not self.webgl_scenes_only


PROGRAMS = [
    Program("client", "the game window"),
    Program("client-webgl", "the game window, WebGL forced on", webgl_scenes_only=True, env={"VARNHOLT_WEBGL": "on"}),
    Program("client-nogl", "the game window, WebGL off in the page", webgl_scenes_only=True, page_webgl_off=True),
    Program("floor", "minimal WebKitGTK, GPU path"),
    Program("floor-sw", "minimal WebKitGTK, software drawing"),
    Program("floor-sw-nogl", "minimal WebKitGTK, software drawing, WebGL off", webgl_scenes_only=True),
    Program("chromium", "Chromium"),
    Program("firefox", "Firefox ESR"),
]


def client_variant(option):
    """--variant NAME:KEY=VALUE,...: the client once more, with these variables, or another
    build of it (binary=PATH), measured beside the others: how a try is compared."""
    name, _, settings = option.partition(":")
    env = dict(setting.split("=", 1) for setting in settings.split(",") if "=" in setting)
    binary = env.pop("binary", None)
    return Program(f"client-{name}", f"the game window, {name}", env=env,
                   binary=Path(binary).resolve() if binary else None)


def browser_binary(name):
    return shutil.which({"chromium": "chromium", "firefox": "firefox-esr"}[name])


def program_command(program, binaries, url, run_dir, server_base):
    if program.name.startswith("client"):
        install = run_dir / "install"
        startup.install_client(program.binary or binaries["client"], install, binaries["catalogues"])
        lines = [f"page={url}", "platform=rediruri", "airclient=false", f"home={server_base}/home",
                 f"service={server_base}/service", f"bbs={server_base}/bbs", f"charge={server_base}/charge"]
        (install / "pm_config.ini").write_bytes("".join(line + "\r\n" for line in lines).encode())
        return [str(install / "orvex-client")]
    if program.name.startswith("floor"):
        flags = {"floor": [], "floor-sw": ["--software"], "floor-sw-nogl": ["--software", "--no-webgl"]}
        return [str(binaries["floor"])] + flags[program.name] + [url]
    if program.name == "chromium":
        return [browser_binary("chromium"), f"--user-data-dir={run_dir / 'profile'}"] + CHROMIUM_FLAGS + [url]
    profile = run_dir / "profile"
    profile.mkdir()
    (profile / "user.js").write_text("".join(f"user_pref({json.dumps(key)}, {json.dumps(value)});\n"
                                             for key, value in FIREFOX_PREFERENCES.items()))
    return [browser_binary("firefox"), "--no-remote", "--new-instance", "--profile", str(profile), url]


def program_version(program, binaries):
    if program.name in BROWSERS:
        found = subprocess.run([browser_binary(program.name), "--version"], capture_output=True, text=True)
        return (found.stdout.strip().splitlines() or ["?"])[-1]
    if program.name.startswith("client"):
        return " ".join([str(program.binary or binaries["client"])] + [f"{k}={v}" for k, v in program.env.items()])
    return str(binaries["floor"])


# --- One run --------------------------------------------------------------------------

def tree_cpu(pids):
    """CPU seconds used so far by each process, and their names."""
    used = startup.cpu_seconds(pids)
    return {pid: (startup.process_name(pid), seconds) for pid, seconds in used.items()}


class Bench:
    def __init__(self, args, binaries, game, display):
        self.args = args
        self.binaries = binaries
        self.game = game
        self.display = display
        self.counter = 0
        self.samples = 0
        self.shared_samples = 0

    def run(self, program, scene):
        self.counter += 1
        run_id = f"{program.name}-{scene}-{self.counter}"
        run_dir = Path(tempfile.mkdtemp(prefix=f"orvex-play-{run_id}-"))
        namespace = Namespace()
        server = namespace.listen(lambda: PlayServer(self.game, run_id))
        threading.Thread(target=server.serve_forever, daemon=True).start()
        started = []
        try:
            env = startup.fresh_environment(self.display.name, run_dir)
            env["MOZ_CRASHREPORTER_DISABLE"] = "1"
            env.update(program.env)
            self.display.forget_accessibility_bus()
            bus = startup.start_session_bus(env, namespace.command)
            started.append(bus.pid)
            base = f"http://127.0.0.1:{server.server_port}"
            query = urllib.parse.urlencode({"scene": scene, "run": run_id, "warm": int(self.args.warm_up * 1000),
                                            "span": int(self.args.seconds * 1000),
                                            "webgl": "off" if program.page_webgl_off else "on"})
            command = program_command(program, self.binaries, f"{base}/signin.html?{query}", run_dir, base)
            output_path = run_dir / "output.log"
            with open(output_path, "wb") as output:
                process = subprocess.Popen(namespace.command(command), env=env, cwd=run_dir, stdout=output,
                                           stderr=subprocess.STDOUT, start_new_session=True)
            started.append(process.pid)
            keep = self.display.pids() | {namespace.holder.pid, bus.pid}
            try:
                server.reports.wait("first", self.args.timeout)
                server.reports.wait("start", self.args.warm_up + self.args.timeout)
                before = self.cpu(process.pid, keep)
                profile = self.start_profile(run_id, process.pid, keep)
                if profile:
                    keep.add(profile.pid)  # not the program's
                _, end = server.reports.wait("end", self.args.seconds + self.args.timeout)
                after = self.cpu(process.pid, keep)
                if profile:
                    profile.send_signal(signal.SIGINT)
                    profile.wait()
                if self.args.screenshots:
                    self.args.screenshots.mkdir(parents=True, exist_ok=True)
                    subprocess.run(["import", "-window", "root", str(self.args.screenshots / f"{run_id}.png")],
                                   env=dict(os.environ, DISPLAY=self.display.name), check=False)
            except startup.RunFailed as failure:
                raise startup.RunFailed(f"{failure}; output:\n{startup.tail(output_path)}") from None
            if end.get("hidden"):
                raise startup.RunFailed("the game page was out of sight while it was measured")
            canvas, viewport = end.get("canvas", [0, 0]), end.get("viewport", [0, 0, 1])
            if canvas[0] * canvas[1] < 0.9 * viewport[0] * viewport[1] * viewport[2] ** 2:
                # Asteroids sizes its canvas once, at load: a window that took its size later
                # shows a smaller game, which draws fewer pixels.
                raise startup.RunFailed(f"the game's canvas ({canvas[0]}×{canvas[1]}) is smaller than its page "
                                        f"({viewport[0]}×{viewport[1]}): it was laid out before the window took its size")
            tree = self.tree(process.pid, keep)
            memory = [startup.memory_kib(pid) for pid in tree]
            self.samples += 1
            if startup.other_web_processes(tree):
                self.shared_samples += 1
            used = {}
            for key, (name, seconds) in after.items():
                used[name] = used.get(name, 0.0) + seconds - before.get(key, (name, 0.0))[1]
            frames = int(end["frames"])
            if frames <= 0:
                raise startup.RunFailed("the game drew no frame while it was measured")
            cpu = sum(used.values())
            figures = {"fps": frames * 1000.0 / float(end["ms"]), "cpu": cpu * 100.0 / frames,
                       "pss": sum(pss for pss, _ in memory) / 1024.0,
                       "xserver": used.get("X server", 0.0) * 100.0 / frames,
                       "webgl": any("webgl" in kind for kind in end.get("contexts", [])),
                       "canvas": "×".join(str(side) for side in end.get("canvas", [])),
                       "used": used}
            if self.args.verbose:
                detail = ", ".join(f"{name} {seconds:.2f}" for name, seconds in sorted(used.items(), key=lambda i: -i[1]))
                print(f"{run_id}: {figures['fps']:.1f} frames/s, {figures['cpu']:.2f} CPU s per 100 frames, "
                      f"PSS {figures['pss']:.0f} MiB, canvas {figures['canvas']}, viewport {end.get('viewport')}, "
                      f"contexts {end.get('contexts')}\n  CPU s in {float(end['ms']) / 1000:.1f} s: {detail}", flush=True)
            return figures
        finally:
            startup.end_processes(started, self.display.pids() | {namespace.holder.pid})
            namespace.close()
            server.shutdown()
            server.server_close()
            if self.args.keep:
                print(f"kept {run_dir}")
            else:
                shutil.rmtree(run_dir, ignore_errors=True)

    def start_profile(self, run_id, pid, keep):
        """perf sampling the program's processes and the X server through the measured span."""
        if not self.args.perf:
            return None
        self.args.perf.mkdir(parents=True, exist_ok=True)
        pids = ",".join(str(found) for found in self.tree(pid, keep) + [self.display.xvfb.pid])
        return subprocess.Popen(["perf", "record", "-q", "-e", "cpu-clock", "-F", "997", "-g", "-p", pids,
                                 "-o", str(self.args.perf / f"{run_id}.data")],
                                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def tree(self, pid, keep):
        """The program's processes, and those it left to us (we are their subreaper)."""
        parents = startup.parent_map()
        orphans = [child for child, parent in parents.items() if parent == os.getpid() and child not in keep]
        return [found for found in startup.process_tree([pid] + orphans) if found not in keep]

    def cpu(self, pid, keep):
        used = tree_cpu(self.tree(pid, keep))
        used["X server"] = ("X server", startup.cpu_seconds([self.display.xvfb.pid]).get(self.display.xvfb.pid, 0.0))
        return used


# --- Summary --------------------------------------------------------------------------

FIGURES = [("fps", "frames/s", max, 1), ("cpu", "CPU s per 100 frames", min, 2), ("pss", "PSS MiB", min, 0)]


def summary(results, programs, markdown):
    """One table per scene: each program's medians (with the range), and each median's ratio
    to the better browser's for that figure (the higher frames, the lower CPU and memory)."""
    rows = []
    for scene, by_program in results.items():
        medians = {}
        for program in programs:
            runs = by_program.get(program.name)
            if runs:
                medians[program.name] = {key: statistics.median(run[key] for run in runs) for key, *_ in FIGURES}
                medians[program.name]["xserver"] = statistics.median(run["xserver"] for run in runs)
        best = {}
        for key, _, better, _ in FIGURES:
            browsers = [medians[name][key] for name in BROWSERS if name in medians]
            best[key] = better(browsers) if browsers else None
        rows.append(f"scene {scene} ({SCENES[scene]}), ratios to the better browser:")
        if markdown:
            rows += ["", "| program | frames/s | ratio | CPU s per 100 frames (X server) | ratio | PSS MiB | ratio | "
                         "WebGL | canvas |", "|---|---|---|---|---|---|---|---|---|"]
        else:
            rows.append(f"{'program':48} {'frames/s':>9} {'ratio':>6} {'CPU/100':>8} {'(X)':>6} {'ratio':>6} "
                        f"{'PSS MiB':>8} {'ratio':>6}  WebGL  canvas")
        for program in programs:
            if not program.plays(scene) or program.name not in by_program:
                continue
            runs = by_program[program.name]
            if not runs:
                rows.append(f"| {program.label} | no runs |" if markdown else f"{program.label:48} no runs")
                continue
            cells = []
            for key, _, _, precision in FIGURES:
                found = [run[key] for run in runs]
                median = medians[program.name][key]
                ratio = f"{median / best[key]:.2f}" if best[key] else "-"
                cells.append((f"{median:.{precision}f}", f"{min(found):.{precision}f}–{max(found):.{precision}f}", ratio))
            webgl = "/".join(sorted({"yes" if run["webgl"] else "no" for run in runs}))
            canvas = "/".join(sorted({run["canvas"] for run in runs}))
            xserver = f"{medians[program.name]['xserver']:.2f}"
            if markdown:
                (fps, fps_range, fps_ratio), (cpu, cpu_range, cpu_ratio), (pss, pss_range, pss_ratio) = cells
                rows.append(f"| {program.label} | {fps} ({fps_range}) | {fps_ratio} | {cpu} ({xserver}) ({cpu_range}) | "
                            f"{cpu_ratio} | {pss} ({pss_range}) | {pss_ratio} | {webgl} | {canvas} |")
            else:
                rows.append(f"{program.label:48} {cells[0][0]:>9} {cells[0][2]:>6} {cells[1][0]:>8} {xserver:>6} "
                            f"{cells[1][2]:>6} {cells[2][0]:>8} {cells[2][2]:>6}  {webgl:5}  {canvas}")
        rows.append("")
    return "\n".join(rows)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("-n", "--rounds", type=int, default=3, help="interleaved rounds")
    parser.add_argument("--scenes", default=",".join(SCENES), help="comma-separated: " + ", ".join(SCENES))
    parser.add_argument("--programs", default=",".join(program.name for program in PROGRAMS),
                        help="comma-separated: " + ", ".join(program.name for program in PROGRAMS))
    parser.add_argument("--variant", action="append", default=[], metavar="NAME:KEY=VALUE,...",
                        help="the client once more with these variables (binary=PATH: another build), after the client")
    parser.add_argument("--warm-up", type=float, default=6.0, help="seconds of play before the measured span")
    parser.add_argument("--seconds", type=float, default=12.0, help="seconds measured")
    parser.add_argument("--cache", type=Path,
                        default=package.default_cache(),
                        help="where the game package is kept")
    parser.add_argument("--preset", default="default", help="CMake preset whose client is measured")
    parser.add_argument("--timeout", type=float, default=60.0, help="seconds a run may wait beyond its span")
    parser.add_argument("-v", "--verbose", action="store_true", help="each run and its CPU time per process")
    parser.add_argument("--keep", action="store_true", help="keep each run's folder")
    parser.add_argument("--screenshots", type=Path, help="a folder for a screenshot at the end of each run's span")
    parser.add_argument("--no-shm", action="store_true",
                        help="the X server without shared memory (MIT-SHM) for every program: what it saves")
    parser.add_argument("--perf", type=Path, help="a folder for a perf profile of each run's span (linux-perf)")
    parser.add_argument("--markdown", action="store_true", help="print the tables in Markdown")
    args = parser.parse_args()
    scenes = [scene for scene in args.scenes.split(",") if scene]
    names = [name for name in args.programs.split(",") if name]
    known = {program.name: program for program in PROGRAMS}
    if args.rounds < 1 or not scenes or any(scene not in SCENES for scene in scenes) or \
            not names or any(name not in known for name in names):
        parser.error("see --help for the rounds, scenes and programs")
    if os.geteuid() != 0:
        # The demos load a script from outside; they run only where they cannot reach it.
        parser.error("runs as root only: every program gets a network namespace of its own (unshare -n)")
    programs = []
    variants = [client_variant(option) for option in args.variant]
    if len({program.name for program in PROGRAMS + variants}) != len(PROGRAMS) + len(variants):
        parser.error("a variant's name is taken")
    for program in PROGRAMS[:1] + variants + PROGRAMS[1:]:
        if program.name not in names and program not in variants:
            continue
        if program.name in BROWSERS and browser_binary(program.name) is None:
            debian = {"chromium": "chromium", "firefox": "firefox-esr"}[program.name]
            print(f"{program.label} is not installed (apt-get install {debian}): skipped")
            continue
        programs.append(program)

    game = package.fetch(args.cache)
    binaries = startup.build(args.preset)
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(startup.PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        print("warning: cannot become a subreaper; orphans of a run may survive it", file=sys.stderr)

    config_dir = Path(tempfile.mkdtemp(prefix="orvex-play-openbox-"))
    (config_dir / "rc.xml").write_text(OPENBOX_CONFIG)
    results = {scene: {program.name: [] for program in programs if program.plays(scene)} for scene in scenes}
    failures = 0
    display = startup.Display(None, size=SCREEN, openbox_config=config_dir / "rc.xml",
                              xvfb_args=["-extension", "MIT-SHM"] if args.no_shm else [])
    bench = Bench(args, binaries, game, display)
    try:
        print(f"display {display.name} ({SCREEN}), {os.cpu_count()} cores, load average "
              f"{os.getloadavg()[0]:.2f}; {args.rounds} rounds of {args.warm_up:.0f} s warm-up and "
              f"{args.seconds:.0f} s measured; {package.PACKAGE} in {game}")
        for program in programs:
            print(f"  {program.name}: {program_version(program, binaries)}")
        for _ in range(args.rounds):
            for scene in scenes:
                for program in programs:
                    if not program.plays(scene):
                        continue
                    try:
                        results[scene][program.name].append(bench.run(program, scene))
                    except startup.RunFailed as failure:
                        failures += 1
                        print(f"{program.name} on {scene} failed: {failure}", file=sys.stderr)
    finally:
        display.close()
        shutil.rmtree(config_dir, ignore_errors=True)
    print(f"load average now {os.getloadavg()[0]:.2f}")
    print(summary(results, programs, args.markdown))
    if bench.shared_samples:
        print(f"note: {bench.shared_samples} of {bench.samples} memory samples were taken while other programs' web "
              "engine processes ran; they share its libraries, which lowers PSS")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
