#!/usr/bin/env python3
"""Start-up benchmark: the client against the floor program (GTK 3 + WebKitGTK 4.1, one
window, one view) in its two ways of drawing (the engine's defaults, and software drawing),
interleaved, on two sign-in pages, on a private X display and a loopback server. Every ratio
is taken to the better of the two floors.

See README.md beside this file for the figures and how each is taken."""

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
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent.parent
PAGES = HERE / "pages"
ROUTES = {"/signin.html": "signin.html", "/instant.html": "instant.html", "/game/play.htm": "play.htm"}
# The sign-in pages: a styled form that enters the game once its first frame after `load` is
# drawn, and a page that enters it in its `load` handler, before any frame, so that what is
# left is the programs' own cost apart from the page's drawing.
SIGNIN_PAGES = {"form": "/signin.html", "instant": "/instant.html"}
# The floor with the engine's defaults (the GPU path wherever GL is there, even in software)
# and the floor asked for software drawing; then the client and any variants of it.
FLOORS = ["floor", "floor-sw"]
FIGURES = [
    ("mapped", "1 exec -> first window mapped", "s"),
    ("paint", "2 exec -> sign-in page painted", "s"),
    ("load", "3 exec -> game page loaded", "s"),
    ("pss", "4 PSS of the process tree", "MiB"),
    ("anonymous", "  its anonymous memory", "MiB"),
    ("handoff", "5 entry decided -> game page loaded", "s"),
]
PR_SET_CHILD_SUBREAPER = 36


class RunFailed(Exception):
    pass


def now_ms():
    return time.time() * 1000.0


def wait_until(condition, timeout, what):
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            raise RunFailed(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(0.02)


# --- Loopback server ------------------------------------------------------------------

class ReportBook:
    """The game pages' load reports, by run."""

    def __init__(self):
        self._reports = {}
        self._changed = threading.Condition()

    def add(self, report):
        with self._changed:
            self._reports[report["run"]] = report
            self._changed.notify_all()

    def wait(self, run_id, timeout):
        with self._changed:
            if not self._changed.wait_for(lambda: run_id in self._reports, timeout):
                raise RunFailed(f"no load report from the game page within {timeout:.0f} s")
            return self._reports[run_id]


class PageHandler(http.server.BaseHTTPRequestHandler):
    def do_GET(self):
        name = ROUTES.get(self.path.split("?", 1)[0])
        if name is None:
            self.send_error(404)
            return
        body = (PAGES / name).read_bytes()
        self.send_response(200)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        self.wfile.write(body)

    def do_POST(self):
        if self.path != "/report":
            self.send_error(404)
            return
        length = int(self.headers.get("Content-Length", "0"))
        try:
            report = json.loads(self.rfile.read(length))
            report["run"] = str(report["run"])
            for key in ("paint", "decided", "load"):
                report[key] = float(report[key])
        except (ValueError, KeyError, TypeError):
            self.send_error(400)
            return
        self.server.book.add(report)
        self.send_response(204)
        self.end_headers()

    def log_message(self, *args):
        pass


def start_server():
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), PageHandler)
    server.daemon_threads = True
    server.book = ReportBook()
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


# --- Processes ------------------------------------------------------------------------

def parent_map():
    parents = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            stat = Path(f"/proc/{entry}/stat").read_text()
        except OSError:
            continue
        # The name may hold spaces and parentheses: the fields start after the last ')'.
        parents[int(entry)] = int(stat[stat.rindex(")") + 2:].split()[1])
    return parents


def process_tree(root_pids):
    parents = parent_map()
    tree = [pid for pid in root_pids if pid in parents]
    index = 0
    while index < len(tree):
        tree += [pid for pid, parent in parents.items() if parent == tree[index] and pid not in tree]
        index += 1
    return tree


def memory_kib(pid):
    """(PSS, anonymous) of one process in KiB; zeros for one that is gone."""
    pss = anonymous = 0
    try:
        for line in Path(f"/proc/{pid}/smaps_rollup").read_text().splitlines():
            key, _, value = line.partition(":")
            if key == "Pss":
                pss = int(value.split()[0])
            elif key == "Anonymous":
                anonymous = int(value.split()[0])
    except OSError:
        pass  # gone between listing and reading
    return pss, anonymous


