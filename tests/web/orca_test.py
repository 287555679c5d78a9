"""Listens to the Orca screen reader while a student steps the page's sliders
from the keyboard in a browser, and checks what Orca said: each slider read
as a slider on focus by its name, its caption once as its value, each change
told once, as the new caption with its hexadecimal value, and the end heard
when the quit button is pressed.

usage: python3 orca_test.py ENGINE HOROTE2_HTML    (on an X display of its own)
       ENGINE is chromium or firefox

It gives itself a home, XDG folders and a session bus of its own, removed
afterwards, and runs Orca there with a silent speech server, as the Qt
host's Orca test does (orca_session.py); what Orca says is read from its
debug log.
"""
import os
import shutil
import subprocess
import sys
import time

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "qt"))
from orca_session import own_home, shown_to_assistive_technology, start_orca, wait_for  # noqa: E402
import orca_session  # noqa: E402
from browser_processes import end_browser  # noqa: E402

engine, page = sys.argv[1], os.path.abspath(sys.argv[2])
home = own_home(__file__, [engine, page], only_accessibility_bus=True)
log = os.path.join(home, "orca.log")
failures = []
# What Orca says of the page, in whichever words it reads it: its title or a control.
PAGE_WORDS = ["ホロテ", "赤(Red)=", "緑(Green)=", "青(Blue)="]


def check(condition, what):
    print(("ok: " if condition else "FAIL: ") + what, flush=True)
    if not condition:
        failures.append(what)
    return condition


def utterances():
    return orca_session.utterances(log)


def xdotool(*arguments):
    return subprocess.run(["xdotool", *arguments], check=True, capture_output=True, text=True, timeout=60).stdout


def step(what, key, expected, times=None):
    """Presses key and checks that Orca then says expected (exactly times
    times, when given: any repeat comes within a second and a half)."""
    since = len(utterances())
    xdotool("key", key)
    said = lambda: [text for text in utterances()[since:] if expected in text]
    if check(wait_for(said), "%s: Orca says %r" % (what, expected)) and times is not None:
        time.sleep(1.5)
        check(len(said()) == times, "%s: said %d time(s), as it should be %d" % (what, len(said()), times))
    print("  Orca said: " + repr(utterances()[since:]))


profile = os.path.join(home, "profile")
os.mkdir(profile)
# No first-run notices over the page.
with open(os.path.join(profile, "user.js"), "w") as preferences:
    for name, value in [("datareporting.policy.dataSubmissionPolicyBypassNotification", "true"),
                        ("browser.aboutwelcome.enabled", "false"), ("browser.shell.checkDefaultBrowser", "false")]:
        preferences.write('user_pref("%s", %s);\n' % (name, value))
