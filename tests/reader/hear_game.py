#!/usr/bin/env python3
# SPDX-License-Identifier: GPL-3.0-or-later
# Copyright (C) 2026 The VEZEZude developers
"""Listens to the pupils' main window as a screen reader does, over AT-SPI.

Run as  hear_game.py READER_GAME  where READER_GAME is the program that plays
a game one step per line (tests/reader/reader_game.cpp). The script starts a
D-Bus session bus of its own (with the accessibility bus it activates) and an
X server of its own, registers for the events a reader follows, and checks,
for a question, a right answer, a wrong answer and the game's end, the text a
reader is given. Every wait is bounded; a failure says what was awaited and
what was heard instead.
"""
import os
import re
import select
import shutil
import subprocess
import sys
import tempfile

# Each step must be heard within this many seconds.
STEP_SECONDS = 30

QUESTION = (r"Read the sentence below\. .*Click on the word that means the same, or nearly the same, "
            r"as the underlined word\. The whale was underlined: huge, end underlined, and grey\. "
            r"Choices: (?:[1-4]: (?:enormous|tiny|quick|pale)\. ){3}[1-4]: (?:enormous|tiny|quick|pale)\.")
SECOND_QUESTION = r"Read the sentence below\. .*The farmer was underlined: angry, end underlined\. Choices: 1: \w+\."
STEPS = [
    ("start", "^" + QUESTION + "$"),
    ("right", r"^Right\. Step 1 of 2\. Right: 1\. Wrong: 0\. " + SECOND_QUESTION),
    ("wrong", r"^Wrong\. Step 2 of 2\. Right: 1\. Wrong: 1\. The game is over\. Right: 1\. Wrong: 1\."
              r"(?: Time: \d\d:\d\d\.)?$"),
]


def fail(message):
    print("FAIL: " + message, file=sys.stderr)
    sys.exit(1)


def under_private_buses():
    """Runs this script again inside a session bus of its own."""
    if os.environ.get("VESK_READER_BUS") == "own":
        return
    env = dict(os.environ, VESK_READER_BUS="own")
    # The accessibility bus is activated from the session bus with this
    # environment: no display of anyone else's, no bus of anyone else's.
    for name in ("DISPLAY", "WAYLAND_DISPLAY", "AT_SPI_BUS_ADDRESS", "DBUS_SESSION_BUS_ADDRESS"):
        env.pop(name, None)
    # The accessibility bus puts its socket in the runtime folder: one of
    # our own, so that runs beside each other do not meet there.
    runtime = tempfile.mkdtemp(prefix="vesk-reader-")
    env["XDG_RUNTIME_DIR"] = runtime
    try:
        result = subprocess.run(["dbus-run-session", "--", sys.executable] + sys.argv, env=env,
                                timeout=STEP_SECONDS * (len(STEPS) + 4))
    except FileNotFoundError:
        fail("dbus-run-session is missing: run scripts/install-deps test")
    except subprocess.TimeoutExpired:
        fail("the test did not end in time")
    finally:
        shutil.rmtree(runtime, ignore_errors=True)
    sys.exit(result.returncode)


def start_x_server():
    """An X server on a free display; returns (process, display)."""
    read_end, write_end = os.pipe()
    try:
        server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1024x768x24", "-nolisten", "tcp"],
                                  pass_fds=(write_end,), stderr=subprocess.DEVNULL)
    except FileNotFoundError:
        fail("Xvfb is missing: run scripts/install-deps test")
    os.close(write_end)
    with os.fdopen(read_end, "rb") as pipe:
        number = pipe.readline().strip()
    if not number:
        server.kill()
        fail("Xvfb did not start")
    return server, ":" + number.decode()


