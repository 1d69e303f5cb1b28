#!/usr/bin/env bash
# Builds the client and runs it against the bundled demo portal, offline, on loopback.
# With a display the player drives it. Without one (a headless box) it runs under Xvfb
# with a window manager, signs in on its own and saves screenshots of the launcher and
# of the game window in demo-run/.
#
#   scripts/run-demo.sh [--built BUILD_DIR] [--output DIR]
#
# --built runs what that build tree holds as it is (no package installed, nothing built);
# --output puts the copy of the client, the logs and the screenshots there, not in demo-run/.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)

build=""
run="$root/demo-run"
while (($#)); do
  case "$1" in
    --built) build="$(cd "${2:?--built needs a build directory}" && pwd)"; shift 2 ;;
    --output) mkdir -p "${2:?--output needs a directory}"; run="$(cd "$2" && pwd)"; shift 2 ;;
    *) echo "usage: $0 [--built BUILD_DIR] [--output DIR]" >&2; exit 2 ;;
  esac
done
if [[ -z "$build" ]]; then
  scripts/install-deps.sh
  cmake --preset default >/dev/null
  cmake --build --preset default -j "$(nproc 2>/dev/null || echo 2)" --target orvex-client varnholt-demo-portal
  build="$root/build/default"
fi

# The client laid out as an installation has it: its texts' catalogues in the share/locale
# beside its folder. Without them it would speak its English ids over the Chinese game.
install="$run/install"
rm -rf "$install" "$run/port"
mkdir -p "$install/bin" "$install/share" "$run/profile"
if [[ ! -d "$build/share/locale" ]]; then
  echo "run-demo: no catalogues in $build/share/locale; build the client first" >&2
  exit 1
fi
cp "$build/src/orvex-client" "$install/bin/"
cp -R "$build/share/locale" "$install/share/"
# And the web processes' sound plugin in its library folder, where the client looks for it
# beside its own folder: without it the demo's sound would play in the engine's roles.
plugin="$(cd "$build" && find . -path ./tests -prune -o -path '*/varnholt/gstreamer-1.0/libvarnholtgamerole.so' -print -quit)"
if [[ -z "$plugin" ]]; then
  echo "run-demo: no sound plugin in $build; build the client first" >&2
  exit 1
fi
mkdir -p "$install/$(dirname "$plugin")"
cp "$build/$plugin" "$install/$plugin"
client_exe="$install/bin/orvex-client"

pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
}
trap cleanup EXIT

# await_file FILE WHAT LOG: waits up to 10 s for a helper to write FILE; a helper that never
# does stops the demo with a sentence, not with an empty address further on.
await_file() {
  for _ in $(seq 100); do [[ -s "$1" ]] && return 0; sleep 0.1; done
  echo "run-demo: $2 did not start within 10 s; see $3" >&2
  exit 1
}

"$build/tools/demo_portal/varnholt-demo-portal" --root res/demo/portal --port 0 --port-file "$run/port" \
  >"$run/portal.log" 2>&1 &
pids+=($!)
await_file "$run/port" "the demo portal" "$run/portal.log"
port=$(cat "$run/port")
base="http://127.0.0.1:$port"
printf '%s\r\n' "page=$base/login.html?game=varnholt" "home=$base/home.html" "bbs=$base/bbs.html" \
  "charge=$base/charge.html" "service=$base/service.html" >"$install/bin/pm_config.ini"
echo "Demo portal on $base"

headless=0
if [[ -z "${DISPLAY:-}" ]]; then
  headless=1
  exec 3>"$run/display"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp >"$run/xvfb.log" 2>&1 &
  pids+=($!)
  await_file "$run/display" "Xvfb" "$run/xvfb.log"
  export DISPLAY=":$(head -n1 "$run/display")"
  openbox >"$run/openbox.log" 2>&1 &
  pids+=($!)
  sleep 1
  echo "No display: running under Xvfb on $DISPLAY"
