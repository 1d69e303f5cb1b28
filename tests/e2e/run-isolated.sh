#!/bin/sh
# Runs a command in a network namespace of its own with only loopback up, so that a test
# can reach nothing past this machine, not even a name server. The portal the tests talk
# to runs inside the test program, so loopback is all they need.
#
# Creating the namespace needs root (CI runs as root). Elsewhere the command runs with the
# machine's network, and this says so on standard error; the harness's isolation test
# then skips with the same word.
if [ "$(id -u)" = 0 ] && unshare -n -- true 2>/dev/null; then
    exec unshare -n -- sh -c 'ip link set lo up && VARNHOLT_E2E_NETWORK=loopback-only exec "$@"' run-isolated "$@"
fi
echo "run-isolated.sh: no network namespace of its own (needs root and unshare -n); the tests can reach the network" >&2
exec "$@"
