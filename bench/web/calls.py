"""What a key step asks of the browser: the canvas and DOM calls a page makes
in bench.py's key steps of the red slider (the left arrow key), counted in
headless Chromium by wrapping the browser's own methods, a step's share of
each; the style settings by the property written.

usage: python3 calls.py PAGE_HTML [horote2|minimal]
"""
import pathlib
import shutil
import sys
import tempfile

import bench

COUNTING = """
window.horote2Calls = {};
const count = (name) => { horote2Calls[name] = (horote2Calls[name] || 0) + 1; };
const wrap = (prototype, names, label) => names.forEach((name) => {
    const original = prototype[name];
    prototype[name] = function () { count(label(name, arguments)); return original.apply(this, arguments); };
});
wrap(CanvasRenderingContext2D.prototype,
     ['measureText', 'fillText', 'fillRect', 'putImageData', 'getImageData', 'save', 'restore', 'clip', 'arc', 'fill'],
     (name) => name);
wrap(Element.prototype, ['setAttribute'], (name, args) => name + ' ' + args[0]);
const style = Object.getOwnPropertyDescriptor(HTMLElement.prototype, 'style').get;
Object.defineProperty(HTMLElement.prototype, 'style', {get() {
    return new Proxy(style.call(this), {set(target, property, value) {
        count('style.' + String(property)); target[property] = value; return true;
    }});
}});
for (const [prototype, name] of [[Node.prototype, 'textContent'], [CharacterData.prototype, 'data']]) {
    const property = Object.getOwnPropertyDescriptor(prototype, name);
    Object.defineProperty(prototype, name, {get: property.get, set(value) { count(name); property.set.call(this, value); }});
}
"""


def main():
    page = pathlib.Path(sys.argv[1]).resolve()
    name = sys.argv[2] if len(sys.argv) > 2 else "horote2"
    profile = tempfile.mkdtemp(prefix="horote2-calls-")
    browser = bench.browsers.Chromium(1, profile, False, True, True)
    try:
        browser.devtools("Performance.enable", {})
        bench.first_paint(browser, page)
        browser.call(COUNTING, ())
        bench.key_steps(browser, name)
        calls = browser.call("return horote2Calls", ())
    finally:
        browser.close()
        shutil.rmtree(profile, ignore_errors=True)
    print(f"| {page.name}: call | a step |\n| --- | --- |")
    for call, times in sorted(calls.items(), key=lambda item: (-item[1], item[0])):
        print(f"| {call} | {times / bench.KEY_STEPS:g} |")


if __name__ == "__main__":
    main()
