#!/usr/bin/env bash
# Installs the Debian packages the client, its tests and its demo need, when any is missing,
# and generates the locales the end-to-end tests run the client in.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config binutils python3
  libgtk-3-dev libwebkit2gtk-4.1-dev libsoup-3.0-dev libayatana-appindicator3-dev
  libegl-dev libxcb1-dev libwayland-dev
  # The web processes' sound plugin (src/web-process-plugin).
  libgstreamer1.0-dev
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  xvfb xauth xdotool openbox xcompmgr x11-utils trayer imagemagick librsvg2-bin weston
  fonts-wqy-microhei fonts-dejavu-core fonts-urw-base35
  bubblewrap xdg-dbus-proxy
  dbus-daemon libglib2.0-bin at-spi2-core gir1.2-atspi-2.0 python3-gi
  # dbus-launch, as every X11 desktop has it: the end-to-end tests run where GLib could
  # autolaunch a session bus, and show that none of them does (tests/e2e/README.md).
  dbus-x11
  iproute2 util-linux
  desktop-file-utils appstream groff-base dpkg-dev lintian gdb
  gettext locales
  # A sound server of the end-to-end tests' own, and what reads its streams
  # (tests/e2e/SoundStreamTest.cpp).
  pulseaudio pulseaudio-utils
)
# The players' desktops the end-to-end tests stand in for (tests/e2e/ClientLanguageTest.cpp,
# tests/e2e/EngineLanguageTest.cpp).
locales=(en_US.UTF-8 zh_CN.UTF-8 zh_TW.UTF-8)

missing=()
for package in "${packages[@]}"; do
  if ! command -v dpkg-query >/dev/null 2>&1 || ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$package")
  fi
done

sudo_cmd=()
if [[ $(id -u) -ne 0 ]]; then
  sudo_cmd=(sudo)
fi

# Generated through /etc/locale.gen, so that a later locale-gen keeps them.
generate_locales() {
  local wanted=() locale
  for locale in "${locales[@]}"; do
    # locale -a writes "en_US.utf8" for en_US.UTF-8.
    if ! locale -a 2>/dev/null | grep -qix "${locale%%.*}.utf8"; then
      wanted+=("$locale")
    fi
  done
  ((${#wanted[@]} == 0)) && return 0
  if ! command -v locale-gen >/dev/null 2>&1; then
    echo "This machine has no locale-gen; generate these locales with its own tools: ${wanted[*]}" >&2
    return 1
  fi
  echo "Generating locales: ${wanted[*]}"
  for locale in "${wanted[@]}"; do
    if grep -q "^# *${locale} UTF-8" /etc/locale.gen; then
      "${sudo_cmd[@]}" sed -i "s/^# *${locale} UTF-8/${locale} UTF-8/" /etc/locale.gen
    elif ! grep -q "^${locale} UTF-8" /etc/locale.gen; then
      echo "${locale} UTF-8" | "${sudo_cmd[@]}" tee -a /etc/locale.gen >/dev/null
    fi
  done
  "${sudo_cmd[@]}" locale-gen >/dev/null
}

if ((${#missing[@]} == 0)); then
  generate_locales
  exit 0
fi

if ! command -v apt-get >/dev/null 2>&1; then
  echo "This machine has no apt-get, so the missing Debian packages cannot be installed here:" >&2
  echo "  ${missing[*]}" >&2
  echo "Install their equivalents with this system's package manager, then run this again." >&2
  exit 1
fi

echo "Installing: ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update -qq
"${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
generate_locales
