#!/usr/bin/env python3
"""Takes the choice page and the form of the real program under Wayland.

Runs under tests/support/weston/weston-run, whose Weston was started with
--debug (for its screenshooter) and the test seat module, the keyboard this
script types on:

  wayland_screenshots.py PROGRAM LANGUAGE APPLICATION OUTPUT-PREFIX [VAR=value...]

It starts PROGRAM in LANGUAGE (a code of the program's language list, such
as "fr") with a settings folder of its own and the extra variables (a dark
theme, say), shoots the choice page into OUTPUT-PREFIX-choose.png, chooses
APPLICATION in the open panel with the keyboard, and shoots the form into
OUTPUT-PREFIX-request.png. Each picture is the window with its decorations,
cut from the screen."""

import glob
import os
import select
import socket
import subprocess
import sys
import tempfile
import time

# Linux input codes of a US keyboard, and the characters that need Shift.
CODES = {c: code for c, code in zip("qwertyuiop", range(16, 26))}
CODES.update({c: code for c, code in zip("asdfghjkl", range(30, 39))})
CODES.update({c: code for c, code in zip("zxcvbnm", range(44, 51))})
CODES.update({c: code for c, code in zip("1234567890", range(2, 12))})
CODES.update({"-": 12, "/": 53, ".": 52, " ": 57})
SHIFTED = {"_": 12, "@": 3}
KEY_ENTER, KEY_SPACE, KEY_LEFTSHIFT = 28, 57, 42
PATIENCE = 30  # seconds; a bound for a hung program


class Seat:
    """The test seat's control socket: keys in, reports of the focus out."""

    def __init__(self, path):
        self.socket = socket.socket(socket.AF_UNIX)
        self.socket.connect(path)
        self.buffer = b""
        self.focus = (None, "")

    def _line(self, seconds):
        """The next line, or None when none came within the seconds."""
        deadline = time.monotonic() + seconds
        while b"\n" not in self.buffer:
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([self.socket], [], [], left)[0]:
                return None
            data = self.socket.recv(4096)
            if not data:
                sys.exit("wayland_screenshots: the compositor went away")
            self.buffer += data
        line, self.buffer = self.buffer.split(b"\n", 1)
        words = line.decode().split(" ", 2)
        if words[0] == "focus":
            self.focus = (int(words[1]), words[2] if len(words) > 2 else "")
        return words[0]

    def command(self, line):
        self.socket.sendall(line.encode() + b"\n")
        while self._line(PATIENCE) not in ("ok", "unknown"):
            pass

    def key(self, code):
        self.command(f"key {code}")

    def type(self, text):
        for character in text:
            if character.isupper() or character in SHIFTED:
                code = SHIFTED.get(character) or CODES[character.lower()]
                self.command(f"press {KEY_LEFTSHIFT}")
                self.key(code)
                self.command(f"release {KEY_LEFTSHIFT}")
            else:
                self.key(CODES[character])

    def wait_for(self, condition, seconds=PATIENCE):
        """Reads reports until condition(pid, title) holds; False when it
        did not within the seconds."""
        deadline = time.monotonic() + seconds
        while not condition(*self.focus):
            left = deadline - time.monotonic()
            if left <= 0:
                return False
            self._line(left)
        return True


def shoot(path):
    """The screen, cut to the window on the plain background."""
    time.sleep(0.8)  # the last frame drawn
    with tempfile.TemporaryDirectory() as folder:
        subprocess.run(["weston-screenshooter"], cwd=folder, check=True, stdout=subprocess.DEVNULL)
        screen = glob.glob(os.path.join(folder, "wayland-screenshot-*.png"))[0]
        subprocess.run(["convert", screen, "-trim", "+repage", path], check=True)


def main():
    program, language, application, prefix, *variables = sys.argv[1:]
    seat = Seat(os.environ["QUORVANE_TEST_SEAT_SOCKET"])
    with tempfile.TemporaryDirectory() as home:
        environment = {k: v for k, v in os.environ.items()
                       if k not in ("DBUS_SESSION_BUS_ADDRESS", "LANGUAGE", "LC_ALL", "LC_MESSAGES")}
        # Qt reads "fr" or "pt_BR" as that language's locale.
        environment.update(LANG=language, LC_ALL=language, HOME=home, XDG_CONFIG_HOME=os.path.join(home, "config"))
        environment.update(variable.split("=", 1) for variable in variables)
        started = subprocess.Popen([program], env=environment, stderr=subprocess.DEVNULL)
        try:
            if not seat.wait_for(lambda pid, title: pid == started.pid):
                sys.exit("wayland_screenshots: the window did not come")
            shoot(prefix + "-choose.png")
            window = seat.focus[1]
            # Space on Choose until the panel has the keyboard: the first
            # may come before the program put its focus there.
            for _ in range(10):
                seat.key(KEY_SPACE)
                if seat.wait_for(lambda pid, title: title != window, 3):
                    break
            time.sleep(1)  # the panel puts its focus on the name field
            seat.type(application)
            seat.key(KEY_ENTER)
            if not seat.wait_for(lambda pid, title: title == window):
                sys.exit("wayland_screenshots: the form did not come")
            shoot(prefix + "-request.png")
        finally:
            started.terminate()
            started.wait()


if __name__ == "__main__":
    main()
