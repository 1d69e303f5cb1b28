#!/usr/bin/python3
"""A desktop's notification service for the end-to-end tests, on the session bus that
DBUS_SESSION_BUS_ADDRESS names: it owns org.freedesktop.Notifications, shows nothing, and
keeps each Notify call as one line of RECORD (tab-separated: id, application, summary, body,
actions joined by commas, the desktop-entry hint, the id it replaces, the application's icon,
the image-data hint as WIDTHxHEIGHT/ROWSTRIDE/CHANNELS/BYTES or nothing, and the image-path
hint), and each CloseNotification call as a line "id" of RECORD.closed; RECORD is made, empty,
once the name is owned. It says it can do what GNOME's does (body markup, a picture with the
notification, notifications kept until dismissed). A test acts as the player would through
methods of example.varnholt.TestNotifications on the same object: Invoke(id, action) emits
ActionInvoked(id, action) and, as desktops do, NotificationClosed(id, 2); Dismiss(id) emits
NotificationClosed(id, 2) alone.

With a DELAY (seconds), each Notify is shown and answered that long after it came, as a
desktop slow to answer, and a line "asked" goes to RECORD.asked when it comes.

    notification_service.py RECORD [DELAY]

Exit status 3 when another owns the name or the bus goes away."""
import sys

from gi.repository import Gio, GLib

import bus_stand_in

NAME = "org.freedesktop.Notifications"
PATH = "/org/freedesktop/Notifications"
XML = """<node>
<interface name="org.freedesktop.Notifications">
  <method name="Notify">
    <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
    <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
    <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
  </method>
  <method name="CloseNotification"><arg type="u" direction="in"/></method>
  <method name="GetCapabilities"><arg type="as" direction="out"/></method>
  <method name="GetServerInformation">
    <arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/>
    <arg type="s" direction="out"/>
  </method>
  <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
  <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
</interface>
<interface name="example.varnholt.TestNotifications">
  <method name="Invoke"><arg type="u" direction="in"/><arg type="s" direction="in"/></method>
  <method name="Dismiss"><arg type="u" direction="in"/></method>
</interface>
</node>"""

# Why a notification closed, in the numbers the desktop notification service uses.
CLOSED_BY_USER = 2
CLOSED_BY_CALL = 3


def field(text):
    return " ".join(str(text).split("\t")).replace("\n", " ")


def image_field(hints):
    if "image-data" not in hints:
        return ""
    width, height, rowstride, _alpha, _bits, channels, data = hints["image-data"]
    return "%dx%d/%d/%d/%d" % (width, height, rowstride, channels, len(data))


class Service:
    def __init__(self, record, delay):
        self.record = record
        self.delay = delay
        self.last_id = 0
        self.open_ids = set()
        self.connection = None

    def call(self, connection, sender, path, interface, method, parameters, invocation):
        if method == "Notify" and self.delay > 0:
            with open(self.record + ".asked", "a", encoding="utf-8") as out:
                out.write("asked\n")
            bus_stand_in.later(self.delay, lambda: self.answer(connection, sender, path, interface, method,
                                                               parameters, invocation))
            return
        self.answer(connection, sender, path, interface, method, parameters, invocation)

    def answer(self, connection, sender, path, interface, method, parameters, invocation):
        if method == "Notify":
            application, replaces, icon, summary, body, actions, hints, _timeout = parameters.unpack()
            if replaces in self.open_ids:
                notification_id = replaces
            else:
                self.last_id += 1
                notification_id = self.last_id
            self.open_ids.add(notification_id)
            entry = hints.get("desktop-entry", "")
            with open(self.record, "a", encoding="utf-8") as out:
                out.write("\t".join([str(notification_id), field(application), field(summary), field(body),
                                     field(",".join(actions)), field(entry), str(replaces), field(icon),
                                     image_field(hints), field(hints.get("image-path", ""))]) + "\n")
            invocation.return_value(GLib.Variant("(u)", (notification_id,)))
        elif method == "CloseNotification":
            (notification_id,) = parameters.unpack()
            with open(self.record + ".closed", "a", encoding="utf-8") as out:
                out.write("%d\n" % notification_id)
            self.close(notification_id, CLOSED_BY_CALL)
            invocation.return_value(None)
        elif method == "GetCapabilities":
            invocation.return_value(GLib.Variant("(as)", (["actions", "body", "body-markup", "icon-static", "persistence"],)))
        elif method == "GetServerInformation":
            invocation.return_value(GLib.Variant("(ssss)", ("varnholt-test", "example", "1", "1.2")))
        elif method == "Invoke":
            notification_id, action = parameters.unpack()
            if notification_id not in self.open_ids:
                invocation.return_dbus_error("example.varnholt.TestNotifications.NoSuchNotification",
                                             "no notification %d is open" % notification_id)
                return
            self.emit("ActionInvoked", GLib.Variant("(us)", (notification_id, action)))
            self.close(notification_id, CLOSED_BY_USER)
            invocation.return_value(None)
        elif method == "Dismiss":
            (notification_id,) = parameters.unpack()
            if notification_id not in self.open_ids:
                invocation.return_dbus_error("example.varnholt.TestNotifications.NoSuchNotification",
                                             "no notification %d is open" % notification_id)
                return
            self.close(notification_id, CLOSED_BY_USER)
            invocation.return_value(None)

    def close(self, notification_id, reason):
        if notification_id in self.open_ids:
            self.open_ids.discard(notification_id)
            self.emit("NotificationClosed", GLib.Variant("(uu)", (notification_id, reason)))

    def emit(self, signal, parameters):
        self.connection.emit_signal(None, PATH, NAME, signal, parameters)


def main():
    if len(sys.argv) not in (2, 3):
        print(__doc__, file=sys.stderr)
        return 2
    service = Service(sys.argv[1], float(sys.argv[2]) if len(sys.argv) == 3 else 0)
    node = Gio.DBusNodeInfo.new_for_xml(XML)

    def register(connection):
        service.connection = connection
        for interface in node.interfaces:
            connection.register_object(PATH, interface, service.call, None, None)

    return bus_stand_in.serve(NAME, service.record, register)


if __name__ == "__main__":
    sys.exit(main())
