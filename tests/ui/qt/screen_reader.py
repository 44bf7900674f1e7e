"""What a screen reader gets from a program through AT-SPI, for the window tests.

The program runs on the test's own X display with its accessibility bridge on, and this
module reads it over the test's own accessibility bus, as Orca would: the applications on
the desktop, each object's role, name, description, states, actions and text, and the
events sent when a text changes or the focus moves. Keys go through AT-SPI's own key
synthesis, the way a screen reader's user presses them.

Waits are on conditions, checked as the bus delivers its events; the long timeout only
guards against a program that never gets there.
"""

import re
import subprocess
import time

import pyatspi
from gi.repository import Atspi, GLib

# Only guards a wait that would otherwise never end; no wait takes it in a passing run.
GUARD_SECONDS = 60

# Kana, CJK ideographs and full-width forms: a name with one of them is written in Japanese.
JAPANESE = re.compile("[\u3040-\u30ff\u3400-\u4dbf\u4e00-\u9fff\uff00-\uffef]")

# Roles whose objects are items of a list, a table or a tree, named by the data they show,
# not controls of their own.
ITEM_ROLES = {
    pyatspi.ROLE_LIST_ITEM,
    pyatspi.ROLE_TABLE_CELL,
    pyatspi.ROLE_TREE_ITEM,
    pyatspi.ROLE_TABLE_COLUMN_HEADER,
    pyatspi.ROLE_TABLE_ROW_HEADER,
}

# Roles that tell a screen reader's user nothing of what a control is.
NO_ROLES = {pyatspi.ROLE_INVALID, pyatspi.ROLE_UNKNOWN, pyatspi.ROLE_FILLER, pyatspi.ROLE_PANEL}

KEY_RETURN = 0xFF0D
KEY_ESCAPE = 0xFF1B
KEY_TAB = 0xFF09
KEY_SPACE = 0x20
MODIFIER_CONTROL = 1 << 2
MODIFIER_ALT = 1 << 3


def pump():
    """Hands the events that have come in to their listeners."""
    context = GLib.MainContext.default()
    while context.pending():
        context.iteration(False)


def wait_for(condition, what, seconds=GUARD_SECONDS):
    """Returns condition()'s first true value, checked each time the bus has spoken and at
    least every 20 ms; raises AssertionError naming WHAT when it never comes."""
    deadline = time.monotonic() + seconds
    while True:
        pump()
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"never came: {what}")
        time.sleep(0.02)


def states(obj):
    return set(obj.getState().getStates())


def has_state(obj, state):
    return obj.getState().contains(state)


def children(obj):
    found = []
    for index in range(obj.childCount):
        child = obj.getChildAtIndex(index)
        if child is not None:
            found.append(child)
    return found


def descendants(obj):
    """OBJ and everything below it, in the tree's order."""
    found = [obj]
    for child in children(obj):
        found.extend(descendants(child))
    return found


def text_of(obj):
    """The object's text, as a screen reader reads it through its text interface; None
    when it has none."""
    try:
        text = obj.queryText()
    except NotImplementedError:
        return None
    return text.getText(0, -1)


def actions_of(obj):
    """The object's actions as (name, key binding) pairs."""
    try:
        action = obj.queryAction()
    except NotImplementedError:
        return []
    return [(action.getName(i), action.getKeyBinding(i)) for i in range(action.nActions)]


def do_action(obj, name):
    action = obj.queryAction()
    for index in range(action.nActions):
        if action.getName(index) == name:
            action.doAction(index)
            return
    raise AssertionError(f"{describe(obj)} has no action {name}")


def relation_targets(obj, relation):
    targets = []
    for found in obj.getRelationSet():
        if found.getRelationType() == relation:
            targets.extend(found.getTarget(i) for i in range(found.getNTargets()))
    return targets


def role_name(role):
    return Atspi.role_get_name(role)


def describe(obj):
    return f"[{obj.getRoleName()}] {obj.name!r}"


def focusable_controls(root):
    """The controls under ROOT that the keyboard can reach: focusable and on the screen,
    items of lists and tables left out."""
    return [
        obj
        for obj in descendants(root)
        if has_state(obj, pyatspi.STATE_FOCUSABLE)
        and has_state(obj, pyatspi.STATE_SHOWING)
        and obj.getRole() not in ITEM_ROLES
    ]


def unnamed_controls(root):
    """What a screen reader could not tell its user of the controls under ROOT: each that
    takes the focus with no role worth saying or no name, as (role, name) pairs."""
    return [
        (obj.getRoleName(), obj.name)
        for obj in focusable_controls(root)
        if obj.getRole() in NO_ROLES or not obj.name.strip()
    ]


