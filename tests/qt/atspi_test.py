"""Reads horote2 through AT-SPI, as a screen reader does: the tree, a value
set through the accessibility interface, and the quit button's action.

usage: dbus-run-session -- python3 atspi_test.py HOROTE2
"""
import os
import subprocess
import sys
import time

import pyatspi
from gi.repository import GLib

program = sys.argv[1]
failures = []
passes = []


def check(condition, what):
    print(("ok: " if condition else "FAIL: ") + what)
    (passes if condition else failures).append(what)


def wait_for(find, seconds=20):
    """Waits for find to give something, hearing the bus's events meanwhile."""
    end = time.time() + seconds
    while time.time() < end:
        found = find()
        if found:
            return found
        while GLib.MainContext.default().iteration(False):
            pass
        time.sleep(0.1)
    return None


# Every name and description change the program signals, with what the bus
# says of the object it names: an object that is not on the bus has no role.
changes = []


def heard(event):
    try:
        changes.append((event.type, event.source.getRole(), event.source.name))
    except Exception as error:  # pylint: disable=broad-except
        changes.append((event.type, None, str(error)))


pyatspi.Registry.registerEventListener(heard, "object:property-change:accessible-name",
                                       "object:property-change:accessible-description")


def application():
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        if app is not None and app.name == "horote2":
            return app
    return None


def nodes(node):
    yield node
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is not None:
            yield from nodes(child)


def green_pixel(window_id):
    shot = subprocess.run(["import", "-window", window_id, "png:-"], capture_output=True, check=True).stdout
    return subprocess.run(["convert", "png:-", "-format", "%[hex:p{386,200}]", "info:"], input=shot,
                          capture_output=True, check=True).stdout.decode()


# Starts the accessibility bus and its registry before the program: a program
# that comes up while they are still starting may never register.
pyatspi.Registry.getDesktop(0).childCount
environment = dict(os.environ, QT_LINUX_ACCESSIBILITY_ALWAYS_ON="1")
process = subprocess.Popen([program], env=environment, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
try:
    app = wait_for(application)
    check(app is not None, "the program shows up on the accessibility bus")
    if app is None:
        sys.exit(1)
    wait_for(lambda: any(n.name == "青(Blue)= 255[FF]" for n in nodes(app)))
    everything = list(nodes(app))
    by_name = {node.name: node for node in everything}

    for caption in ["ホロテ ２（加色混合）", "赤(Red)= 255[FF]", "緑(Green)= 255[FF]", "青(Blue)= 255[FF]"]:
        node = by_name.get(caption)
        check(node is not None and node.getRole() in (pyatspi.ROLE_STATIC, pyatspi.ROLE_LABEL),
              "label " + caption)
    for name in ["赤(Red)", "緑(Green)", "青(Blue)"]:
        slider = by_name.get(name)
        ok = slider is not None and slider.getRole() == pyatspi.ROLE_SCROLL_BAR
        if ok:
            value = slider.queryValue()
            ok = (value.minimumValue, value.maximumValue, value.currentValue) == (0, 255, 255)
        check(ok, "slider " + name + " ranges 0 to 255 at 255")
    for name, colour in [("赤(Red)の円", "赤 255、緑 0、青 0"), ("緑(Green)の円", "赤 0、緑 255、青 0"),
                         ("青(Blue)の円", "赤 0、緑 0、青 255")]:
        disc = by_name.get(name)
        check(disc is not None and disc.getRole() == pyatspi.ROLE_IMAGE and disc.description == colour,
              "disc " + name + " described as " + colour)
    button = by_name.get("終 了")
    check(button is not None and button.getRole() == pyatspi.ROLE_PUSH_BUTTON, "quit button")

    def related(node, relation_type):
        return [relation.getTarget(i) for relation in node.getRelationSet()
                if relation.getRelationType() == relation_type for i in range(relation.getNTargets())]

    for name, caption in [("赤(Red)", "赤(Red)= 255[FF]"), ("緑(Green)", "緑(Green)= 255[FF]"),
                          ("青(Blue)", "青(Blue)= 255[FF]")]:
        slider, label = by_name.get(name), by_name.get(caption)
        check(slider is not None and [n.name for n in related(slider, pyatspi.RELATION_LABELLED_BY)] == [caption]
              and slider.description == caption, "slider " + name + " is labelled by " + caption)
        check(label is not None and [n.name for n in related(label, pyatspi.RELATION_LABEL_FOR)] == [name],
              "label " + caption + " labels " + name)

    window = next(n for n in everything if n.getRole() == pyatspi.ROLE_FRAME)
    check(window.getState().contains(pyatspi.STATE_RESIZABLE), "the window can be resized")
    # Where the sliders are on the screen: each 169 x 17 pixels, at its place
    # in the window's client area (the red one at 53, 83), a window manager's
    # frame or not.
    client = window.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    for name, place in [("赤(Red)", (53, 83)), ("緑(Green)", (240, 83)), ("青(Blue)", (147, 487))]:
        box = by_name[name].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        seen = (box.x - client.x, box.y - client.y, box.width, box.height)
        check(seen == (*place, 169, 17), f"slider {name} is 169 x 17 at {place} in the window: {seen}")
    reading = [window.getChildAtIndex(i).name for i in range(window.childCount)]
    check(reading[:8] == ["ホロテ ２（加色混合）", "赤(Red)= 255[FF]", "赤(Red)", "青(Blue)= 255[FF]", "青(Blue)",
                          "緑(Green)= 255[FF]", "緑(Green)", "終 了"],
          "reading order: title, then each slider after its label in tab order, then quit: " + repr(reading))

    window_id = subprocess.run(["xdotool", "search", "--sync", "--all", "--onlyvisible", "--pid",
                                str(process.pid), "--name", "ホロテ"], capture_output=True, text=True).stdout.split()[0]
    by_name["緑(Green)"].queryValue().currentValue = 100
    label = wait_for(lambda: next((n for n in nodes(app) if n.name == "緑(Green)= 100[64]"), None))
    check(label is not None, "setting the green slider to 100 rewrites its caption")
    check(by_name["緑(Green)"].queryValue().currentValue == 100, "the green slider reads 100")
    check(by_name["緑(Green)"].description == "緑(Green)= 100[64]", "its value text is the new caption")
    check(wait_for(lambda: green_pixel(window_id) == "006400", 5) is not None, "the green disc turns 0x006400")
    # The label's new name and the slider's new description are signalled on
    # the objects themselves.
    wait_for(lambda: len(changes) >= 2, 5)
    check(("object:property-change:accessible-name", pyatspi.ROLE_STATIC, "緑(Green)= 100[64]") in changes
          or ("object:property-change:accessible-name", pyatspi.ROLE_LABEL, "緑(Green)= 100[64]") in changes,
          "the label's new caption is signalled on the label: " + repr(changes))
    check(("object:property-change:accessible-description", pyatspi.ROLE_SCROLL_BAR, "緑(Green)") in changes,
          "the slider's new value text is signalled on the slider: " + repr(changes))
    check(all(role is not None for _, role, _ in changes), "every change names an object on the bus")

    action = button.queryAction()
    names = [action.getName(i) for i in range(action.nActions)]
    action.doAction(names.index("Press") if "Press" in names else 0)
    try:
        process.wait(timeout=10)
        check(process.returncode == 0, "the button's action ends the program")
    except subprocess.TimeoutExpired:
        check(False, "the button's action ends the program")
finally:
    if process.poll() is None:
        process.kill()

print(f"{len(passes)} passed, {len(failures)} failed")
sys.exit(1 if failures else 0)
