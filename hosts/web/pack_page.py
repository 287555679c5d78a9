#!/usr/bin/env python3
"""pack_page.py PAGE: stores the WebAssembly module that emscripten put in
PAGE as base64 gzipped instead, in the page's #horote2-module element, where
the page's loader (shell.html) has the browser unpack it. The module's own
data URI is left empty: the loader, not emscripten, instantiates it."""

import base64
import gzip
import re
import sys

PREFIX = 'data:application/octet-stream;base64,'
SLOT = '<script type="application/gzip" id="horote2-module"></script>'

path = sys.argv[1]
with open(path, encoding='utf-8') as file:
    page = file.read()
modules = re.findall(re.escape(PREFIX) + '([A-Za-z0-9+/=]+)', page)
if len(modules) != 1 or page.count(SLOT) != 1:
    sys.exit(f'{path}: not one module and one place for it')
packed = base64.b64encode(gzip.compress(base64.b64decode(modules[0]), 9, mtime=0)).decode('ascii')
page = page.replace(PREFIX + modules[0], PREFIX).replace(SLOT, SLOT.replace('><', '>' + packed + '<'))
with open(path, 'w', encoding='utf-8') as file:
    file.write(page)
