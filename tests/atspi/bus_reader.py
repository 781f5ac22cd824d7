"""Reads the probe application over the accessibility bus through libatspi, as a screen reader does.

Expects DISPLAY and DBUS_SESSION_BUS_ADDRESS of the private session that run_bus_test.sh starts.
"""
from __future__ import annotations

import os
import selectors
import signal
import subprocess
import sys
import time
import warnings
from dataclasses import dataclass, field
from pathlib import Path

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Atspi, GLib  # noqa: E402

HERE = Path(__file__).resolve().parent
APP_NAME = "zuzezuza-atspi-probe"
TIMEOUT = 20.0

# What each control was heard as, printed at the end of the run as the screen reader's view.
HEARD: dict[str, str] = {}


def pump(seconds: float = 0.0) -> None:
    """Dispatches what the bus delivered, for at most \\a seconds when nothing is pending."""
    context = GLib.MainContext.default()
    end = time.monotonic() + seconds
    while True:
        while context.pending():
            context.iteration(False)
        if time.monotonic() >= end:
            return
        time.sleep(0.01)


def wait_until(condition, what: str, timeout: float = TIMEOUT):
    """Polls \\a condition (pumping the bus) until it returns a true value; fails after \\a timeout."""
    end = time.monotonic() + timeout
    last_error = None
    while time.monotonic() < end:
        pump()
        try:
            value = condition()
            if value:
                return value
        except GLib.Error as error:  # the object may not be on the bus yet
            last_error = error
        time.sleep(0.02)
    raise AssertionError(f"timed out waiting for {what}" + (f" ({last_error})" if last_error else ""))


