"""A browser starts processes of its own, which may still be ending when the
one that was asked to quit has gone: they are ended whole, and waited for, so
that nothing of the browser outlives its test. They are the browser's process
group and, since its crash handler leaves the group, every process whose
environment holds a mark given to the browser alone."""
import os
import signal
import time


def members(group, mark):
    """The processes of the browser that still run (not those that have ended
    and wait for their parent to reap them), and the group as it still
    stands: None once no process of it runs. A group's number is its first
    process's, which the kernel gives again to a new process once the group
    is empty (process numbers wrap at 32768 on a default kernel): another
    test's group may then carry it, so an empty group is never looked for
    again, and only the mark names the browser's processes."""
    found, in_group = [], False
    for entry in filter(str.isdigit, os.listdir("/proc")):
        try:
            with open("/proc/%s/stat" % entry) as stat:
                # pid (name) state ppid pgrp ...: the name may hold spaces and parentheses.
                state, _, pgrp = stat.read().rsplit(")", 1)[1].split()[:3]
            with open("/proc/%s/environ" % entry, "rb") as environment:
                marked = mark.encode() in environment.read().split(b"\0")
        except OSError:
            continue
        if state == "Z":
            continue
        if group is not None and int(pgrp) == group:
            in_group = True
            found.append(int(entry))
        elif marked:
            found.append(int(entry))
    return found, group if in_group else None


def end_browser(group, mark, seconds=30):
    """Asks every process of the browser to end, kills what is left after
    seconds, and returns once none runs. mark is an environment entry,
    NAME=value, that the browser was started with."""
    for signal_number in (signal.SIGTERM, signal.SIGKILL):
        found, group = members(group, mark)
        for pid in found:
            try:
                os.kill(pid, signal_number)
            except ProcessLookupError:
                pass
        end = time.monotonic() + seconds
        while True:
            found, group = members(group, mark)
            if not found:
                return
            if time.monotonic() >= end:
                break
            time.sleep(0.1)
