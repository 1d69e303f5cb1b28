#!/bin/sh
# Runs a command in a network namespace of its own with only loopback up, so that a test
# can reach nothing past this machine, not even a name server. The portal the tests talk
# to runs inside the test program, so loopback is all they need.
#
# The X server's socket folder is the run's own as well (a mount namespace with a tmpfs on
# /tmp/.X11-unix). Without it, two runs side by side both find display :0 free (each sees
# only its own abstract sockets) and the second replaces the first's socket file, which is
# all the web engine's sandboxed process can reach: the first run's pages then fail with
# "cannot open display".
#
# Creating the namespaces needs root (CI runs as root). Elsewhere the command runs with the
# machine's network, and this says so on standard error; the harness's isolation test
# then skips with the same word.
#
# Besides loopback the namespace has a pair of network cards joined only to each other, left
# down and without addresses: they carry hardware addresses, as a real machine's cards do
# (the client reports one), and lead nowhere.
if [ "$(id -u)" = 0 ] && unshare -n -m -- true 2>/dev/null; then
    mkdir -p /tmp/.X11-unix && chmod 1777 /tmp/.X11-unix
    exec unshare -n -m -- sh -c '
        ip link set lo up || exit 1
        mount -t tmpfs -o mode=1777,size=1m varnholt-x11 /tmp/.X11-unix || exit 1
        ip link add varnholt0 type veth peer name varnholt1 2>/dev/null ||
            echo "run-isolated.sh: no stand-in network card (veth); the client finds no hardware address" >&2
        VARNHOLT_E2E_NETWORK=loopback-only exec "$@"' run-isolated "$@"
fi
echo "run-isolated.sh: no network namespace of its own (needs root and unshare -n -m); the tests can reach the network" >&2
exec "$@"
