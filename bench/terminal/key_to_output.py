#!/usr/bin/env python3
# key_to_output.py COUNT COMMAND...: the delay between a key typed into a terminal and the first
# bytes the program writes after it, and how many bytes it writes for the key, as a terminal
# emulator meets them. The program runs in a pseudo-terminal of 80 x 25 of its own; Page Down and
# Page Up are typed in turn, each once the output of the last has gone quiet.
# Prints "median_ms=M min_ms=N bytes=B missed=K" (B: the median bytes a key).
import os
import pty
import select
import statistics
import struct
import sys
import time
import fcntl
import termios

QUIET_S = 0.3


def read_until_quiet(fd, quiet_s, limit_s=10.0):
    """Everything the program writes until it has been quiet for quiet_s."""
    data = b""
    end = time.monotonic() + limit_s
    while time.monotonic() < end:
        ready, _, _ = select.select([fd], [], [], quiet_s)
        if not ready:
            break
        try:
            chunk = os.read(fd, 65536)
        except OSError:
            break
        if not chunk:
            break
        data += chunk
    return data


def main():
    count = int(sys.argv[1])
    command = sys.argv[2:]
    pid, fd = pty.fork()
    if pid == 0:
        os.environ["TERM"] = "xterm-256color"
        os.environ.pop("DISPLAY", None)
        os.environ.pop("WAYLAND_DISPLAY", None)
        os.execvp(command[0], command)
    fcntl.ioctl(fd, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
    read_until_quiet(fd, 1.5, 30.0)  # start-up and the first page
    delays, sizes, missed = [], [], 0
    keys = [b"\x1b[6~", b"\x1b[5~"]
    for i in range(count):
        start = time.monotonic()
        os.write(fd, keys[i % 2])
        ready, _, _ = select.select([fd], [], [], 2.0)
        if not ready:
            missed += 1
            continue
        delays.append((time.monotonic() - start) * 1000)
        sizes.append(len(read_until_quiet(fd, QUIET_S)))
    os.kill(pid, 15)
    read_until_quiet(fd, 0.5)
    try:
        os.waitpid(pid, 0)
    except ChildProcessError:
        pass
    if not delays:
        print("median_ms=? min_ms=? bytes=? missed=%d" % missed)
        return 1
    print("median_ms=%.2f min_ms=%.2f bytes=%d missed=%d"
          % (statistics.median(delays), min(delays), statistics.median(sizes), missed))
    return 0


sys.exit(main())
