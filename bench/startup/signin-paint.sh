#!/usr/bin/env bash
# Time from exec until the demo portal's sign-in page shows in the launcher, taken from
# screenshots (the sign-in button's gold at its place), so it counts what the player sees:
# the web process, its sandbox and the compositor included. Runs CLIENT RUNS times on a
# private display against the demo portal on loopback, each with a fresh home, and prints
# each time and the median. Extra variables for the client go in CLIENT_ENV, e.g.
#   CLIENT_ENV="WEBKIT_DISABLE_COMPOSITING_MODE=1" bench/startup/signin-paint.sh
# Usage: bench/startup/signin-paint.sh [CLIENT] [RUNS]   (defaults: build/default/src/orvex-client, 5)
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
client="${1:-$root/build/default/src/orvex-client}"
runs="${2:-5}"
work="$(mktemp -d)"
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; wait 2>/dev/null || true; rm -rf "$work"; }
trap cleanup EXIT
# fail SENTENCE: stops the benchmark with a reason, rather than timing a client on no display.
fail() { echo "signin-paint: $*" >&2; exit 1; }

"$root/build/default/tools/demo_portal/varnholt-demo-portal" --root "$root/res/demo/portal" --port 0 \
  --port-file "$work/port" >/dev/null 2>&1 &
pids+=($!)
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
# Polling pace of condition waits: the portal's port, the display's number, the window manager.
for _ in $(seq 100); do [[ -s "$work/port" && -s "$work/display" ]] && break; sleep 0.1; done
[[ -s "$work/port" ]] || fail "the demo portal did not start within 10 s (is the tree built? $root/build/default)"
[[ -s "$work/display" ]] || fail "Xvfb did not start within 10 s"
export DISPLAY=":$(head -n1 "$work/display")"
openbox >/dev/null 2>&1 &
pids+=($!)
wm=0
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && wm=1 && break; sleep 0.1; done
((wm)) || fail "openbox did not take the display within 10 s"
mkdir -p "$work/install"
cp "$client" "$work/install/orvex-client"
printf 'page=http://127.0.0.1:%s/login.html?game=varnholt\r\n' "$(cat "$work/port")" >"$work/install/pm_config.ini"

times=()
for run in $(seq "$runs"); do
  home="$work/home-$run"
  mkdir -p "$home"
  start=$(date +%s.%N)
  env HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_CACHE_HOME="$home/.cache" XDG_DATA_HOME="$home/.local/share" \
    XDG_STATE_HOME="$home/.local/state" NO_AT_BRIDGE=1 ${CLIENT_ENV:-} "$work/install/orvex-client" >/dev/null 2>&1 &
  client_pid=$!
  shown=""
  for _ in $(seq 600); do
    if window=$(xdotool search --onlyvisible --name '^Varnholt$' 2>/dev/null | head -n1) && [[ -n "$window" ]]; then
      eval "$(xdotool getwindowgeometry --shell "$window")"
      # The sign-in button's gold, off its text: page point (46, 235) of the view at (279, 266).
      pixel=$(import -window root -crop "1x1+$((X + 325))+$((Y + 501))" txt:- 2>/dev/null | tail -n1)
      if [[ "$pixel" == *"#E2E2BDBD6565"* || "$pixel" == *"#E2BD65"* ]]; then
        shown=$(echo "$(date +%s.%N) - $start" | bc)
        break
      fi
    fi
    sleep 0.1  # screenshot pace; the run's own time is taken when the gold shows
  done
  kill "$client_pid" 2>/dev/null || true
  wait "$client_pid" 2>/dev/null || true
  echo "run $run: ${shown:-not shown in 60 s} s"
  [[ -n "$shown" ]] && times+=("$shown")
done
((${#times[@]} > 0)) || fail "the sign-in page showed in none of the $runs runs"
printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "median %.2f s of %d runs (load %s)\n", (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2), NR, "'"$(cut -d' ' -f1 /proc/loadavg)"'"}'
