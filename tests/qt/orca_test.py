"""Listens to the Orca screen reader while a student uses horote2 from the
keyboard and the mouse, and checks what Orca said: the window's name, each
control on focus, the new caption with its hexadecimal value at every step of
a slider, and no error of Orca's on the way. Then a horote2 whose red slider's
change fails: Orca says the error report's title, its text and its button.

usage: python3 orca_test.py HOROTE2 FAILING_CHANGE    (on an X display of its own)

It gives itself a home, XDG folders and a session bus of its own, removed
afterwards, and runs Orca there with a silent speech server (silent_orca.py);
what Orca says is read from its debug log.
"""
import os
import re
import subprocess
import sys

import pyatspi

from orca_session import own_home, shown_to_assistive_technology, start_orca, wait_for
import orca_session

program, failing_change = sys.argv[1:3]
home = own_home(__file__, [program, failing_change])
log = os.path.join(home, "orca.log")
failures = []
passes = []


def check(condition, what):
    print(("ok: " if condition else "FAIL: ") + what, flush=True)
    (passes if condition else failures).append(what)
    return condition


def utterances():
    return orca_session.utterances(log)


def heard(text, since, seconds=20):
    """Whether Orca says something containing text, after its first since
    utterances, within seconds."""
    return wait_for(lambda: any(text in said for said in utterances()[since:]), seconds)


def running():
    with open(log, encoding="utf-8", errors="replace") as text:
        return "ORCA: Starting ATSPI registry." in text.read()


def step(what, action, *expected):
    """Does action and checks that Orca then says each expected text."""
    since = len(utterances())
    action()
    for text in expected:
        if not check(heard(text, since), what + ": Orca says " + repr(text)):
            print("  Orca said: " + repr(utterances()[since:]))


def xdotool(*arguments, must_succeed=True):
    return subprocess.run(["xdotool", *arguments], check=must_succeed, capture_output=True, text=True,
                          timeout=60).stdout


def frame_active():
    """Whether the program's window is active, as assistive technology sees it."""
    for application in pyatspi.Registry.getDesktop(0):
        if application and application.name == "horote2":
            return any(frame and frame.getState().contains(pyatspi.STATE_ACTIVE) for frame in application)
    return False


