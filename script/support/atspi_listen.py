#!/usr/bin/python3
"""What a screen reader is told by Quorvane Migrator, over AT-SPI.

  atspi_listen.py listen LOG   writes every focus, state, name and
                               description event of the program to LOG, one
                               line each, until stopped
  atspi_listen.py heard LOG    reads such a log back as a screen reader
                               speaks it: each arrival of the focus (name,
                               role, states, description), window changes,
                               and toggles
  atspi_listen.py tree         prints the program's accessible tree

Run it, and the program with QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1, inside one
dbus-run-session (Debian: at-spi2-core, python3-pyatspi). Lines of LOG that
begin with "========" are kept as they are: write them in to mark the steps.
Only the system's Python has pyatspi, hence /usr/bin/python3.
"""
import re
import sys
import time

PROGRAM = "Quorvane Migrator"
EVENTS = [
    "focus:",
    "object:state-changed:focused",
    "object:state-changed:checked",
    "object:state-changed:expanded",
    "object:state-changed:showing",
    "object:property-change:accessible-name",
    "object:property-change:accessible-description",
    "object:announcement",
    "window:activate",
]
SPOKEN_STATES = ("checked", "expandable", "expanded", "read only", "editable")


def describe(accessible):
    import pyatspi
    try:
        states = sorted(pyatspi.stateToString(s) for s in accessible.getState().getStates())
        return "%s name=%r description=%r states=%s" % (
            accessible.getRoleName(), accessible.name, accessible.description, ",".join(states))
    except Exception as error:  # the object went away meanwhile
        return "(gone: %s)" % error


def listen(log):
    import pyatspi
    start = time.monotonic()

    def on_event(event):
        try:
            if event.source.getApplication().name != PROGRAM:
                return
        except Exception:
            return
        data = event.any_data if isinstance(event.any_data, str) else ""
        print("%7.2f %s %s %r :: %s" % (time.monotonic() - start, event.type, event.detail1, data,
                                       describe(event.source)), file=log, flush=True)

    for kind in EVENTS:
        pyatspi.Registry.registerEventListener(on_event, kind)
    pyatspi.Registry.start()


def heard(log):
    line_shape = re.compile(r"\s*([\d.]+) (\S+) (\S+) (.*?) :: (.*)$")
    object_shape = re.compile(r"(.*?) name='(.*?)' description='(.*?)' states=(.*)")
    focused = None
    for line in log:
        line = line.rstrip("\n")
        if line.startswith("========"):
            print(line)
            continue
        match = line_shape.match(line)
        if not match:
            continue
        at, kind, detail, data, source = match.groups()
        accessible = object_shape.match(source)
        if kind in ("focus:", "object:state-changed:focused") and (kind == "focus:" or detail == "1"):
            # One arrival comes as two events, whose states may differ.
            if accessible and accessible.group(1, 2) != focused:
                focused = accessible.group(1, 2)
                role, name, description, states = accessible.groups()
                spoken = [s for s in SPOKEN_STATES if s in states.split(",")]
                print("%7s %r, %s%s%s" % (at, name, role, "".join(", " + s for s in spoken),
                                          ". " + description if description else ""))
        elif kind == "window:activate":
            print("%7s window %s" % (at, data))
        elif kind in ("object:state-changed:checked", "object:state-changed:expanded") and accessible:
            print("%7s %s %s: %s" % (at, accessible.group(2), kind.rsplit(":", 1)[1], detail))
        elif kind == "object:announcement":
            print("%7s announced: %s" % (at, data))


def tree():
    import pyatspi

    def walk(accessible, depth):
        print("  " * depth + describe(accessible))
        for child in accessible:
            if child is not None:
                walk(child, depth + 1)

    for application in pyatspi.Registry.getDesktop(0):
        if application is not None and application.name == PROGRAM:
            walk(application, 0)


if __name__ == "__main__":
    command = sys.argv[1] if len(sys.argv) > 1 else ""
    if command == "listen" and len(sys.argv) == 3:
        listen(open(sys.argv[2], "a", encoding="utf-8"))
    elif command == "heard" and len(sys.argv) == 3:
        heard(open(sys.argv[2], encoding="utf-8"))
    elif command == "tree":
        tree()
    else:
        sys.exit(__doc__)