def controls_not_in_japanese(root):
    """The named controls under ROOT whose names hold no Japanese, as (role, name) pairs."""
    return [
        (obj.getRoleName(), obj.name)
        for obj in focusable_controls(root)
        if obj.name.strip() and not JAPANESE.search(obj.name)
    ]


def dump(obj, depth=0):
    """The tree under OBJ as a screen reader reads it, one object a line."""
    line = "  " * depth + describe(obj)
    if obj.description:
        line += f" description={obj.description!r}"
    text = text_of(obj)
    if text is not None:
        line += f" text={text!r}"
    actions = [name + (f"({keys})" if keys else "") for name, keys in actions_of(obj)]
    if actions:
        line += " actions=" + ",".join(actions)
    shown = sorted(
        pyatspi.stateToString(state)
        for state in states(obj)
        if state
        in (
            pyatspi.STATE_FOCUSABLE,
            pyatspi.STATE_FOCUSED,
            pyatspi.STATE_CHECKED,
            pyatspi.STATE_EDITABLE,
            pyatspi.STATE_SHOWING,
            pyatspi.STATE_ENABLED,
            pyatspi.STATE_IS_DEFAULT,
        )
    )
    line += " {" + ",".join(shown) + "}"
    lines = [line]
    # The lists of the boxes and the dialog hold files and folders: one item says enough.
    items = 0
    for child in children(obj):
        if child.getRole() in ITEM_ROLES:
            items += 1
            if items > 1:
                continue
        lines.append(dump(child, depth + 1))
    if items > 1:
        lines.append("  " * (depth + 1) + f"... {items - 1} more items")
    return "\n".join(lines)


class Events:
    """The text changes and focus moves that a screen reader hears, in the order sent."""

    def __init__(self):
        self.text_changes = []  # (source, "insert" or "delete", text)
        self.focused = None
        self._listener = self._heard
        pyatspi.Registry.registerEventListener(
            self._listener, "object:text-changed", "object:state-changed:focused"
        )

    def _heard(self, event):
        if event.type.startswith("object:text-changed"):
            kind = event.type.split(":")[2]
            self.text_changes.append((event.source, kind, event.any_data))
        elif event.detail1:
            self.focused = event.source

    def close(self):
        pyatspi.Registry.deregisterEventListener(
            self._listener, "object:text-changed", "object:state-changed:focused"
        )

    def changes_of(self, obj):
        return [(kind, text) for source, kind, text in self.text_changes if source == obj]


class Program:
    """A program under test, started on the test's display, and its application object on
    the accessibility bus."""

    def __init__(self, command, folder, log):
        self.log = log
        self.process = subprocess.Popen(command, cwd=folder, stdout=log, stderr=subprocess.STDOUT)
        self.app = wait_for(self._own_application, f"{command[0]} on the accessibility bus")

    def _own_application(self):
        desktop = pyatspi.Registry.getDesktop(0)
        for app in children(desktop):
            try:
                if app.get_process_id() == self.process.pid:
                    return app
            except GLib.Error:
                continue  # an application that has just left the bus
        return None

    def window(self, role, name=None):
        """The program's top-level window of ROLE (any role for None) and NAME (any name for
        None), once it is shown."""

        def shown():
            for window in self.windows(role):
                if name is None or window.name == name:
                    return window
            return None

        return wait_for(shown, f"a window {role_name(role) if role is not None else ''} {name or ''}")

    def windows(self, role):
        """The program's top-level windows of ROLE (any role for None) on the screen."""
        shown = []
        for window in children(self.app):
            try:
                if (role is None or window.getRole() == role) and has_state(window, pyatspi.STATE_SHOWING):
                    shown.append(window)
            except GLib.Error:
                continue  # a window closed since the list was read
        return shown

    def end(self):
        if self.process.poll() is None:
            self.process.terminate()
        self.process.wait(GUARD_SECONDS)


def find(root, role, name=None):
    """The first object under ROOT of ROLE (and NAME); AssertionError when there is none."""
    for obj in descendants(root):
        if obj.getRole() == role and (name is None or obj.name == name):
            return obj
    raise AssertionError(f"no {role_name(role)} {name or ''} in {describe(root)}")


def press_key(keysym):
    pyatspi.Registry.generateKeyboardEvent(keysym, None, pyatspi.KEY_SYM)


def press_with(modifiers, keysym):
    pyatspi.Registry.generateKeyboardEvent(modifiers, None, pyatspi.KEY_LOCKMODIFIERS)
    try:
        press_key(keysym)
    finally:
        pyatspi.Registry.generateKeyboardEvent(modifiers, None, pyatspi.KEY_UNLOCKMODIFIERS)


def type_text(text):
    pyatspi.Registry.generateKeyboardEvent(0, text, pyatspi.KEY_STRING)
