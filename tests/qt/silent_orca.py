"""Runs the Orca screen reader with a speech server that says nothing. Orca
still writes every utterance to its debug log, as "SPEECH OUTPUT: '...'".

usage: python3 silent_orca.py PREFERENCES_DIR DEBUG_LOG

Orca's own launcher would refuse to start while any other Orca of the same
user runs, which parallel tests do; this one starts it directly.
"""
import sys
import types

from orca import debug

preferences, log = sys.argv[1], sys.argv[2]
debug.debugLevel = debug.LEVEL_ALL
debug.eventDebugLevel = debug.LEVEL_OFF
debug.debugFile = open(log, "w", buffering=1)

from orca import orca, speechserver


class SilentServer(speechserver.SpeechServer):
    @staticmethod
    def getFactoryName():
        return "silent"

    @staticmethod
    def getSpeechServers():
        return [SilentServer()]

    @staticmethod
    def getSpeechServer(info=None):
        return SilentServer()

    def getInfo(self):
        return ["silent", "silent"]

    def getVoiceFamilies(self):
        return []


# Orca imports its speech server factory by module name.
factory = types.ModuleType("silent_speech")
factory.SpeechServer = SilentServer
sys.modules[factory.__name__] = factory

settings = orca.getSettingsManager()
settings.activate(preferences, {"speechServerFactory": factory.__name__, "speechServerInfo": None,
                                "enableBraille": False, "enableSound": False})
sys.exit(orca.main())