fi

# A desktop session has a session bus; a bare box gets one of its own for the demo, so that
# the tray and the web engine find what they look for instead of warning about it.
if [[ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]]; then
  exec 4>"$run/bus"
  dbus-daemon --session --nofork --print-address=4 >"$run/bus.log" 2>&1 &
  pids+=($!)
  await_file "$run/bus" "the session bus (dbus-daemon)" "$run/bus.log"
  export DBUS_SESSION_BUS_ADDRESS="$(head -n1 "$run/bus")"
fi

export XDG_DATA_HOME="$run/profile/data" XDG_CACHE_HOME="$run/profile/cache" XDG_CONFIG_HOME="$run/profile/config"
export XDG_STATE_HOME="$run/profile/state"
export NO_AT_BRIDGE=1
"$client_exe" > >(tee "$run/client.log") 2>&1 &
client=$!
pids+=($client)

if ((headless == 0)); then
  wait "$client" || true
  exit 0
fi

# Headless: show the flow as a player would see it.
# Waits of 60 s: a loaded machine takes far longer than the second these take alone.
window_of() {
  for _ in $(seq 300); do
    if id=$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n1) && [[ -n "$id" ]]; then
      echo "$id"
      return 0
    fi
    sleep 0.2
  done
  echo "run-demo: no window named $1 within 60 s; see $run/client.log" >&2
  return 1
}
# portal_saw TEXT WHAT: waits for the portal to log a request holding TEXT (a page it served,
# a report a page sent once it ran).
portal_saw() {
  for _ in $(seq 300); do
    grep -qF "$1" "$run/portal.log" && return 0
    sleep 0.2
  done
  echo "run-demo: $2 within 60 s; see $run/portal.log and $run/client.log" >&2
  return 1
}
# shows_pixel X Y TEST WHAT: waits until the screen's pixel at X,Y passes TEST (an awk test on
# r, g and b): a page is drawn a while after it has loaded.
shows_pixel() {
  for _ in $(seq 300); do
    if import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null |
        sed -n '2s/^[^(]*(\([0-9]*\),\([0-9]*\),\([0-9]*\).*/\1 \2 \3/p' |
        awk '{ r = $1; g = $2; b = $3; found = 1; exit !('"$3"') } END { if (!found) exit 1 }'; then
      return 0
    fi
    sleep 0.2
  done
  echo "run-demo: $4 within 60 s; see $run/client.log" >&2
  return 1
}
launcher=$(window_of '^Varnholt$')
portal_saw "GET /login.html" "the launcher asked for no sign-in page"
eval "$(xdotool getwindowgeometry --shell "$launcher")"
# The gold of the sign-in button (page 46,235): the page is drawn and takes clicks.
shows_pixel $((X + 279 + 46)) $((Y + 266 + 235)) 'r > 170 && g > 120 && b < 130' "the sign-in page was not drawn"
import -window root "$run/launcher.png"
# The account field (page coordinates + view origin), then keys only: the account, Tab, the
# password and Enter to sign in. The web engine queues keys apart from clicks, and a click
# may reach the page before keys typed earlier; keys keep their order.
xdotool mousemove $((X + 279 + 188)) $((Y + 266 + 120)) click 1
xdotool type --delay 30 "player1"
xdotool key Tab
xdotool type --delay 30 "secret"
xdotool key Return
game=$(window_of '风暴要塞')
portal_saw "GET /log?page_version=" "the game page did not run"
eval "$(xdotool getwindowgeometry --shell "$game")"
# The game page's slate header (#1c202d) under the caption: the page is drawn.
shows_pixel $((X + 3 + 700)) $((Y + 39 + 6)) 'r < 40 && g < 44 && b > 35 && b < 57' "the game page was not drawn"
import -window root "$run/game.png"
echo "Screenshots: $run/launcher.png, $run/game.png"
kill "$client" 2>/dev/null || true
