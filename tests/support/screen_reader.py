#!/usr/bin/python3
"""What the tests put in a screen reader's place on the accessibility bus.

  screen_reader.py listen READY  registers for the events a screen reader
                                 follows and, as Orca does, for every key,
                                 heard before the program may handle it;
                                 writes the file READY once registered, then
                                 listens until stopped
  screen_reader.py state PID     prints, as one JSON object, what the program
                                 of that process shows a screen reader now:
                                 its windows with their states, and the
                                 object that holds the focus

Debian: at-spi2-core and python3-pyatspi (for the system's Python only).
"""
import json
import signal
import sys

EVENTS = [
    "focus:",
    "object:state-changed:focused",
    "object:state-changed:active",
    "object:property-change:accessible-name",
    "object:announcement",
    "window:activate",
    "window:deactivate",
]


def listen(ready):
    import pyatspi

    def on_key(event):
        return False  # heard, and handed on to the program

    def on_event(event):
        pass

    pyatspi.Registry.registerKeystrokeListener(
        on_key, mask=pyatspi.allModifiers(), kind=(pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT),
        synchronous=True, preemptive=True)
    for kind in EVENTS:
        pyatspi.Registry.registerEventListener(on_event, kind)
    signal.signal(signal.SIGTERM, lambda *_: pyatspi.Registry.stop())
    open(ready, "w").close()
    pyatspi.Registry.start()


def state(pid):
    import pyatspi

    def describe(accessible):
        states = accessible.getState()
        return {"role": accessible.getRoleName(), "name": accessible.name,
                "states": sorted(pyatspi.stateToString(s) for s in states.getStates())}

    def focused_in(accessible):
        # Only what is shown can hold the focus: hidden pages are skipped.
        for child in accessible:
            if child is None:
                continue
            states = child.getState()
            if not states.contains(pyatspi.STATE_SHOWING):
                continue
            if states.contains(pyatspi.STATE_FOCUSED):
                return child
            found = focused_in(child)
            if found is not None:
                return found
        return None

    for application in pyatspi.Registry.getDesktop(0):
        if application is None or application.get_process_id() != pid:
            continue
        windows = [window for window in application if window is not None]
        focused = None
        for window in windows:
            if window.getState().contains(pyatspi.STATE_ACTIVE):
                focused = focused_in(window)
        print(json.dumps({"windows": [describe(window) for window in windows],
                          "focused": describe(focused) if focused is not None else None}))
        return
    sys.exit("no application of process %d on the accessibility bus" % pid)


if __name__ == "__main__":
    command = sys.argv[1] if len(sys.argv) > 1 else ""
    if command == "listen" and len(sys.argv) == 3:
        listen(sys.argv[2])
    elif command == "state" and len(sys.argv) == 3:
        state(int(sys.argv[2]))
    else:
        sys.exit(__doc__)
