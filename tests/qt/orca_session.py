"""What the tests that listen to Orca share: a home, XDG folders and a
session bus of their own, Orca with a silent speech server (silent_orca.py)
and what it said, read from its debug log."""
import os
import re
import shutil
import subprocess
import sys
import tempfile
import time

here = os.path.dirname(os.path.abspath(__file__))


def own_home(script, arguments, only_accessibility_bus=False):
    """The home this run of script has to itself. The first run makes it, with
    XDG folders and a session bus, runs script with arguments again in it,
    removes it and exits with that run's status. With only_accessibility_bus
    the bus starts the accessibility bus and no other service (browsers
    would start desktop portals, whose document store stays mounted in the
    runtime folder)."""
    if "HOROTE2_ORCA_HOME" in os.environ:
        return os.environ["HOROTE2_ORCA_HOME"]
    with tempfile.TemporaryDirectory(prefix="horote2-orca-") as home:
        environment = dict(os.environ, HOME=home, HOROTE2_ORCA_HOME=home, GSETTINGS_BACKEND="memory")
        for variable, folder in [("XDG_CONFIG_HOME", "config"), ("XDG_DATA_HOME", "data"),
                                 ("XDG_CACHE_HOME", "cache"), ("XDG_RUNTIME_DIR", "runtime")]:
            environment[variable] = os.path.join(home, folder)
            os.mkdir(environment[variable], 0o700)
        bus = ["dbus-run-session"]
        if only_accessibility_bus:
            services = os.path.join(home, "services")
            os.mkdir(services)
            shutil.copy("/usr/share/dbus-1/services/org.a11y.Bus.service", services)
            configuration = os.path.join(home, "bus.conf")
            with open(configuration, "w") as file:
                file.write("<busconfig><type>session</type><listen>unix:tmpdir=%s</listen><auth>EXTERNAL</auth>"
                           "<servicedir>%s</servicedir><policy context='default'><allow send_destination='*'/>"
                           "<allow eavesdrop='true'/><allow own='*'/></policy></busconfig>" % (home, services))
            bus.append("--config-file=" + configuration)
        status = subprocess.run(bus + ["--", sys.executable, script, *arguments], env=environment).returncode
    sys.exit(status)


def start_orca(home, log):
    return subprocess.Popen([sys.executable, os.path.join(here, "silent_orca.py"), os.path.join(home, "orca"), log],
                            stdout=subprocess.DEVNULL, stderr=open(os.path.join(home, "orca.err"), "w"))


# Each "SPEECH OUTPUT: 'text'" ends with the voice Orca spoke it in; a text of
# several lines goes on in indented lines, here joined with one space.
utterance = re.compile(r"SPEECH OUTPUT: '(.*?)'(?: voice=\S+)? ?\{", re.S)


def utterances(log):
    try:
        with open(log, encoding="utf-8", errors="replace") as text:
            return [re.sub(r"\s*\n\s*", " ", said) for said in utterance.findall(text.read())]
    except FileNotFoundError:
        return []


def wait_for(condition, seconds=20):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if condition():
            return True
        time.sleep(0.1)
    return False


def shown_to_assistive_technology(role):
    """Whether an application on the accessibility bus shows a control of
    role (a pyatspi role) yet."""
    import pyatspi
    for application in pyatspi.Registry.getDesktop(0):
        if application and pyatspi.findDescendant(application, lambda node: node and node.getRole() == role):
            return True
    return False
