#!/usr/bin/env python3
"""leaves_nothing.py COMMAND [ARG...]: runs a test and fails it when it leaves
anything behind: a process it started that still runs once it has ended, a
file in the temporary folder it was given (TMPDIR), which starts empty, or a
session bus launched behind its back (dbus-launch, which the bus library runs
by that name where it is not installed, is a recording stand-in first on
PATH). What is left is named, then ended and removed. Otherwise the test's
own status is the status."""

import ctypes
import os
import shutil
import signal
import subprocess
import sys
import tempfile

PR_SET_CHILD_SUBREAPER = 36


def children():
    """The processes whose parent is this one, as (pid, name), zombies reaped."""
    while True:
        try:
            pid, _ = os.waitpid(-1, os.WNOHANG)
        except ChildProcessError:
            break
        if pid == 0:
            break
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as stat:
                fields = stat.read()
        except OSError:
            continue
        # pid (name) state ppid ...: the name may hold spaces and parentheses.
        name = fields[fields.index("(") + 1:fields.rindex(")")]
        state, parent = fields[fields.rindex(")") + 2:].split()[:2]
        if int(parent) == os.getpid() and state != "Z":
            found.append((int(entry), name))
    return found


def main():
    # Whatever the test leaves running becomes a child of this process when
    # its parent ends, however deeply it was started or detached.
    if ctypes.CDLL(None, use_errno=True).prctl(PR_SET_CHILD_SUBREAPER, 1, 0, 0, 0) != 0:
        sys.exit("leaves_nothing.py: cannot become the test's subreaper")
    temporary = tempfile.mkdtemp(prefix="leaves-nothing-")
    stand_ins = tempfile.mkdtemp(prefix="leaves-nothing-bin-")
    launched = os.path.join(stand_ins, "launched")
    with open(os.path.join(stand_ins, "dbus-launch"), "w") as script:
        script.write(f'#!/bin/sh\necho "dbus-launch $*" >>"{launched}"\nexit 1\n')
    os.chmod(os.path.join(stand_ins, "dbus-launch"), 0o755)
    path = stand_ins + os.pathsep + os.environ.get("PATH", "")
    status = subprocess.call(sys.argv[1:], env=dict(os.environ, TMPDIR=temporary, PATH=path))

    left = [f"process {pid} ({name}) still runs" for pid, name in children()]
    left += [f"{os.path.join(temporary, name)} is left" for name in sorted(os.listdir(temporary))]
    if os.path.exists(launched):
        with open(launched) as record:
            left += [f"a session bus was launched: {line.strip()}" for line in record]
    # End what is left, and what it started in turn.
    while processes := children():
        for pid, _ in processes:
            try:
                os.kill(pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        try:
            os.wait()
        except ChildProcessError:
            pass
    shutil.rmtree(temporary, ignore_errors=True)
    shutil.rmtree(stand_ins, ignore_errors=True)
    for what in left:
        print(f"FAIL: the test leaves something behind: {what}", file=sys.stderr)
    sys.exit(1 if left and status == 0 else status)


main()