def other_web_processes(tree):
    """Web engine processes outside the run: they share its libraries, so its PSS drops."""
    return [pid for pid in parent_map() if pid not in tree and process_name(pid).startswith("WebKit")]


def process_name(pid):
    try:
        return Path(f"/proc/{pid}/comm").read_text().strip()
    except OSError:
        return "?"


def end_processes(pids, keep):
    """SIGKILL every pid and every orphan left to us (we are their subreaper), but not the
    runner's own long-lived helpers in `keep`."""
    for _ in range(50):
        parents = parent_map()
        mine = [pid for pid, parent in parents.items() if parent == os.getpid() and pid not in keep]
        targets = [pid for pid in process_tree(list(pids) + mine) if pid not in keep]
        if not targets:
            return
        for pid in targets:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        for pid in mine:
            try:
                os.waitpid(pid, 0)
            except ChildProcessError:
                pass
        time.sleep(0.02)
    print("warning: some processes of a run would not end", file=sys.stderr)


def fresh_environment(display, run_dir):
    """A fresh home and XDG folders under run_dir, the display, and the runner's VARNHOLT_*
    variables (only the client reads them)."""
    env = {"PATH": os.environ.get("PATH", "/usr/bin:/bin"), "LANG": "C.UTF-8", "DISPLAY": display,
           "HOME": str(run_dir / "home")}
    for variable, folder in (("XDG_CONFIG_HOME", "config"), ("XDG_DATA_HOME", "data"),
                             ("XDG_CACHE_HOME", "cache"), ("XDG_STATE_HOME", "state"),
                             ("XDG_RUNTIME_DIR", "runtime")):
        env[variable] = str(run_dir / "home" / folder)
        Path(env[variable]).mkdir(parents=True, mode=0o700)
    env.update({key: value for key, value in os.environ.items() if key.startswith("VARNHOLT_")})
    return env


CLOCK_TICKS = os.sysconf("SC_CLK_TCK")


def start_session_bus(env, wrap=lambda command: command):
    """A private session bus for one run, its address put into env; wrap puts the daemon
    where the run's program runs (a network namespace)."""
    bus = subprocess.Popen(wrap(["dbus-daemon", "--session", "--nofork", "--print-address=1"]), env=env,
                           stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True)
    env["DBUS_SESSION_BUS_ADDRESS"] = bus.stdout.readline().strip()
    bus.stdout.close()
    if not env["DBUS_SESSION_BUS_ADDRESS"]:
        bus.kill()
        bus.wait()
        raise RunFailed("dbus-daemon did not start")
    return bus


def cpu_seconds(pids):
    """User and system time each process has used so far; gone ones are left out."""
    used = {}
    for pid in pids:
        try:
            stat = Path(f"/proc/{pid}/stat").read_text()
        except OSError:
            continue
        # The name may hold spaces and parentheses: the fields start after the last ')'.
        fields = stat[stat.rindex(")") + 2:].split()
        used[pid] = (int(fields[11]) + int(fields[12])) / CLOCK_TICKS
    return used


