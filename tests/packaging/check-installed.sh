#!/usr/bin/env bash
# Checks of an installation made by `cmake --install` (run by CTest, see CMakeLists.txt).
#   check-installed.sh install BUILD_DIR STAGE     install into STAGE (prefix /usr)
#   check-installed.sh files STAGE EXPECTED_LIST   exactly the files of the list, each a
#                                                  regular file of the right size and mode
#   check-installed.sh desktop STAGE APP_ID        desktop-file-validate: no error, no warning;
#                                                  the name and comment in English and Chinese
#   check-installed.sh metainfo STAGE APP_ID       appstreamcli validate --no-net: no error,
#                                                  no warning; the name and summary in English
#                                                  and Chinese
#   check-installed.sh manual STAGE                the manual page formats without a warning
set -euo pipefail

fail() { echo "FAIL: $*" >&2; exit 1; }

# Each pattern matches a line of the file: the catalogues' names were merged in.
expect_lines() {
  local file=$1 pattern
  shift
  for pattern in "$@"; do
    grep -qE "$pattern" "$file" || fail "$(basename "$file") has no line like $pattern"
  done
}

case "$1" in
install)
  build=$2 stage=$3
  rm -rf "$stage"
  DESTDIR="$stage" cmake --install "$build" --prefix /usr >/dev/null
  ;;
files)
  stage=$2 expected=$3
  actual=$(cd "$stage" && find . -mindepth 1 \( -type f -o -type l \) -printf '%P\n' | LC_ALL=C sort)
  wanted=$(grep -v '^#' "$expected" | LC_ALL=C sort)
  if [[ "$actual" != "$wanted" ]]; then
    diff <(echo "$wanted") <(echo "$actual") >&2 || true
    fail "the installed files differ from $expected (< expected, > installed)"
  fi
  # Nothing empty, the executable executable, everything else not, everything readable by all.
  while IFS= read -r file; do
    path="$stage/$file"
    [[ -f "$path" && ! -L "$path" ]] || fail "$file is not a regular file"
    [[ -s "$path" ]] || fail "$file is empty"
    mode=$(stat -c %a "$path")
    case "$file" in
      */bin/*) [[ "$mode" == 755 ]] || fail "$file has mode $mode, not 755" ;;
      *) [[ "$mode" == 644 ]] || fail "$file has mode $mode, not 644" ;;
    esac
  done <<<"$actual"
  # Each icon is a PNG of the size its folder names.
  while IFS= read -r icon; do
    size=${icon#*hicolor/}; size=${size%%/*}
    read -r width height < <(python3 - "$stage/$icon" <<'PY'
import struct, sys
data = open(sys.argv[1], 'rb').read(24)
assert data[:8] == b'\x89PNG\r\n\x1a\n', 'not a PNG'
print(*struct.unpack('>II', data[16:24]))
PY
)
    [[ "${width}x${height}" == "$size" ]] || fail "$icon is ${width}x${height}"
  done < <(grep -E 'hicolor/[0-9]+x[0-9]+/' <<<"$actual")
  ;;
desktop)
  stage=$2 id=$3
  file="$stage/usr/share/applications/$id.desktop"
  output=$(desktop-file-validate "$file" 2>&1) || fail "desktop-file-validate: $output"
  [[ -z "$output" ]] || fail "desktop-file-validate warns: $output"
  expect_lines "$file" '^Name=Varnholt$' '^Name\[zh_CN\]=风暴要塞$' '^Comment=[A-Z]' '^Comment\[zh_CN\]=.'
  ;;
metainfo)
  stage=$2 id=$3
  file="$stage/usr/share/metainfo/$id.metainfo.xml"
  # It fails on errors and on warnings; what it merely notes is explained in
  # docs/install.md ("What the validators say").
  output=$(appstreamcli validate --no-net --no-color "$file" 2>&1) || fail "appstreamcli validate: $output"
  expect_lines "$file" '<name>Varnholt</name>' '<name xml:lang="zh_CN">风暴要塞</name>' '<summary>[A-Z]' \
    '<summary xml:lang="zh_CN">.'
  ;;
manual)
  stage=$2
  page="$stage/usr/share/man/man1/orvex-client.1"
  warnings=$(LC_ALL=C.UTF-8 groff -man -ww -z -Tutf8 "$page" 2>&1) || fail "groff: $warnings"
  [[ -z "$warnings" ]] || fail "the manual page has warnings: $warnings"
  ;;
*)
  fail "unknown check '$1'"
  ;;
esac
