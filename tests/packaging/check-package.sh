#!/usr/bin/env bash
# Checks a built .deb:   check-package.sh PACKAGE.deb INSTALLED_FILES_LIST
# - its files are those of a plain installation (the list), with the manual page
#   compressed and the Debian copyright and changelog added;
# - the package version, the AppStream release and the build number in the executable's
#   version block are one number;
# - the executable is hardened as Debian's builds are (PIE, full RELRO with BIND_NOW, stack
#   protector, fortified calls) and its dependencies came from dpkg-shlibdeps;
# - lintian finds no error (when lintian is installed; its other findings are shown).
set -euo pipefail

fail() { echo "FAIL: $*" >&2; exit 1; }

deb=$(realpath "$1")
list=$(realpath "$2")
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
root="$scratch/root"
dpkg-deb -x "$deb" "$root"

package=$(dpkg-deb -f "$deb" Package)
version=$(dpkg-deb -f "$deb" Version)
app_id=$(basename "$(grep -m1 '^usr/share/applications/.*\.desktop$' "$list")" .desktop)

# The files.
{
  sed -e 's|^\(usr/share/man/.*\)$|\1.gz|' "$list"
  echo "usr/share/doc/$package/changelog.gz"
  echo "usr/share/doc/$package/copyright"
} >"$scratch/expected"
"$here/check-installed.sh" files "$root" "$scratch/expected"
"$here/check-installed.sh" desktop "$root" "$app_id"
"$here/check-installed.sh" metainfo "$root" "$app_id"

# One version number.
executable="$root/usr/bin/orvex-client"
block=$(readelf -p .varnholt.version "$executable" 2>/dev/null) || fail "the packaged executable has no version block"
build_number=$(sed -n 's/.*\\FixedFileInfo\\FileVersion=\([0-9.]*\).*/\1/p' <<<"$block")
release=$(sed -n 's/.*<release version="\([^"]*\)".*/\1/p' "$root/usr/share/metainfo/$app_id.metainfo.xml")
[[ -n "$build_number" && "$version" == "$build_number" && "$version" == "$release" ]] ||
  fail "package version '$version', AppStream release '$release' and version block '$build_number' differ"
grep -q 'StringFileInfo\\080404b0\\FileVersion=' <<<"$block" || fail "the version block lost the text the game page sees"

# Hardening.
header=$(readelf --file-header --wide "$executable")
dynamic=$(readelf --dynamic --wide "$executable")
segments=$(readelf --program-headers --wide "$executable")
symbols=$(readelf --dyn-syms --wide "$executable")
grep -q 'Type:.*DYN' <<<"$header" && grep -q 'FLAGS_1.*PIE' <<<"$dynamic" || fail "not a position-independent executable"
grep -q 'GNU_RELRO' <<<"$segments" || fail "no RELRO segment"
grep -q 'BIND_NOW' <<<"$dynamic" || fail "not linked with -z now"
grep -q '__stack_chk_fail' <<<"$symbols" || fail "no stack protector"
grep -qE '__[a-z_]+_chk(@| )' <<<"$symbols" || fail "no fortified calls (_FORTIFY_SOURCE)"

# Dependencies from the binary.
depends=$(dpkg-deb -f "$deb" Depends)
for library in libc6 libgtk-3-0 libwebkit2gtk-4.1-0; do
  grep -q "$library" <<<"$depends" || fail "Depends lacks $library: $depends"
done

# lintian.
if command -v lintian >/dev/null; then
  lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian reports errors"
else
  echo "lintian is not installed: not run"
fi
echo "OK: $deb ($package $version)"
