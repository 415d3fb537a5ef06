"""The shared parts of the benchmarks beside the peers (bench/peers/run, bench/peers/search):
one program in its own 80x25 tmux server with its output timestamped, and the peers installed
with apt-get when they are missing."""

import os
import shutil
import subprocess
import sys
import threading
import time

# Timestamps every chunk that tmux copies out of the pane: "<monotonic ns> <bytes>" per line.
STAMPER = r"""
import os, sys, time
log = os.open(sys.argv[1], os.O_WRONLY | os.O_CREAT | os.O_APPEND, 0o644)
open(sys.argv[2], "w").close()
while True:
    b = os.read(0, 65536)
    if not b:
        break
    os.write(log, b"%d %d\n" % (time.monotonic_ns(), len(b)))
"""
def sh(cmd, **kw):
    return subprocess.run(cmd, shell=True, capture_output=True, text=True, **kw)



def ensure_packages(names):
    """apt-get installs the programs of `names` that are not on the PATH (package and program
    share the name)."""
    missing = [p for p in names if shutil.which(p) is None]
    if missing:
        env = dict(os.environ, DEBIAN_FRONTEND="noninteractive")
        # apt-get's chatter goes to stderr, so that stdout holds only the benchmark's table.
        subprocess.run(["apt-get", "update", "-qq"], env=env, check=False, stdout=sys.stderr)
        subprocess.run(["apt-get", "install", "-y", "-qq", *missing], env=env, check=False,
                       stdin=subprocess.DEVNULL, stdout=sys.stderr)


class Pane:
    """One program in its own tmux server, its output timestamped."""

    def __init__(self, argv, workdir, env_home):
        self._control = None
        self.sock = "pemzo-peers-%d-%d" % (os.getpid(), time.monotonic_ns() % 10**9)
        self.log = os.path.join(workdir, self.sock + ".log")
        ready = os.path.join(workdir, self.sock + ".ready")
        self.fifo = os.path.join(workdir, self.sock + ".go")
        os.mkfifo(self.fifo)
        stamper = os.path.join(workdir, "stamper.py")
        with open(stamper, "w") as f:
            f.write(STAMPER)
        # The shell waits on the fifo so that the program starts only once the output is piped;
        # an address-space limit keeps a peer that reads the whole file from taking the machine.
        cmd = ("read go < %s; ulimit -v %d; HOME=%s exec %s" %
               (self.fifo, 16 * 1024 * 1024, env_home, " ".join(_q(a) for a in argv)))
        self.tmux("start-server", ";", "set", "-g", "escape-time", "0", ";", "set", "-g",
                  "status", "off", ";", "set", "-g", "remain-on-exit", "on", ";", "set", "-g",
                  "default-terminal", "tmux-256color", ";", "new-session", "-d", "-s", "t", "-x",
                  "80", "-y", "25", cmd)
        self.tmux("pipe-pane", "-t", "t", "exec python3 %s %s %s" % (stamper, self.log, ready))
        deadline = time.monotonic() + 10
        while not os.path.exists(ready) and time.monotonic() < deadline:
            time.sleep(0.005)
        self.pid = int(self.tmux("display", "-p", "-t", "t", "#{pane_pid}").strip())
        self.t0 = time.monotonic_ns()
        with open(self.fifo, "w") as f:
            f.write("go\n")

    def tmux(self, *args):
        return subprocess.run(["tmux", "-L", self.sock, "-f", "/dev/null", *args],
                              capture_output=True, text=True).stdout

    def chunks(self):
        out = []
        try:
            with open(self.log) as f:
                for line in f:
                    t, n = line.split()
                    out.append((int(t), int(n)))
        except FileNotFoundError:
            pass
        return out

    def total(self):
        return sum(n for _, n in self.chunks())

    def wait_quiet(self, quiet_ms, deadline_s, since_bytes=0):
        """Waits for output past since_bytes followed by quiet_ms of silence. Returns the time of
        the last chunk (ns) or None."""
        end = time.monotonic() + deadline_s
        while time.monotonic() < end:
            c = self.chunks()
            if sum(n for _, n in c) > since_bytes and c:
                if time.monotonic_ns() - c[-1][0] > quiet_ms * 1_000_000:
                    return c[-1][0]
            time.sleep(0.02)
        return None

    def screen(self):
        return self.tmux("capture-pane", "-p", "-t", "t")

    def keys(self, *k):
        self.tmux("send-keys", "-t", "t", *k)

    def send_timed(self, *k):
        """Sends the keys through a control-mode client that stays attached, so that no tmux
        client has to start for them. Returns (before, after) in monotonic ns: the keys were
        written to the pane between the two (after is when tmux said the command was done)."""
        if self._control is None:
            self._control = subprocess.Popen(
                ["tmux", "-L", self.sock, "-f", "/dev/null", "-C", "attach", "-t", "t", "-f",
                 "no-output,ignore-size"],
                stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL,
                bufsize=0)
            self._replies = []
            self._replied = threading.Condition()
            threading.Thread(target=self._read_control, daemon=True).start()
            self._control_command("display -p ready")  # the attach's own notices are past
        return self._control_command("send-keys -t t " + " ".join(_q(x) for x in k))

    def command_timed(self, command):
        """Runs a tmux command through the same control-mode client as send_timed; returns
        (before, after) in monotonic ns."""
        self.send_timed()  # attaches the client when it is not yet
        return self._control_command(command)

    def _read_control(self):
        for line in self._control.stdout:
            if line.startswith((b"%end", b"%error")):
                with self._replied:
                    self._replies.append(time.monotonic_ns())
                    self._replied.notify_all()

    def _control_command(self, command):
        with self._replied:
            seen = len(self._replies)
            before = time.monotonic_ns()
            self._control.stdin.write(command.encode() + b"\n")
            while len(self._replies) <= seen:
                if not self._replied.wait(10):
                    raise RuntimeError("tmux control client gave no reply to " + command)
            return before, self._replies[seen]

    def close(self):
        if self._control is not None:
            self._control.stdin.close()
            self._control.wait(5)
        self.tmux("kill-server")
        for p in (self.log, self.fifo):
            try:
                os.remove(p)
            except FileNotFoundError:
                pass


def _q(s):
    return "'" + s.replace("'", "'\\''") + "'"