class ProbeApp:
    """The probe application in its own process group, driven line by line; ended on close()."""

    def __init__(self) -> None:
        env = dict(os.environ)
        env["QT_QPA_PLATFORM"] = "xcb"
        env["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
        env.pop("QT_ACCESSIBILITY", None)
        self.process = subprocess.Popen(
            [sys.executable, str(HERE / "probe_app.py")],
            stdin=subprocess.PIPE, stdout=subprocess.PIPE, text=True, env=env, start_new_session=True)
        self._selector = selectors.DefaultSelector()
        self._selector.register(self.process.stdout, selectors.EVENT_READ)
        self._expect("ready")

    def _expect(self, wanted: str, answered: bool = False) -> str:
        """Waits for the line \\a wanted; with \\a answered, for \\a wanted followed by an answer, which it returns."""
        end = time.monotonic() + TIMEOUT
        while time.monotonic() < end:
            if not self._selector.select(timeout=max(0.0, end - time.monotonic())):
                break
            line = self.process.stdout.readline()
            if not line:
                raise AssertionError(f"the probe application ended (exit {self.process.wait()})")
            line = line.strip()
            if line == wanted and not answered:
                return ""
            if answered and line.startswith(wanted + " "):
                return line[len(wanted) + 1:]
            if line.startswith("error"):
                raise AssertionError(f"the probe application failed: {line}")
        raise AssertionError(f"the probe application did not answer {wanted!r}")

    def command(self, line: str) -> None:
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()
        self._expect(f"ok {line}")
        pump()

    def ask(self, line: str) -> str:
        """Sends a question such as "clicks button" and returns the probe application's answer."""
        self.process.stdin.write(line + "\n")
        self.process.stdin.flush()
        answer = self._expect(f"ok {line}", answered=True)
        pump()
        return answer

    def close(self) -> None:
        if self.process.poll() is None:
            try:
                self.process.stdin.write("quit\n")
                self.process.stdin.flush()
                self.process.wait(timeout=5)
            except (OSError, subprocess.TimeoutExpired):
                pass
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()
        self._selector.close()


def application() -> Atspi.Accessible:
    """The probe application's root object on the bus."""
    def find():
        desktop = Atspi.get_desktop(0)
        for index in range(desktop.get_child_count()):
            child = desktop.get_child_at_index(index)
            if child is not None and child.get_name() == APP_NAME:
                return child
        return None

    return wait_until(find, f"{APP_NAME} on the accessibility bus")


def walk(root: Atspi.Accessible):
    stack = [root]
    while stack:
        node = stack.pop()
        yield node
        try:
            count = node.get_child_count()
        except GLib.Error:
            continue
        for index in reversed(range(count)):
            child = node.get_child_at_index(index)
            if child is not None:
                stack.append(child)


def find(root: Atspi.Accessible, object_name: str) -> Atspi.Accessible:
    """The object whose accessible id ends in \\a object_name (the Qt object name)."""
    def search():
        for node in walk(root):
            try:
                ident = node.get_accessible_id() or ""
            except GLib.Error:
                continue
            if ident == object_name or ident.endswith("." + object_name):
                return node
        return None

    return wait_until(search, f"{object_name} on the bus")


def states(node: Atspi.Accessible) -> set[str]:
    return {state.value_nick for state in node.get_state_set().get_states()}


@dataclass
class Heard:
    """What a screen reader hears of one object."""

    role: str
    name: str
    description: str
    states: set[str]
    actions: list[tuple[str, str]] = field(default_factory=list)
    value: tuple[float, float, float] | None = None
    relations: list[tuple[str, str]] = field(default_factory=list)
    text: str | None = None

    def line(self) -> str:
        parts = [f"role={self.role}", f"name={self.name!r}"]
        if self.description:
            parts.append(f"description={self.description!r}")
        parts.append("states=" + ",".join(sorted(self.states)))
        if self.actions:
            parts.append("actions=" + ",".join(f"{a}[{k}]" if k else a for a, k in self.actions))
        if self.value is not None:
            parts.append("value={:g} ({:g}..{:g})".format(*self.value))
        if self.relations:
            parts.append("relations=" + ",".join(f"{r}->{t!r}" for r, t in self.relations))
        if self.text is not None:
            parts.append(f"text={self.text!r}")
        return " ".join(parts)


def target_label(node: Atspi.Accessible) -> str:
    ident = node.get_accessible_id() or ""
    return ident.rsplit(".", 1)[-1] or node.get_name()


def hear(node: Atspi.Accessible) -> Heard:
    heard = Heard(node.get_role_name(), node.get_name() or "", node.get_description() or "", states(node))
    action = node.get_action_iface()
    if action is not None:
        with warnings.catch_warnings():
            # The replacement of get_action_name is not in every libatspi this runs with.
            warnings.simplefilter("ignore", DeprecationWarning)
            heard.actions = [(action.get_action_name(i), action.get_key_binding(i) or "")
                             for i in range(action.get_n_actions())]
    value = node.get_value_iface()
    if value is not None:
        heard.value = (value.get_current_value(), value.get_minimum_value(), value.get_maximum_value())
    for relation in node.get_relation_set():
        kind = relation.get_relation_type().value_nick
        for index in range(relation.get_n_targets()):
            heard.relations.append((kind, target_label(relation.get_target(index))))
    if node.get_text_iface() is not None:
        heard.text = Atspi.Text.get_text(node, 0, -1)
    return heard


class EventLog:
    """Records the events of the given kinds that reach the bus while it is open."""

    def __init__(self, *kinds: str) -> None:
        self.events: list[tuple[str, str, int, int, object]] = []
        # The object each event came from, in the same order: objects without an object name of their own
        # (such as table cells) share their widget's label above.
        self.sources: list[Atspi.Accessible | None] = []
        self._listener = Atspi.EventListener.new(self._record)
        self._kinds = kinds
        for kind in kinds:
            self._listener.register(kind)

    def _record(self, event) -> None:
        try:
            source = target_label(event.source) if event.source is not None else ""
        except GLib.Error:
            source = ""
        self.events.append((event.type, source, event.detail1, event.detail2, event.any_data))
        self.sources.append(event.source)

    def clear(self) -> None:
        self.events.clear()
        self.sources.clear()

    def of(self, source: str, prefix: str = "") -> list[tuple[str, int, int, object]]:
        return [(kind, d1, d2, data) for kind, src, d1, d2, data in self.events
                if src == source and kind.startswith(prefix)]

    def close(self) -> None:
        for kind in self._kinds:
            self._listener.deregister(kind)


def accessibility_bus():
    """A connection of our own to the accessibility bus, to see signals as they are sent."""
    from gi.repository import Gio

    session = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    address = session.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress", None,
                                GLib.VariantType.new("(s)"), Gio.DBusCallFlags.NONE, -1, None).unpack()[0]
    flags = Gio.DBusConnectionFlags.AUTHENTICATION_CLIENT | Gio.DBusConnectionFlags.MESSAGE_BUS_CONNECTION
    return Gio.DBusConnection.new_for_address_sync(address, flags, None, None)


class SignalLog:
    """Records the type signature of every \\a member signal of \\a interface on the accessibility bus,
    as libatspi sees it before it decides whether to hand the event on."""

    def __init__(self, interface: str, member: str) -> None:
        self.signatures: list[str] = []
        self._bus = accessibility_bus()
        self._id = self._bus.signal_subscribe(None, interface, member, None, None, 0, self._record)

    def _record(self, _bus, _sender, _path, _interface, _member, parameters) -> None:
        self.signatures.append(parameters.get_type_string())

    def close(self) -> None:
        self._bus.signal_unsubscribe(self._id)
        self._bus.close_sync(None)
