#!/usr/bin/python3
"""Lists the push buttons of one process's windows as assistive technologies see them, or
presses one through its action; or lists the items of its menus, or the texts of its labels.

    accessible_buttons.py PID            one line a button: name<TAB>states<TAB>x y width height
    accessible_buttons.py PID NAME       does the button's first action ("click")
    accessible_buttons.py --menu-items PID   the same lines for the items of its menus on screen
    accessible_buttons.py --labels PID   the same lines for the labels of its message boxes (their text)

A name's backslashes, line breaks and tabs come escaped: a backslash before a backslash, an n
or a t.

Exit status 3 while the process has not registered with the accessibility bus yet, 4 when
the named button is not there."""
import sys

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi  # noqa: E402

# Only these are walked into: a page's own tree is the web engine's, and large. A message box
# is an alert.
CONTAINERS = {
    Atspi.Role.APPLICATION, Atspi.Role.FRAME, Atspi.Role.WINDOW, Atspi.Role.FILLER,
    Atspi.Role.PANEL, Atspi.Role.LAYERED_PANE, Atspi.Role.DIALOG, Atspi.Role.ALERT, Atspi.Role.MENU,
    Atspi.Role.POPUP_MENU,
}
STATES = [("focused", Atspi.StateType.FOCUSED), ("focusable", Atspi.StateType.FOCUSABLE),
          ("showing", Atspi.StateType.SHOWING)]


def application(pid):
    desktop = Atspi.get_desktop(0)
    for index in range(desktop.get_child_count()):
        app = desktop.get_child_at_index(index)
        try:
            if app is not None and app.get_process_id() == pid:
                return app
        except gi.repository.GLib.Error:
            continue
    return None


def nodes(node, role_wanted, in_box=False):
    role = node.get_role()
    if role == role_wanted:
        if role == Atspi.Role.MENU_ITEM and not node.get_state_set().contains(Atspi.StateType.SHOWING):
            return
        if role == Atspi.Role.LABEL and not in_box:
            return
        yield node
        return
    if role not in CONTAINERS:
        return
    for index in range(node.get_child_count()):
        child = node.get_child_at_index(index)
        if child is not None:
            yield from nodes(child, role_wanted, in_box or role == Atspi.Role.ALERT)


KINDS = {"--menu-items": Atspi.Role.MENU_ITEM, "--labels": Atspi.Role.LABEL}


def escaped(name):
    return name.replace("\\", "\\\\").replace("\n", "\\n").replace("\t", "\\t")


def main():
    role = KINDS.get(sys.argv[1], Atspi.Role.PUSH_BUTTON)
    arguments = sys.argv[2:] if sys.argv[1] in KINDS else sys.argv[1:]
    pid = int(arguments[0])
    app = application(pid)
    if app is None:
        return 3
    found = list(nodes(app, role))
    if len(arguments) > 1:
        for button in found:
            if button.get_name() == arguments[1]:
                return 0 if button.get_action_iface().do_action(0) else 1
        return 4
    for button in found:
        states = button.get_state_set()
        names = ",".join(name for name, state in STATES if states.contains(state))
        box = button.get_extents(Atspi.CoordType.SCREEN)
        print(f"{escaped(button.get_name())}\t{names}\t{box.x} {box.y} {box.width} {box.height}")
    return 0


if __name__ == "__main__":
    sys.exit(main())
