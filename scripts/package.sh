#!/usr/bin/env bash
# Builds the release .deb in build/package (preset `package`: Release, the hardening flags
# of Debian's builds, dependencies from dpkg-shlibdeps), then checks the package
# (tests/packaging/check-package.sh: hardening, versions, file list, lintian).
#
#   scripts/package.sh            build and check; prints the .deb's path last
#   scripts/package.sh --run      also run the packaged client end to end: the tests
#                                 InstalledPackage.* unpack it into a temporary root,
#                                 start it there and remove it (builds the default preset's
#                                 e2e tests)
set -euo pipefail
cd "$(dirname "$0")/.."

run_installed=0
case "${1:-}" in
  "") ;;
  --run) run_installed=1 ;;
  *) echo "usage: scripts/package.sh [--run]" >&2; exit 2 ;;
esac

scripts/install-deps.sh
jobs=$(nproc 2>/dev/null || echo 2)
cmake --preset package >/dev/null
cmake --build --preset package -j "$jobs"
rm -f build/package/deb/*.deb
cpack --preset package >/dev/null
debs=(build/package/deb/*.deb)
if ((${#debs[@]} != 1)); then
  echo "package.sh: expected one .deb in build/package/deb, found ${#debs[@]}" >&2
  exit 1
fi
deb=$(realpath "${debs[0]}")

tests/packaging/check-package.sh "$deb" tests/packaging/installed-files.txt

if ((run_installed)); then
  cmake --preset default >/dev/null
  cmake --build --preset default -j "$jobs" --target e2e_client_tests
  VARNHOLT_PACKAGE="$deb" build/default/tests/e2e/e2e_client_tests --gtest_filter='InstalledPackage.*'
fi
echo "$deb"