browsers = {
    "firefox": [shutil.which("firefox-esr") or "/usr/bin/firefox-esr", "--no-remote", "--profile", profile,
                "--width=800", "--height=800"],
    "chromium": [shutil.which("chromium") or "/usr/bin/chromium", "--no-first-run", "--user-data-dir=" + profile,
                 "--force-renderer-accessibility", "--disable-features=Translate", "--window-size=800,800"]
                + (["--no-sandbox"] if os.geteuid() == 0 else []),
}
orca = start_orca(home, log)
browser = None
try:
    if not check(wait_for(lambda: "Screen reader on." in utterances(), 60), "Orca starts"):
        print(open(os.path.join(home, "orca.err")).read()[-3000:])
        sys.exit(1)
    # The browser finds Orca running at its start, and makes its pages accessible.
    started = len(utterances())
    # Its temporary files (Chromium leaves some) go with the home.
    temporary = os.path.join(home, "tmp")
    os.mkdir(temporary)
    # The browser and whatever it starts are a process group of their own,
    # marked as the browser's, and ended whole.
    # The page is reached by a link, as from a school's platform: a tab with
    # a page before it is not the page's to close.
    start = os.path.join(home, "start.html")
    with open(start, "w") as start_page:
        start_page.write('<!doctype html><title>start</title><a href="file://%s">horote2</a><script>'
                         'addEventListener("load", () => setTimeout(() => document.querySelector("a").click()))'
                         '</script>' % page)
    browser = subprocess.Popen(browsers[engine] + ["file://" + start], stdout=subprocess.DEVNULL,
                               stderr=open(os.path.join(home, "browser.err"), "w"),
                               env=dict(os.environ, TMPDIR=temporary, HOROTE2_BROWSER=profile),
                               start_new_session=True)
    # Polled, not with xdotool's --sync, whose search can end with status 1
    # while the browser starts (seen on a loaded machine).
    windows = []

    def page_window():
        windows[:] = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "ホロテ"], capture_output=True,
                                    text=True, timeout=60).stdout.split()
        return bool(windows)

    if not check(wait_for(page_window, 60), "the browser shows the page's window"):
        sys.exit(1)
    window = windows[0]
    # A window given the focus before the browser's accessibility is up is
    # activated unheard, and with no window manager nothing activates it
    # again: the focus goes to the browser once the page's sliders are there.
    check(wait_for(lambda: shown_to_assistive_technology(pyatspi.ROLE_SLIDER), 60),
          "the browser shows the page's sliders to assistive technology")
    xdotool("windowfocus", "--sync", window)
    # Orca reads the window and the page in words of its own, not always with
    # the page's title; the focused slider, or the title, tells it follows.
    check(wait_for(lambda: any(word in text for text in utterances()[started:] for word in PAGE_WORDS), 60),
          "Orca reads the page")
    time.sleep(1)

    step("Tab", "Tab", "青(Blue) horizontal slider 青(Blue)= 255[FF]")
    check(not [text for text in utterances() if text.count("青(Blue)= 255[FF]") > 1], "the caption said once on focus")
    step("blue slider, Left", "Left", "青(Blue)= 254[FE]", times=1)
    step("blue slider, Page Up", "Prior", "青(Blue)= 244[F4]", times=1)
    step("blue slider, Home", "Home", "青(Blue)= 0[00]", times=1)
    step("Shift+Tab", "shift+Tab", "赤(Red) horizontal slider 赤(Red)= 255[FF]")
    step("red slider, Up", "Up", "赤(Red)= 254[FE]", times=1)

    # The quit button's stand-in clicked as assistive technology clicks it,
    # with no pointer: the program ends. The page, reached by a link, cannot
    # close its tab: its window says so, and Orca says it once.
    buttons = []

    def quit_button_shown():
        buttons[:] = [found for application in pyatspi.Registry.getDesktop(0) if application for found in [
            pyatspi.findDescendant(application, lambda node: node and node.getRole() == pyatspi.ROLE_PUSH_BUTTON
                                   and node.name == "終 了")] if found]
        return bool(buttons)

    if check(wait_for(quit_button_shown, 30), "the quit button is there to assistive technology"):
        since = len(utterances())
        buttons[0].queryAction().doAction(0)
        ended = lambda: subprocess.run(
            ["xdotool", "search", "--name", r"終了 \(Ended\)"], capture_output=True, text=True, timeout=60).stdout
        check(wait_for(ended, 30), "assistive technology's click on the quit button ends the program")
        notice = "終了しました。再読み込みで再び起動します"
        said = lambda: [text for text in utterances()[since:] if notice in text]
        if check(wait_for(said), "Orca says the program has ended"):
            time.sleep(1.5)
            check(len(said()) == 1, "the end said %d time(s), as it should be once" % len(said()))
        print("  Orca said: " + repr(utterances()[since:]))
    with open(log, encoding="utf-8", errors="replace") as lines:
        errors = [line for line in lines if "Traceback" in line]
    check(not errors, "Orca logs no traceback")
except (subprocess.CalledProcessError, subprocess.TimeoutExpired):
    print(open(os.path.join(home, "browser.err")).read()[-3000:])
    raise
finally:
    if browser:
        end_browser(browser.pid, "HOROTE2_BROWSER=" + profile)
        browser.wait()
    orca.terminate()
    try:
        orca.wait(timeout=20)
    except subprocess.TimeoutExpired:
        orca.kill()

sys.exit(1 if failures else 0)
