#!/bin/sh
# Runs a command in a network namespace of its own with only loopback up, so that a test
# can reach nothing past this machine, not even a name server. The portal the tests talk
# to runs inside the test program, so loopback is all they need.
#
# Creating the namespace needs root (CI runs as root). Elsewhere the command runs with the
# machine's network, and this says so on standard error; the harness's isolation test
# then skips with the same word.
#
# Besides loopback the namespace has a pair of network cards joined only to each other, left
# down and without addresses: they carry hardware addresses, as a real machine's cards do
# (the client reports one), and lead nowhere.
if [ "$(id -u)" = 0 ] && unshare -n -- true 2>/dev/null; then
    exec unshare -n -- sh -c '
        ip link set lo up || exit 1
        ip link add varnholt0 type veth peer name varnholt1 2>/dev/null ||
            echo "run-isolated.sh: no stand-in network card (veth); the client finds no hardware address" >&2
        VARNHOLT_E2E_NETWORK=loopback-only exec "$@"' run-isolated "$@"
fi
echo "run-isolated.sh: no network namespace of its own (needs root and unshare -n); the tests can reach the network" >&2
exec "$@"
