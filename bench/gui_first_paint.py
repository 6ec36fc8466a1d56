"""Times programs from their start to their window mapped and to its first paint on an X server.

usage: gui_first_paint.py ROUNDS NAME=TITLE=COMMAND [NAME=TITLE=COMMAND ...]

Each round starts every COMMAND once, in turn, and waits for a top-level window titled TITLE.
The moments are seen by the X server itself, the same way for every program: "mapped" is the
window's MapNotify on the root window, "painted" the first damage to its contents after it was
mapped (the DAMAGE extension, watching each new top-level window from its creation on), so no
program needs a switch of its own and none is polled. The program is then ended (SIGTERM) and
the next one starts. Prints one line per program: best and median of both moments, in ms.
Needs DISPLAY; run it under xvfb-run, with no window manager, so top-level windows are the root
window's children.
"""

import ctypes
import os
import select
import signal
import statistics
import subprocess
import sys
import time

CREATE_NOTIFY, MAP_NOTIFY = 16, 19
SUBSTRUCTURE_NOTIFY_MASK = 1 << 19
DAMAGE_REPORT_NON_EMPTY = 3
TIMEOUT_S = 30

x11 = ctypes.cdll.LoadLibrary("libX11.so.6")
xdamage = ctypes.cdll.LoadLibrary("libXdamage.so.1")
x11.XOpenDisplay.restype = ctypes.c_void_p
x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
x11.XDefaultRootWindow.restype = ctypes.c_ulong
x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
x11.XSelectInput.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_long]
x11.XConnectionNumber.argtypes = [ctypes.c_void_p]
x11.XPending.argtypes = [ctypes.c_void_p]
x11.XNextEvent.argtypes = [ctypes.c_void_p, ctypes.c_void_p]
x11.XFlush.argtypes = [ctypes.c_void_p]
x11.XFetchName.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_char_p)]
xdamage.XDamageQueryExtension.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_int),
                                          ctypes.POINTER(ctypes.c_int)]
xdamage.XDamageCreate.restype = ctypes.c_ulong
xdamage.XDamageCreate.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int]

# Windows end with their programs, and their damage objects with them; a request about one
# that has gone is an error the default handler would end this script for.
ERROR_HANDLER = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)
x11.XSetErrorHandler(ERROR_HANDLER)


class AnyEvent(ctypes.Structure):
    # type, serial, send_event, display, then the two windows every event used here starts
    # with: CreateNotify (parent, window), MapNotify (event, window), DamageNotify (drawable,
    # damage).
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("first", ctypes.c_ulong), ("second", ctypes.c_ulong)]


class Event(ctypes.Union):
    _fields_ = [("any", AnyEvent), ("pad", ctypes.c_long * 24)]


def window_name(display, window):
    name = ctypes.c_char_p()
    if x11.XFetchName(display, window, ctypes.byref(name)) and name.value is not None:
        return name.value.decode("utf-8", "replace")
    return None


def time_one(display, root, damage_event, title, command):
    """Starts command; returns (ms to mapped, ms to painted) of its window titled title."""
    watched, mapped_window, mapped_ms = {}, None, None
    event = Event()
    fd = x11.XConnectionNumber(display)
    start = time.monotonic_ns()
    program = subprocess.Popen(command, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    try:
        while True:
            if not x11.XPending(display):
                ready, _, _ = select.select([fd], [], [], 0.05)
                if not ready:
                    if program.poll() is not None:
                        sys.exit(f"gui_first_paint: {command[0]} ended before its window was shown")
                    if time.monotonic_ns() - start > TIMEOUT_S * 10**9:
                        sys.exit(f"gui_first_paint: {command[0]} showed no window in {TIMEOUT_S} s")
                continue
            x11.XNextEvent(display, ctypes.byref(event))
            now_ms = (time.monotonic_ns() - start) / 1e6
            kind = event.any.type
            if kind == CREATE_NOTIFY and event.any.first == root:
                watched[event.any.second] = xdamage.XDamageCreate(display, event.any.second,
                                                                  DAMAGE_REPORT_NON_EMPTY)
                x11.XFlush(display)
            elif kind == MAP_NOTIFY and mapped_window is None and window_name(display, event.any.second) == title:
                mapped_window, mapped_ms = event.any.second, now_ms
            elif kind == damage_event and mapped_window is not None and event.any.first == mapped_window:
                return mapped_ms, now_ms
    finally:
        program.send_signal(signal.SIGTERM)
        program.wait()


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    rounds = int(sys.argv[1])
    programs = []
    for program_entry in sys.argv[2:]:
        name, title, command = program_entry.split("=", 2)
        programs.append((name, title, command.split()))
    display = x11.XOpenDisplay(None)
    if not display:
        sys.exit("gui_first_paint: cannot open the display " + os.environ.get("DISPLAY", "(unset)"))
    event_base, error_base = ctypes.c_int(), ctypes.c_int()
    if not xdamage.XDamageQueryExtension(display, ctypes.byref(event_base), ctypes.byref(error_base)):
        sys.exit("gui_first_paint: the X server has no DAMAGE extension")
    root = x11.XDefaultRootWindow(display)
    x11.XSelectInput(display, root, SUBSTRUCTURE_NOTIFY_MASK)
    x11.XFlush(display)
    times = {name: ([], []) for name, _, _ in programs}
    for _ in range(rounds):
        for name, title, command in programs:
            mapped, painted = time_one(display, root, event_base.value, title, command)
            times[name][0].append(mapped)
            times[name][1].append(painted)
    for name, _, _ in programs:
        mapped, painted = times[name]
        print(f"{name}: painted best {min(painted):.1f} ms, median {statistics.median(painted):.1f} ms; "
              f"mapped best {min(mapped):.1f} ms, median {statistics.median(mapped):.1f} ms "
              f"({rounds} runs)")


if __name__ == "__main__":
    main()