def main():
    if len(sys.argv) != 2:
        fail("usage: hear_game.py READER_GAME")
    under_private_buses()

    try:
        import gi
        gi.require_version("Atspi", "2.0")
        from gi.repository import Atspi, GLib
    except (ImportError, ValueError) as error:
        fail("the AT-SPI bindings are missing (%s): run scripts/install-deps test" % error)

    heard = []        # (event, role, name) of every event from the program
    awaited = {"pattern": None}
    loop = GLib.MainLoop()

    def on_event(event):
        try:
            source = event.source
            app = source.get_application()
            if app is None or app.get_process_id() != program.pid:
                return
            name = source.get_name() or ""
            role = source.get_role_name() or ""
        except GLib.GError:
            return
        heard.append((event.type, role, name))
        if awaited["pattern"] and role == "notification" and re.search(awaited["pattern"], name):
            awaited["pattern"] = None
            loop.quit()

    listener = Atspi.EventListener.new(on_event)
    for event_type in ("object:state-changed:showing", "object:property-change:accessible-name", "focus:"):
        listener.register(event_type)

    server, display = start_x_server()
    env = dict(os.environ, DISPLAY=display, QT_QPA_PLATFORM="xcb", QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
    program = subprocess.Popen([sys.argv[1]], stdin=subprocess.PIPE, stdout=subprocess.PIPE, env=env)
    try:
        if read_line(program) != b"ready":
            fail("the program did not start")
        wait_for_program_on_bus(Atspi, GLib, loop, program)
        for step, pattern in STEPS:
            program.stdin.write((step + "\n").encode())
            program.stdin.flush()
            if read_line(program) != b"done " + step.encode():
                fail("the program did not do step " + step)
            awaited["pattern"] = pattern
            seen = len(heard)
            run_at_most(GLib, loop, STEP_SECONDS)
            if awaited["pattern"]:
                said = "\n  ".join("%s %s: %s" % event for event in heard[seen:]) or "nothing"
                fail("after '%s' a reader was not told\n  %s\nit heard\n  %s" % (step, pattern, said))
            names = [name for kind, role, name in heard[seen:]
                     if kind.startswith("object:property-change:accessible-name") and role == "notification"]
            if not any(re.search(pattern, name) for name in names):
                fail("after '%s' the notification was shown but not renamed" % step)
        program.stdin.write(b"quit\n")
        program.stdin.flush()
        try:
            status = program.wait(timeout=STEP_SECONDS)
        except subprocess.TimeoutExpired:
            fail("the program did not end when told to")
        if status != 0:
            fail("the program ended with status %d" % status)
    finally:
        if program.poll() is None:
            program.kill()
        server.kill()
    print("heard a question, a right answer, a wrong answer and the end of the game")


def read_line(program):
    """The program's next line, or b"" when none comes in time."""
    ready, _, _ = select.select([program.stdout], [], [], STEP_SECONDS)
    return program.stdout.readline().strip() if ready else b""


def run_at_most(GLib, loop, seconds):
    """Runs the main loop until something quits it, or for seconds at most."""
    expired = {"yes": False}

    def expire():
        expired["yes"] = True
        loop.quit()
        return False

    timer = GLib.timeout_add_seconds(seconds, expire)
    loop.run()
    if not expired["yes"]:
        GLib.source_remove(timer)


def wait_for_program_on_bus(Atspi, GLib, loop, program):
    """Waits, bounded, until the program's tree is on the accessibility bus."""
    found = {"yes": False}

    def look():
        desktop = Atspi.get_desktop(0)
        for index in range(desktop.get_child_count()):
            app = desktop.get_child_at_index(index)
            try:
                if app is not None and app.get_process_id() == program.pid:
                    found["yes"] = True
                    loop.quit()
                    return False
            except GLib.GError:
                pass
        return True

    poll = GLib.timeout_add(100, look)
    run_at_most(GLib, loop, STEP_SECONDS)
    if not found["yes"]:
        GLib.source_remove(poll)
        fail("the program's accessible tree never appeared on the accessibility bus")


if __name__ == "__main__":
    main()
