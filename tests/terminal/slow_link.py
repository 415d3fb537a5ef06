#!/usr/bin/env python3
"""Runs a command on a terminal of its own and passes what it writes on at about RATE bytes a
second, as a thin SSH link does; what is typed passes on at once, or with --typed one byte at a
time at about TYPED bytes a second, as a slow serial line delivers it. The command's window size
is this terminal's. Ends with the command's exit status.
    slow_link.py RATE [--typed TYPED] COMMAND [ARGS...]
"""
import fcntl
import os
import select
import signal
import sys
import termios
import time
import tty

rate = int(sys.argv[1])
argv = sys.argv[2:]
typed_rate = None
if argv[:1] == ["--typed"]:
    typed_rate = float(argv[1])
    argv = argv[2:]

master, slave = os.openpty()


def copy_size(*_):
    try:
        fcntl.ioctl(master, termios.TIOCSWINSZ, fcntl.ioctl(0, termios.TIOCGWINSZ, b"\0" * 8))
    except OSError:
        pass


copy_size()
pid = os.fork()
if pid == 0:
    os.close(master)
    os.setsid()
    fcntl.ioctl(slave, termios.TIOCSCTTY, 0)
    for fd in (0, 1, 2):
        os.dup2(slave, fd)
    os.close(slave)
    os.execvp(argv[0], argv)
os.close(slave)
signal.signal(signal.SIGWINCH, copy_size)

saved = termios.tcgetattr(0)
tty.setraw(0)
chunk = 256
pause = chunk / rate
typed_queue = bytearray()
typed_due = 0.0
out_due = 0.0  # the next piece of output is read from then on
try:
    while True:
        # Output and typed bytes are timed apart, as on a line that carries both ways at once.
        now = time.monotonic()
        waits = [typed_due - now] if typed_queue else []
        watched = [0]
        if now >= out_due:
            watched.append(master)
        else:
            waits.append(out_due - now)
        ready, _, _ = select.select(watched, [], [], max(0.0, min(waits)) if waits else None)
        if 0 in ready:
            typed = os.read(0, 4096)
            if not typed:
                break
            if typed_rate is None:
                os.write(master, typed)
            else:
                if not typed_queue:
                    typed_due = max(typed_due, time.monotonic())
                typed_queue += typed
        while typed_queue and time.monotonic() >= typed_due:
            os.write(master, typed_queue[:1])
            del typed_queue[:1]
            typed_due += 1 / typed_rate
        if master in ready:
            try:
                out = os.read(master, chunk)
            except OSError:  # the command has closed its terminal
                break
            if not out:
                break
            os.write(1, out)
            out_due = time.monotonic() + pause
finally:
    termios.tcsetattr(0, termios.TCSADRAIN, saved)
_, status = os.waitpid(pid, 0)
sys.exit(os.waitstatus_to_exitcode(status))