def start(program=program):
    """Starts the program and activates its window once its sliders are on
    the accessibility bus. The program asks for the keyboard as it shows its
    window, and on this display without a window manager it gets it at once:
    activated before Orca knows the program, the window goes unheard, so the
    keyboard goes to the root window and back."""
    global process, window
    process = subprocess.Popen([program], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    window = xdotool("search", "--sync", "--all", "--onlyvisible", "--pid", str(process.pid), "--name",
                     "ホロテ").split()[0]
    check(wait_for(lambda: shown_to_assistive_technology(pyatspi.ROLE_SCROLL_BAR), 60),
          "the program shows its sliders to assistive technology")
    xdotool("windowfocus", root)
    wait_for(lambda: not frame_active())
    xdotool("windowfocus", "--sync", window)


def key(name):
    return lambda: xdotool("key", "--window", window, name)


def click(x, y=91, button=1):
    """A click at x, y in the window (pixels at 96 dpi): the red slider is
    169 x 17 pixels at (53, 83), the blue one at (147, 487), and their arrows
    are 17 pixels wide; buttons 4 and 5 turn the wheel."""
    return lambda: xdotool("mousemove", "--window", window, str(x), str(y), "click", str(button))


root = str(int(re.search(r"Window id: (0x[0-9a-f]+)", subprocess.run(
    ["xwininfo", "-root"], check=True, capture_output=True, text=True).stdout).group(1), 16))
orca = start_orca(home, log)
process = window = None
started, ended = 0, None
report_started, report_ended = None, None
try:
    # Orca is up once it said so and went into its event loop.
    if not check(heard("Screen reader on.", 0, 60) and wait_for(running), "Orca starts"):
        sys.exit(1)
    started = os.path.getsize(log)
    step("start", start, "ホロテ２（加色混合） frame", "赤(Red)= 255[FF] scroll bar 255.")

    for what, action, caption in [
        ("Left", key("Left"), "赤(Red)= 254[FE]"),
        ("Page Up", key("Prior"), "赤(Red)= 244[F4]"),
        ("a click on the left arrow", click(60), "赤(Red)= 243[F3]"),
        ("a click in the trough left of the thumb", click(100), "赤(Red)= 233[E9]"),
        ("a turn of the wheel towards the user", click(100, button=5), "赤(Red)= 234[EA]"),
        ("a click on the right arrow", click(215), "赤(Red)= 235[EB]"),
        ("Home", key("Home"), "赤(Red)= 0[00]"),
        ("Right", key("Right"), "赤(Red)= 1[01]"),
        ("End", key("End"), "赤(Red)= 255[FF]"),
    ]:
        step("red slider, " + what, action, caption)

    # A click on another slider focuses it, and Orca says its new caption.
    step("a click on the blue slider's left arrow", click(155, 495), "青(Blue)= 254[FE]")
    step("blue slider, Up", key("Up"), "青(Blue)= 253[FD]")
    step("Tab", key("Tab"), "緑(Green)= 255[FF] scroll bar 255.")
    step("green slider, Page Up", key("Prior"), "緑(Green)= 245[F5]")
    step("Tab", key("Tab"), "終 了 push button")
    step("Shift+Tab", key("shift+Tab"), "緑(Green)= 245[F5] scroll bar 245.")
    step("Tab", key("Tab"), "終 了 push button")

    # The window may be gone before xdotool is done with it: the exit tells.
    xdotool("key", "--window", window, "space", must_succeed=False)
    check(wait_for(lambda: process.poll() == 0), "Space on the quit button ends the program")
    ended = os.path.getsize(log)

    # The error report as it opens: its title and role, its text, its button.
    step("the program whose red slider's change fails", lambda: start(failing_change),
         "赤(Red)= 255[FF] scroll bar 255.")
    report_started = os.path.getsize(log)
    step("Left on its red slider", key("Left"),
         "horote2 dialog 実行時にエラーが発生しました。 エラー番号: 301 コントロール配列にその要素はありません。",
         "OK push button.")
    xdotool("key", "Return", must_succeed=False)
    check(wait_for(lambda: process.poll() == 1), "Return on the report's OK button ends the program with status 1")
    report_ended = os.path.getsize(log)
finally:
    if process and process.poll() is None:
        process.kill()
    orca.terminate()
    try:
        orca.wait(timeout=20)
    except subprocess.TimeoutExpired:
        orca.kill()

# Orca's own start-up may log errors of its own (no window is active yet, say),
# and so may its shutdown, and so may its handling of the program's exit (it
# asks the program, gone by then, for its name), and its handling of a window
# that gives the keyboard away, which it may log after the program's start:
# from the program's start to the key that ends it there must be none, nor
# from the key that opens the report to the key that closes it.
def orca_errors(start, end, first_key, last_key):
    with open(log, "rb") as whole:
        whole.seek(start)
        lines = whole.read(None if end is None else end - start).decode("utf-8", "replace").splitlines()

    def key_line(key, default):
        return next((number for number, line in enumerate(lines)
                     if f"PROCESS ATSPI_KEY_PRESSED_EVENT: '{key}'" in line), default)

    # Orca looks for the active window where the one it knew is no longer
    # active (at a key it hears, say): while the keyboard passes from the
    # window to the report neither is active for a moment, and Orca may log
    # that it found none (once in some runs under load); it then hears the
    # report's activation, which the test checks.
    return [line for line in lines[key_line(first_key, 0) if first_key else 0:key_line(last_key, len(lines))]
            if re.search(r"Traceback|Error|ERROR|bad content", line) and "Unable to find active window" not in line]


for what, begin, end, first_key, last_key in [
        ("while the program runs", started, ended, None, "space"),
        ("while the error report is open", report_started, report_ended, "Left", "Return")]:
    errors = orca_errors(begin, end, first_key, last_key) if begin is not None else []
    check(not errors, "Orca logs no error " + what)
    for line in errors[:20]:
        print("  " + line)

print(f"{len(passes)} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)
