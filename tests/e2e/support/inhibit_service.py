#!/usr/bin/python3
"""A desktop's service that keeps the screen on, for the end-to-end tests, on the session bus
that DBUS_SESSION_BUS_ADDRESS names: with "portal", the desktop portal's Inhibit
(org.freedesktop.portal.Desktop, /org/freedesktop/portal/desktop, org.freedesktop.portal.Inhibit,
each inhibition a org.freedesktop.portal.Request that Close ends); with "screensaver",
org.freedesktop.ScreenSaver's Inhibit and UnInhibit (at /org/freedesktop/ScreenSaver and
/ScreenSaver). It blanks nothing and keeps one tab-separated line in RECORD per event:

    asked    SENDER  METHOD                       a call came that is answered later (a delay)
    inhibit  SENDER  KEY  SUBJECT  FLAGS  REASON   an inhibition granted; KEY is the portal's
                                                  request handle or the screen saver's cookie,
                                                  SUBJECT the window (portal) or the
                                                  application's name (screen saver)
    release  SENDER  KEY                          the caller ended it
    gone     SENDER  KEY                          the caller left the bus while it held it
    failed   SENDER  KEY                          the service ended it (failing-portal)

With "failing-portal" it is a portal whose backend fails each inhibition after the request
was made, as xdg-desktop-portal reports it: the request's Response signal with 2, and the
request gone.

With a DELAY (seconds), each Inhibit is granted and answered that long after it came, as a
desktop that is slow to answer: the caller may have stopped waiting, or gone on to another
page, by then.

RECORD is made, empty, once the name is owned.

    inhibit_service.py RECORD portal|failing-portal|screensaver [DELAY]

Exit status 3 when another owns the name or the bus goes away."""
import sys

from gi.repository import Gio, GLib

import bus_stand_in

PORTAL = ("org.freedesktop.portal.Desktop", ["/org/freedesktop/portal/desktop"], """<node>
<interface name="org.freedesktop.portal.Inhibit">
  <method name="Inhibit">
    <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="a{sv}" direction="in"/>
    <arg type="o" direction="out"/>
  </method>
  <property name="version" type="u" access="read"/>
</interface>
</node>""")
SCREEN_SAVER = ("org.freedesktop.ScreenSaver", ["/org/freedesktop/ScreenSaver", "/ScreenSaver"], """<node>
<interface name="org.freedesktop.ScreenSaver">
  <method name="Inhibit">
    <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="u" direction="out"/>
  </method>
  <method name="UnInhibit"><arg type="u" direction="in"/></method>
</interface>
</node>""")
REQUEST = Gio.DBusNodeInfo.new_for_xml("""<node>
<interface name="org.freedesktop.portal.Request"><method name="Close"/></interface>
</node>""").interfaces[0]


def field(text):
    return " ".join(str(text).split("\t")).replace("\n", " ")


class Service:
    def __init__(self, record, kind, delay):
        self.record = record
        self.kind = kind
        self.delay = delay
        self.connection = None
        self.held = {}  # key -> (sender, registration id of a portal request or None)
        self.last_cookie = 0
        self.watches = {}

    def write(self, *fields):
        with open(self.record, "a", encoding="utf-8") as out:
            out.write("\t".join(field(f) for f in fields) + "\n")

    def grant(self, sender, key, subject, flags, reason, registration=None):
        self.held[key] = (sender, registration)
        self.write("inhibit", sender, key, subject, flags, reason)
        if sender not in self.watches:
            self.watches[sender] = Gio.bus_watch_name_on_connection(
                self.connection, sender, Gio.BusNameWatcherFlags.NONE, None, self.sender_gone)

    def end(self, key, how):
        sender, registration = self.held.pop(key)
        if registration is not None:
            self.connection.unregister_object(registration)
        self.write(how, sender, key)

    def sender_gone(self, _connection, sender):
        for key in [key for key, (owner, _) in self.held.items() if owner == sender]:
            self.end(key, "gone")
        Gio.bus_unwatch_name(self.watches.pop(sender))

    def call(self, connection, sender, path, interface, method, parameters, invocation):
        if method == "Inhibit" and self.delay > 0:
            self.write("asked", sender, method)
            bus_stand_in.later(self.delay, lambda: self.answer(connection, sender, path, interface, method,
                                                               parameters, invocation))
            return
        self.answer(connection, sender, path, interface, method, parameters, invocation)

    def answer(self, connection, sender, path, interface, method, parameters, invocation):
        if interface == "org.freedesktop.portal.Inhibit" and method == "Inhibit":
            window, flags, options = parameters.unpack()
            token = options.get("handle_token", "t%d" % (len(self.held) + 1))
            handle = "/org/freedesktop/portal/desktop/request/%s/%s" % (sender[1:].replace(".", "_"), token)
            if handle in self.held:
                invocation.return_dbus_error("org.freedesktop.portal.Error.Failed", "the request exists already")
                return
            registration = connection.register_object(handle, REQUEST, self.request_call, None, None)
            self.grant(sender, handle, window, flags, options.get("reason", ""), registration)
            invocation.return_value(GLib.Variant("(o)", (handle,)))
            if self.kind == "failing-portal":
                connection.emit_signal(sender, handle, "org.freedesktop.portal.Request", "Response",
                                       GLib.Variant("(ua{sv})", (2, {})))
                self.end(handle, "failed")
        elif interface == "org.freedesktop.ScreenSaver" and method == "Inhibit":
            application, reason = parameters.unpack()
            self.last_cookie += 1
            self.grant(sender, str(self.last_cookie), application, 0, reason)
            invocation.return_value(GLib.Variant("(u)", (self.last_cookie,)))
        elif interface == "org.freedesktop.ScreenSaver" and method == "UnInhibit":
            (cookie,) = parameters.unpack()
            key = str(cookie)
            if key not in self.held or self.held[key][0] != sender:
                invocation.return_dbus_error("org.freedesktop.ScreenSaver.Error.NoSuchCookie",
                                             "cookie %d is not held by %s" % (cookie, sender))
                return
            self.end(key, "release")
            invocation.return_value(None)
        else:
            invocation.return_dbus_error("org.freedesktop.DBus.Error.UnknownMethod", method)

    def request_call(self, connection, sender, path, interface, method, parameters, invocation):
        if path not in self.held or self.held[path][0] != sender:
            invocation.return_dbus_error("org.freedesktop.DBus.Error.AccessDenied", "not the caller's request")
            return
        self.end(path, "release")
        invocation.return_value(None)

    @staticmethod
    def get_property(connection, sender, path, interface, name):
        return GLib.Variant("u", 3)


def main():
    if len(sys.argv) not in (3, 4) or sys.argv[2] not in ("portal", "failing-portal", "screensaver"):
        print(__doc__, file=sys.stderr)
        return 2
    name, paths, xml = SCREEN_SAVER if sys.argv[2] == "screensaver" else PORTAL
    service = Service(sys.argv[1], sys.argv[2], float(sys.argv[3]) if len(sys.argv) == 4 else 0)
    interface = Gio.DBusNodeInfo.new_for_xml(xml).interfaces[0]

    def register(connection):
        service.connection = connection
        for path in paths:
            connection.register_object(path, interface, service.call, service.get_property, None)

    return bus_stand_in.serve(name, service.record, register)


if __name__ == "__main__":
    sys.exit(main())
