"""What the harness's stand-ins for a desktop's services on the session bus share: owning the
service's name on the bus that DBUS_SESSION_BUS_ADDRESS names, and telling the test so by
making the record file, empty."""
import os
import sys

from gi.repository import Gio, GLib


def later(delay, work):
    """Runs work() DELAY seconds from now, once: a service slow to answer."""
    def run():
        work()
        return GLib.SOURCE_REMOVE
    GLib.timeout_add(int(delay * 1000), run)


def serve(name, record, register):
    """Owns NAME and runs until the test ends it; register(connection) puts the service's
    objects on the bus first. Returns the exit status: 3 when another owns the name or the bus
    goes away."""
    loop = GLib.MainLoop()
    status = [0]

    def name_acquired(_connection, _name):
        with open(record + ".part", "w", encoding="utf-8"):
            pass
        os.rename(record + ".part", record)

    def name_lost(_connection, _name):
        print("lost or never owned " + name, file=sys.stderr)
        status[0] = 3
        loop.quit()

    Gio.bus_own_name(Gio.BusType.SESSION, name, Gio.BusNameOwnerFlags.DO_NOT_QUEUE,
                     lambda connection, _name: register(connection), name_acquired, name_lost)
    loop.run()
    return status[0]
