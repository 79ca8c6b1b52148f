"""Reads Respito's widgets through the accessibility bus, as a screen reader
does. Each command waits for what it looks for and prints it, or fails:

  cell NAME            a grid cell that speaks NAME
  status PATTERN       the countdown label: its spoken name matching PATTERN
  label PATTERN        a label whose spoken name matches PATTERN, clock or not
  button NAME          a push button named NAME that is showing
  press NAME           the same, pressed through its press action
  alert PREFIX         a showing alert whose name begins with PREFIX
  extents NAME         a showing push button named NAME: "x y width height"
                       on the screen
  dump                 the whole tree, role and name, for a person to read
"""
import re
import sys
import time

import pyatspi

# The clock shown, alone or after words such as "Break postponed: ".
CLOCK = re.compile(r"^(.*: )?\d\d:\d\d:\d\d")


def walk(node, depth=0):
    if node is None or depth > 16:
        return
    yield node, depth
    for index in range(node.childCount):
        try:
            child = node.getChildAtIndex(index)
        except Exception:
            continue
        yield from walk(child, depth + 1)


def program():
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == "respito":
            return app
    return None


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def wait_for(matches, seconds):
    deadline = time.time() + seconds
    while time.time() < deadline:
        app = program()
        if app is not None:
            for node, _ in walk(app):
                try:
                    found = matches(node)
                except Exception:
                    found = None
                if found:
                    return found
        time.sleep(0.3)
    return None


def main(command, argument=""):
    if command == "dump":
        app = program()
        if app is None:
            return 1
        for node, depth in walk(app):
            print("  " * depth + f"{node.getRoleName()}: {node.name!r}")
        return 0
    if command == "cell":
        found = wait_for(lambda n: n.getRole() == pyatspi.ROLE_TABLE_CELL and n.name == argument and n.name, 10)
    elif command == "status":
        pattern = re.compile(argument)

        def countdown(node):
            if node.getRole() != pyatspi.ROLE_LABEL:
                return None
            shown = node.description or ""
            if CLOCK.match(shown) and pattern.search(node.name or ""):
                return f"{node.name} ({shown})"
            return None

        found = wait_for(countdown, 10)
    elif command == "label":
        pattern = re.compile(argument)
        found = wait_for(lambda n: n.getRole() == pyatspi.ROLE_LABEL and pattern.search(n.name or "") and n.name, 10)
    elif command == "button":
        found = wait_for(
            lambda n: n.getRole() == pyatspi.ROLE_PUSH_BUTTON and n.name == argument and showing(n) and n.name, 10)
    elif command == "press":
        def press(node):
            if node.getRole() != pyatspi.ROLE_PUSH_BUTTON or node.name != argument or not showing(node):
                return None
            action = node.queryAction()
            for index in range(action.nActions):
                if action.getName(index).lower() == "press":
                    action.doAction(index)
                    return node.name
            return None

        found = wait_for(press, 10)
    elif command == "extents":
        def extents(node):
            if node.getRole() != pyatspi.ROLE_PUSH_BUTTON or node.name != argument or not showing(node):
                return None
            box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            return f"{box.x} {box.y} {box.width} {box.height}"

        found = wait_for(extents, 10)
    elif command == "alert":
        found = wait_for(lambda n: n.getRole() == pyatspi.ROLE_ALERT and (n.name or "").startswith(argument)
                         and showing(n) and n.name, 100)
    else:
        print(__doc__, file=sys.stderr)
        return 2
    if not found:
        print(f"no {command} {argument!r} on the accessibility bus", file=sys.stderr)
        return 1
    print(found)
    return 0


sys.exit(main(*sys.argv[1:]))