class Display:
    """Xvfb, openbox and the map watcher, shared by every run."""

    def __init__(self, map_watch, size="1920x1080", openbox_config=None, xvfb_args=()):
        read_end, write_end = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", f"{size}x24",
                                      "-nolisten", "tcp", *xvfb_args], pass_fds=[write_end],
                                     stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        with os.fdopen(read_end) as numbers:
            number = numbers.readline().strip()
        if not number:
            raise RunFailed("Xvfb did not start")
        self.name = f":{number}"
        env = dict(os.environ, DISPLAY=self.name)
        self.openbox = subprocess.Popen(["openbox"] + (["--config-file", str(openbox_config)] if openbox_config else []),
                                        env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        wait_until(lambda: subprocess.run(["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=env,
                                          capture_output=True, text=True).stdout.find("window id") >= 0,
                   30, "openbox")
        self.maps = []
        self._lock = threading.Lock()
        self.watch = None
        if map_watch is None:
            return
        self.watch = subprocess.Popen([str(map_watch)], env=env, stdout=subprocess.PIPE, text=True)
        if self.watch.stdout.readline().strip() != "ready":
            raise RunFailed("the map watcher did not start")
        threading.Thread(target=self._read_maps, daemon=True).start()

    def _read_maps(self):
        for line in self.watch.stdout:
            _, window, override_redirect, ms = line.split()
            with self._lock:
                self.maps.append((float(ms), int(window), override_redirect == "1"))

    def maps_after(self, start_ms):
        """Times of the windows mapped since start_ms, override-redirect ones (menus, tooltips)
        left out: a program's window is framed by the window manager."""
        with self._lock:
            return sorted(ms for ms, _, override_redirect in self.maps if ms >= start_ms and not override_redirect)

    def forget_accessibility_bus(self):
        """The accessibility bus of an earlier run leaves its address on the root window; a
        later program would find it dead instead of starting its own, as a fresh session does."""
        subprocess.run(["xprop", "-root", "-remove", "AT_SPI_BUS"], env=dict(os.environ, DISPLAY=self.name),
                       check=True, capture_output=True)

    def pids(self):
        return {process.pid for process in (self.xvfb, self.openbox, self.watch) if process}

    def close(self):
        for process in (self.watch, self.openbox, self.xvfb):
            if process:
                process.kill()
                process.wait()


# --- One run --------------------------------------------------------------------------

class Bench:
    def __init__(self, args, binaries, display, server):
        self.args = args
        self.binaries = binaries
        self.display = display
        self.server = server
        self.counter = 0
        self.samples = 0
        self.shared_samples = 0  # memory samples taken while web engine processes of others ran

    def signin_url(self, page, run_id):
        url = f"http://127.0.0.1:{self.server.server_port}{SIGNIN_PAGES[page]}?run={run_id}"
        if self.args.game_host:
            url += f"&game=http://{self.args.game_host}:{self.server.server_port}"
        return url

    def command(self, program, page, run_dir, run_id):
        if program == "floor":
            return [str(self.binaries["floor"]), self.signin_url(page, run_id)]
        if program == "floor-sw":
            return [str(self.binaries["floor"]), "--software", self.signin_url(page, run_id)]
        install = run_dir / "install"
        install_client(self.binaries["clients"][program], install, self.binaries["catalogues"])
        base = f"http://127.0.0.1:{self.server.server_port}"
        lines = [f"page={self.signin_url(page, run_id)}", "platform=rediruri", "airclient=false",
                 f"home={base}/home", f"service={base}/service", f"bbs={base}/bbs", f"charge={base}/charge"]
        (install / "pm_config.ini").write_bytes("".join(line + "\r\n" for line in lines).encode())
        return [str(install / "orvex-client")] + (["--verbose"] if self.args.verbose else [])

    def environment(self, run_dir):
        return fresh_environment(self.display.name, run_dir)

    def run(self, program, page):
        self.counter += 1
        run_id = f"{program}-{page}-{self.counter}"
        run_dir = Path(tempfile.mkdtemp(prefix=f"orvex-startup-{run_id}-"))
        started = []
        try:
            env = self.environment(run_dir)
            self.display.forget_accessibility_bus()
            started.append(start_session_bus(env).pid)
            command = self.command(program, page, run_dir, run_id)
            output_path = run_dir / "output.log"
            with open(output_path, "wb") as output:
                exec_ms = now_ms()
                process = subprocess.Popen(command, env=env, cwd=run_dir, stdout=output, stderr=subprocess.STDOUT,
                                           start_new_session=True)
            started.append(process.pid)
            try:
                report = self.server.book.wait(run_id, self.args.timeout)
            except RunFailed as failure:
                raise RunFailed(f"{failure}; output:\n{tail(output_path)}") from None
            # The tree's memory one second after the game page's load event.
            time.sleep(max(0.0, (report["load"] + 1000.0 - now_ms()) / 1000.0))
            tree = process_tree([process.pid])
            memory = [memory_kib(pid) for pid in tree]
            self.samples += 1
            if other_web_processes(tree):
                self.shared_samples += 1
            maps = self.display.maps_after(exec_ms)
            if not maps:
                raise RunFailed("no window was mapped")
            # A page that never paints before it leaves reports no paint time.
            paint = (report["paint"] - exec_ms) / 1000.0 if report["paint"] > 0 else None
            figures = {"mapped": (maps[0] - exec_ms) / 1000.0, "paint": paint,
                       "load": (report["load"] - exec_ms) / 1000.0,
                       "pss": sum(pss for pss, _ in memory) / 1024.0,
                       "anonymous": sum(anonymous for _, anonymous in memory) / 1024.0,
                       "handoff": (report["load"] - report["decided"]) / 1000.0}
            if self.args.verbose:
                processes = [(process_name(pid), pss, anonymous) for pid, (pss, anonymous) in zip(tree, memory)]
                self.show_run(run_id, figures, processes, [(ms - exec_ms) / 1000.0 for ms in maps], output_path)
            return figures
        finally:
            end_processes(started, self.display.pids())
            if self.args.keep:
                print(f"kept {run_dir}")
            else:
                shutil.rmtree(run_dir, ignore_errors=True)

    def show_run(self, run_id, figures, processes, maps, output_path):
        values = "  ".join(f"{key}={value:.3f}" for key, value in figures.items() if value is not None)
        names = ", ".join(f"{name} {pss / 1024:.0f}/{anonymous / 1024:.0f}" for name, pss, anonymous in sorted(processes))
        mapped = ", ".join(f"{seconds:.3f}" for seconds in maps)
        print(f"{run_id}: {values}\n  windows mapped at (s): {mapped}\n  processes (PSS/anonymous MiB): {names}")
        for line in output_path.read_text(errors="replace").splitlines():
            if "timeline:" in line:
                print(f"  {line}")


def tail(path, lines=20):
    try:
        return "\n".join(path.read_text(errors="replace").splitlines()[-lines:])
    except OSError:
        return ""


# --- Summary --------------------------------------------------------------------------

def summary(results, markdown):
    """One table per page: each program's median, minimum and maximum of each figure, and each
    median's ratio to the better floor's (the lower median of the two) for that figure."""
    rows = []
    for page, by_program in results.items():
        rows.append(f"page {page} ({SIGNIN_PAGES[page]}), ratios to the better floor (*):")
        clients = [program for program in by_program if program not in FLOORS]
        if markdown:
            rows += ["", "| figure | " + " | ".join(by_program) + " | " +
                     " | ".join(f"{program} ratio" for program in clients) + " |",
                     "|---|" + "---|" * (len(by_program) + len(clients))]
        else:
            rows.append(f"{'figure':40} {'program':8} {'median':>8} {'min':>8} {'max':>8} {'ratio':>6}")
        for key, title, unit in FIGURES:
            values = {program: [run[key] for run in runs if run[key] is not None]
                      for program, runs in by_program.items()}
            if not any(values.values()):
                continue  # a figure this page has not (the instant page's paint)
            medians = {program: statistics.median(found) for program, found in values.items() if found}
            floors = [program for program in FLOORS if program in medians]
            best = min(floors, key=lambda program: medians[program]) if floors else None
            precision = 1 if unit == "MiB" else 3
            if markdown:
                cells = []
                for program in by_program:
                    if program not in medians:
                        cells.append("no runs")
                        continue
                    star = "*" if program == best else ""
                    cells.append(f"{medians[program]:.{precision}f} {unit}{star} "
                                 f"({min(values[program]):.{precision}f}–{max(values[program]):.{precision}f})")
                ratios = [f"{medians[program] / medians[best]:.2f}" if best and program in medians else "-"
                          for program in clients]
                rows.append(f"| {title.strip()} | " + " | ".join(cells + ratios) + " |")
                continue
            for index, program in enumerate(by_program):
                label = f"{title} ({unit})" if index == 0 else ""
                if program not in medians:
                    rows.append(f"{label:40} {program:8} {'no runs':>8}")
                    continue
                ratio = f"{medians[program] / medians[best]:6.2f}" if best else "     -"
                star = "*" if program == best else " "
                found = values[program]
                rows.append(f"{label:40} {program:8} {medians[program]:8.{precision}f} {min(found):8.{precision}f} "
                            f"{max(found):8.{precision}f} {ratio}{star}")
        rows.append("")
    return "\n".join(rows)


def build(preset):
    if not (ROOT / "build" / preset / "CMakeCache.txt").exists() or \
            not (ROOT / "build" / preset / "bench" / "startup").exists():
        subprocess.run(["cmake", "--preset", preset], cwd=ROOT, check=True, stdout=subprocess.DEVNULL)
    subprocess.run(["cmake", "--build", "--preset", preset, "-j", "2", "--target", "orvex-client",
                    "orvex-startup-floor", "orvex-startup-map-watch"], cwd=ROOT, check=True)
    out = ROOT / "build" / preset
    # "client" for the play and soak benchmarks; "clients" gains this one's variants.
    return {"client": out / "src" / "orvex-client", "clients": {"client": out / "src" / "orvex-client"},
            "catalogues": out / "share" / "locale",
            "floor": out / "bench" / "startup" / "orvex-startup-floor",
            "map_watch": out / "bench" / "startup" / "orvex-startup-map-watch"}


def install_client(binary, install, catalogues):
    """The client in a folder of its own, with its texts' catalogues where it looks for them
    (share/locale beside the folder): without them it would speak its English ids, whatever
    the locale, and its caption buttons would take other widths."""
    install.mkdir()
    shutil.copy2(binary, install / "orvex-client")
    (install.parent / "share").mkdir(exist_ok=True)
    (install.parent / "share" / "locale").symlink_to(catalogues, target_is_directory=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("-n", "--runs", type=int, default=7, help="measured rounds, after one warm-up round")
    parser.add_argument("-v", "--verbose", action="store_true",
                        help="print each run, its process tree and the client's timeline lines")
    parser.add_argument("--preset", default="default", help="CMake preset whose client is measured")
    parser.add_argument("--timeout", type=float, default=60.0, help="seconds one run may take")
    parser.add_argument("--keep", action="store_true", help="keep each run's folder")
    parser.add_argument("--pages", default=",".join(SIGNIN_PAGES),
                        help="sign-in pages to measure, comma-separated: " + ", ".join(SIGNIN_PAGES))
    parser.add_argument("--markdown", action="store_true", help="print the tables in Markdown")
    parser.add_argument("--game-host", metavar="NAME",
                        help="enter the game on this host name (it must resolve to 127.0.0.1) rather than on the "
                             "sign-in page's 127.0.0.1, so that the hand-off includes looking the name up")
    parser.add_argument("--variant", action="append", default=[], metavar="NAME=PATH",
                        help="also measure the client executable at PATH as NAME, interleaved with the others "
                             "(a build of another commit or of a change being tried); repeatable")
    args = parser.parse_args()
    if args.runs < 1:
        parser.error("-n must be at least 1")
    pages = [page for page in args.pages.split(",") if page]
    if not pages or any(page not in SIGNIN_PAGES for page in pages):
        parser.error("--pages takes " + ", ".join(SIGNIN_PAGES))

    binaries = build(args.preset)
    for variant in args.variant:
        name, _, path = variant.partition("=")
        if not name or name in FLOORS or name in binaries["clients"] or not Path(path).is_file():
            parser.error(f"--variant {variant}: NAME=PATH, a new name and an executable file")
        binaries["clients"][name] = Path(path).resolve()
    programs = FLOORS + list(binaries["clients"])
    # A terminated runner still unwinds, so the display and the current run are ended too.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    # Programs whose parent dies are handed to us, so every process of a run can be ended.
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        print("warning: cannot become a subreaper; orphans of a run may survive it", file=sys.stderr)

    results = {page: {program: [] for program in programs} for page in pages}
    failures = 0
    display = Display(binaries["map_watch"])
    server = start_server()
    bench = Bench(args, binaries, display, server)
    try:
        print(f"display {display.name}, server http://127.0.0.1:{server.server_port}, "
              f"{os.cpu_count()} cores, load average {os.getloadavg()[0]:.2f}; "
              f"1 warm-up round and {args.runs} measured rounds")
        for round_number in range(args.runs + 1):
            for page in pages:
                for program in programs:
                    try:
                        figures = bench.run(program, page)
                    except RunFailed as failure:
                        failures += 1
                        print(f"{program} run on the {page} page failed: {failure}", file=sys.stderr)
                        continue
                    if round_number > 0:
                        results[page][program].append(figures)
    finally:
        server.shutdown()
        display.close()
    print(f"load average now {os.getloadavg()[0]:.2f}; runs kept: "
          + "; ".join(f"{page}: " + ", ".join(f"{program} {len(runs)}" for program, runs in by_program.items())
                      for page, by_program in results.items()))
    print(summary(results, args.markdown))
    if bench.shared_samples:
        print(f"note: {bench.shared_samples} of {bench.samples} memory samples (warm-up included) were taken while other programs' web engine "
              "processes ran; they share its libraries, which lowers PSS (not anonymous memory)")
    return 1 if failures or any(not runs for by_program in results.values() for runs in by_program.values()) else 0


if __name__ == "__main__":
    sys.exit(main())
