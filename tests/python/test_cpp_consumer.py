"""A C++ program against an installed library: the README's CMake project and program, configured with
find_package against an install below a temporary prefix, built, and run offscreen without any search
path of the caller's.

The program ends in app.exec(); a probe linked beside it looks at the visible windows once the event
loop turns and quits. Every installed header is also compiled on its own, one source file each, so
that a header that needs a file left out of the install (a private one), that compiles only inside the
library's build or only after another of ours, fails here. Qt's headers come precompiled for that:
parsed anew for each of some hundred sources they cost minutes."""
import os
import pathlib
import re
import shlex
import shutil
import subprocess

import pytest

BUILD = pathlib.Path(os.environ["ZUZEZUZA_BINARY_DIR"])
CMAKE = os.environ.get("ZUZEZUZA_CMAKE", "cmake")
SOURCE = pathlib.Path(__file__).resolve().parents[2]
README = SOURCE / "README.md"
# The README runs each command through the checkout's tools/dev, the checkout being ~/zuzezuza there.
README_TOOLS_DEV = "~/zuzezuza/tools/dev"
TOOLS_DEV = str(SOURCE / "tools" / "dev")

PROBE = r"""
#include <QtCore/QCoreApplication>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QWidget>

#include <cstdio>

static void probeWindows()
{
    QTimer::singleShot(0, [] {
        for (QWidget *widget : QApplication::topLevelWidgets()) {
            if (widget->isVisible())
                std::printf("window %s \"%s\"\n", widget->metaObject()->className(),
                            qPrintable(widget->windowTitle()));
        }
        std::fflush(stdout);
        QCoreApplication::exit(0);
    });
    QTimer::singleShot(60000, [] { QCoreApplication::exit(3); });
}
Q_COREAPP_STARTUP_FUNCTION(probeWindows)
"""


def readme_blocks():
    text = README.read_text(encoding="utf-8")
    section = re.search(r"^## Using it from C\+\+\n(.*?)(?=^## )", text, re.S | re.M)
    assert section, "README.md has no section 'Using it from C++'"
    blocks = {}
    for language, body in re.findall(r"^```(\w+)\n(.*?)^```", section.group(1), re.S | re.M):
        assert language not in blocks, f"the section holds one {language} block"
        blocks[language] = body
    assert set(blocks) == {"cmake", "cpp", "sh"}, blocks.keys()
    return blocks


def run(command, **kwargs):
    result = subprocess.run(command, capture_output=True, text=True, timeout=900, **kwargs)
    assert result.returncode == 0, " ".join(map(str, command)) + "\n" + result.stdout + result.stderr
    return result


@pytest.fixture(scope="module")
def installed(tmp_path_factory):
    """An install below a temporary prefix: (prefix, the environment to build against it in)."""
    prefix = tmp_path_factory.mktemp("install") / "prefix"
    env = {k: v for k, v in os.environ.items() if k != "DESTDIR"}
    run([CMAKE, "--install", str(BUILD), "--prefix", str(prefix)], env=env)
    return prefix, env


@pytest.fixture(scope="module")
def consumer(installed, tmp_path_factory):
    """The README's project built against the install: (project folder, the command that starts it)."""
    prefix, env = installed
    blocks = readme_blocks()
    target = re.search(r"add_executable\((\w+)", blocks["cmake"]).group(1)
    source = re.search(rf"add_executable\({target}\s+([\w.]+)", blocks["cmake"]).group(1)
    project = tmp_path_factory.mktemp("project")
    (project / "probe.cpp").write_text(PROBE)
    (project / source).write_text(blocks["cpp"])
    (project / "CMakeLists.txt").write_text(blocks["cmake"] + f"\ntarget_sources({target} PRIVATE probe.cpp)\n")

    # The README's commands as written, through this checkout's tools/dev, in the project's folder, with
    # P the prefix. The build is a program's own: no compiler cache of ours, and warnings of the headers
    # are errors.
    lines = [shlex.split(line) for line in blocks["sh"].strip().splitlines()]
    assert all(line[0] == README_TOOLS_DEV for line in lines), lines
    configure, build_it, start = [line[1:] for line in lines]
    assert configure[:3] == ["cmake", "-S", "."] and "-DCMAKE_PREFIX_PATH=P" in configure, configure
    configure = [TOOLS_DEV, CMAKE] + [word.replace("=P", f"={prefix}") for word in configure[1:]]
    run(configure + ["-DCMAKE_CXX_FLAGS=-Wall -Wextra -Werror"], env=env, cwd=project)
    assert build_it == ["cmake", "--build", "build"], build_it
    run([TOOLS_DEV, CMAKE] + build_it[1:] + ["-j", "2"], env=env, cwd=project)
    assert start == [f"build/{target}"], start
    return project, start


def test_readme_program_builds_against_the_install_and_runs(consumer):
    project, start = consumer
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("PYTHON", "LD_")) and k != "QT_PLUGIN_PATH"}
    env["QT_QPA_PLATFORM"] = "offscreen"
    if os.environ.get("ZUZEZUZA_SANITIZED"):
        # A library built with sanitizers needs their run times first in a program built without them.
        env["LD_PRELOAD"] = os.environ["LD_PRELOAD"]
    result = run([TOOLS_DEV, *start], env=env, cwd=project)
    assert result.stdout.splitlines() == ['window velora::windowing::Window "Hello"'], result.stderr


def test_every_installed_header_compiles_on_its_own(installed, tmp_path):
    prefix, env = installed
    include = prefix / "include" / "zuzezuza"
    headers = sorted(p.relative_to(include).as_posix() for p in include.rglob("*.h"))
    assert "core/Resources.h" in headers and "windowing/Window.h" in headers
    assert not [h for h in headers if h.endswith("_p.h")], "private headers are installed"
    sources = []
    for number, header in enumerate(headers):
        sources.append(f"header_{number}.cpp")
        (tmp_path / sources[-1]).write_text(f'#include "{header}"\n')
    (tmp_path / "CMakeLists.txt").write_text(
        "cmake_minimum_required(VERSION 3.25)\nproject(headers LANGUAGES CXX)\n"
        "find_package(ZuzezuZa CONFIG REQUIRED)\n"
        f"add_library(headers OBJECT {' '.join(sources)})\n"
        "target_link_libraries(headers PRIVATE ZuzezuZa::zuzezuza)\n"
        "target_precompile_headers(headers PRIVATE <QtWidgets/QtWidgets>)\n")
    # Clang reads a precompiled header as it needs it, where GCC loads all of it for every source.
    compiler = [f"-DCMAKE_CXX_COMPILER={shutil.which('clang++')}"] if shutil.which("clang++") else []
    run([CMAKE, "-S", ".", "-B", "build", "-G", "Ninja", f"-DCMAKE_PREFIX_PATH={prefix}",
         "-DCMAKE_CXX_FLAGS=-Wall -Wextra -Werror", *compiler], env=env, cwd=tmp_path)
    run([CMAKE, "--build", "build", "-j", "2"], env=env, cwd=tmp_path)
