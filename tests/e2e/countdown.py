"""Prints what Respito's status bar shows as the time left, read through the
accessibility bus as a screen reader reads it."""
import re
import sys
import time

import pyatspi

TIME = re.compile(r"^\d\d:\d\d:\d\d")


def labels(node, depth=0):
    if node is None or depth > 12:
        return
    if node.getRole() == pyatspi.ROLE_LABEL:
        # The name is the countdown in words, the description the clock shown.
        yield node.description or node.name or ""
    for index in range(node.childCount):
        yield from labels(node.getChildAtIndex(index), depth + 1)


def main():
    deadline = time.time() + 10
    while time.time() < deadline:
        for app in pyatspi.Registry.getDesktop(0):
            if app is None or app.name != "respito":
                continue
            for text in labels(app):
                if TIME.match(text):
                    print(text)
                    return 0
        time.sleep(0.3)
    print("no time left found", file=sys.stderr)
    return 1


sys.exit(main())
