import os

import pytest

import bus_reader
from bus_reader import HEARD


def pytest_configure(config):
    if not os.environ.get("DBUS_SESSION_BUS_ADDRESS") or not os.environ.get("DISPLAY"):
        raise pytest.UsageError("run the bus test through tests/atspi/run_bus_test.sh, "
                                "which starts its session")


@pytest.fixture(scope="session")
def probe():
    """The probe application and its root object on the bus; ended after the session."""
    app = bus_reader.ProbeApp()
    try:
        yield app, bus_reader.application()
    finally:
        app.close()


def pytest_terminal_summary(terminalreporter):
    if not HEARD:
        return
    terminalreporter.section("what a screen reader hears")
    for key in sorted(HEARD):
        terminalreporter.write_line(f"{key}: {HEARD[key]}")
