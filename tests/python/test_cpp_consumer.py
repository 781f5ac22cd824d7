"""C++ programs against an installed library: the README's CMake project and program, and the example of
examples/cpp, configured with find_package against an install below a temporary prefix, built with
warnings as errors, and run offscreen without any search path of the caller's.

A program ends in app.exec(); a probe linked beside it looks at the visible windows once the event loop
turns and quits. Every installed header is also compiled on its own, one source file each, so that a
header that needs a file left out of the install (a private one), that compiles only inside the
library's build or only after another of ours, fails here; and the installed headers include one
another only as <zuzezuza/...>, so that a program's own headers of the same names (core/Typography.h)
cannot stand in for them. Qt's headers come precompiled for the one-header sources: parsed anew for each
of some hundred sources they cost minutes."""
import importlib.util
import json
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
# The warnings an application may hold its own build to; the library's headers must trip none of them.
STRICT_FLAGS = "-Wall -Wextra -Wshadow -Werror"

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
    run(configure + [f"-DCMAKE_CXX_FLAGS={STRICT_FLAGS}", "-DCMAKE_EXPORT_COMPILE_COMMANDS=ON"], env=env, cwd=project)
    assert build_it == ["cmake", "--build", "build"], build_it
    run([TOOLS_DEV, CMAKE] + build_it[1:] + ["-j", "2"], env=env, cwd=project)
    assert start == [f"build/{target}"], start
    return project, start


def program_environment():
    env = {k: v for k, v in os.environ.items()
           if not k.startswith(("PYTHON", "LD_")) and k != "QT_PLUGIN_PATH"}
    env["QT_QPA_PLATFORM"] = "offscreen"
    if os.environ.get("ZUZEZUZA_SANITIZED"):
        # A library built with sanitizers needs their run times first in a program built without them.
        env["LD_PRELOAD"] = os.environ["LD_PRELOAD"]
    return env


def build_against(installed, project, extra_flags=()):
    """Configures and builds a CMake project against the install, with the strict warnings."""
    prefix, env = installed
    run([CMAKE, "-S", ".", "-B", "build", "-G", "Ninja", f"-DCMAKE_PREFIX_PATH={prefix}",
         f"-DCMAKE_CXX_FLAGS={STRICT_FLAGS}", *extra_flags], env=env, cwd=project)
    run([CMAKE, "--build", "build", "-j", "2"], env=env, cwd=project)


def test_readme_program_builds_against_the_install_and_runs(consumer):
    project, start = consumer
    result = run([TOOLS_DEV, *start], env=program_environment(), cwd=project)
    assert result.stdout.splitlines() == ['window velora::windowing::Window "Hello"'], result.stderr


def test_program_takes_nothing_of_python_but_its_runtime_library(consumer):
    """The shared object carries the Python wrappers, so a program links Python's run-time library; it
    needs no Python header on its compile line and no Python development files to configure."""
    project, _ = consumer
    commands = json.loads((project / "build" / "compile_commands.json").read_text(encoding="utf-8"))
    assert commands
    for command in commands:
        assert "python3" not in command["command"].lower(), command["command"]
    cache = (project / "build" / "CMakeCache.txt").read_text(encoding="utf-8")
    assert not re.search(r"^Python3?_", cache, re.M), "the package looked for Python's development files"
    link = (project / "build" / "build.ninja").read_text(encoding="utf-8")
    assert re.search(r"libpython3\.\d+\.so\.\d", link), "the program does not link Python's run-time library"


def test_installed_headers_include_the_library_by_its_prefix(installed):
    """An installed header names another of the library's as <zuzezuza/core/Typography.h>: a quoted or
    folder-relative include ("core/Typography.h") would find a program's own header of that name first."""
    prefix, _ = installed
    include = prefix / "include" / "zuzezuza"
    headers = {p.relative_to(include).as_posix() for p in include.rglob("*.h")}
    folders = {header.split("/")[0] for header in headers}
    wrong = []
    for header in sorted(headers):
        for line in (include / header).read_text(encoding="utf-8").splitlines():
            found = re.match(r"\s*#\s*include\s*([<\"])([^>\"]+)[>\"]", line)
            if not found:
                continue
            delimiter, name = found.groups()
            if delimiter == '"' or name.split("/")[0] in folders:
                wrong.append(f"{header}: {line.strip()}")
            elif name.startswith("zuzezuza/") and name[len("zuzezuza/"):] not in headers:
                wrong.append(f"{header}: {line.strip()} (not an installed header)")
    assert not wrong, "\n".join(wrong)


def test_program_with_headers_named_as_the_librarys_builds(installed, tmp_path):
    """A program with a core/Typography.h of its own, found first on its include path, still gets the
    library's Typography wherever the library's headers need it."""
    (tmp_path / "own" / "core").mkdir(parents=True)
    (tmp_path / "own" / "core" / "Typography.h").write_text(
        "#pragma once\nnamespace mail { struct Typography { int scale = 1; }; }\n")
    (tmp_path / "main.cpp").write_text("""
#include "core/Typography.h"

#include <zuzezuza/basicinput/Button.h>
#include <zuzezuza/textfields/Label.h>

int main()
{
    mail::Typography own;
    const Typography::FontRole role = Typography::FontRole::Title;
    return own.scale == 1 && role == Typography::FontRole::Title
        && sizeof(velora::textfields::Label) > sizeof(velora::basicinput::Button) ? 0 : 1;
}
""")
    (tmp_path / "CMakeLists.txt").write_text(
        "cmake_minimum_required(VERSION 3.25)\nproject(mail LANGUAGES CXX)\n"
        "find_package(ZuzezuZa CONFIG REQUIRED)\n"
        "add_executable(mail main.cpp)\n"
        "target_include_directories(mail BEFORE PRIVATE own)\n"
        "target_link_libraries(mail PRIVATE ZuzezuZa::zuzezuza)\n")
    build_against(installed, tmp_path)


def test_cpp_example_builds_against_the_install_and_runs(installed, tmp_path):
    """examples/cpp as an application builds it: against the install, with warnings as errors."""
    project = tmp_path / "example"
    shutil.copytree(SOURCE / "examples" / "cpp", project)
    (project / "probe.cpp").write_text(PROBE)
    with open(project / "CMakeLists.txt", "a", encoding="utf-8") as cmake:
        cmake.write("\ntarget_sources(zuzezuza_cpp_example PRIVATE probe.cpp)\n")
    build_against(installed, project)
    result = run([str(project / "build" / "zuzezuza_cpp_example")], env=program_environment(), cwd=project)
    assert result.stdout.splitlines() == ['window velora::windowing::Window "ZuzezuZa in C++"'], result.stderr


def test_every_installed_header_compiles_on_its_own(installed, tmp_path):
    prefix, env = installed
    include = prefix / "include" / "zuzezuza"
    headers = sorted(p.relative_to(include).as_posix() for p in include.rglob("*.h"))
    assert "core/Resources.h" in headers and "windowing/Window.h" in headers
    assert not [h for h in headers if h.endswith("_p.h")], "private headers are installed"
    sources = []
    for number, header in enumerate(headers):
        sources.append(f"header_{number}.cpp")
        (tmp_path / sources[-1]).write_text(f"#include <zuzezuza/{header}>\n")
    (tmp_path / "CMakeLists.txt").write_text(
        "cmake_minimum_required(VERSION 3.25)\nproject(headers LANGUAGES CXX)\n"
        "find_package(ZuzezuZa CONFIG REQUIRED)\n"
        f"add_library(headers OBJECT {' '.join(sources)})\n"
        "target_link_libraries(headers PRIVATE ZuzezuZa::zuzezuza)\n"
        # Imported include folders are system folders, whose warnings the compiler keeps to itself.
        "set_target_properties(headers PROPERTIES NO_SYSTEM_FROM_IMPORTED ON)\n"
        "target_precompile_headers(headers PRIVATE <QtWidgets/QtWidgets>)\n")
    # Clang reads a precompiled header as it needs it, where GCC loads all of it for every source.
    compiler = [f"-DCMAKE_CXX_COMPILER={shutil.which('clang++')}"] if shutil.which("clang++") else []
    run([CMAKE, "-S", ".", "-B", "build", "-G", "Ninja", f"-DCMAKE_PREFIX_PATH={prefix}",
         f"-DCMAKE_CXX_FLAGS={STRICT_FLAGS}", *compiler], env=env, cwd=tmp_path)
    run([CMAKE, "--build", "build", "-j", "2"], env=env, cwd=tmp_path)


def test_locals_of_a_subclass_shadow_nothing_of_the_library(installed, tmp_path):
    """A program's subclass of any exported class may name its locals as it likes: GCC's -Wshadow
    counts a base's private members too, so a private pointer named d made every local d an error."""
    lister = SOURCE / "tests" / "api" / "public_classes.py"
    found = importlib.util.spec_from_file_location("public_classes", lister)
    public_classes = importlib.util.module_from_spec(found)
    found.loader.exec_module(public_classes)
    prefix, _ = installed
    include = prefix / "include" / "zuzezuza"
    lines, subclasses = [], 0
    for header in sorted(include.rglob("*.h")):
        lines.append(f"#include <zuzezuza/{header.relative_to(include).as_posix()}>")
        text = header.read_text(encoding="utf-8")
        for namespace, name, _, _ in public_classes.classes(header):
            # A final class, or one that keeps its destructor to itself (a process-wide service), has no
            # subclasses.
            head = re.search(rf"\b{name} final\b", text)
            destructor = text.find(f"~{name}()")
            access = re.findall(r"^(public|protected|private):", text[:max(destructor, 0)], re.M)
            if head or (destructor >= 0 and access and access[-1] == "private"):
                continue
            qualified = f"{namespace}::{name}" if namespace else name
            # Short names an application's code uses everywhere (d_ptr is QObject's own, in every Qt class).
            lines.append(f"struct Local{subclasses} : {qualified} "
                         "{ int probe() const { int d = 1, p = 2, q = 3; return d + p + q; } };")
            subclasses += 1
    assert subclasses > 100
    (tmp_path / "subclasses.cpp").write_text("\n".join(lines) + "\n")
    (tmp_path / "CMakeLists.txt").write_text(
        "cmake_minimum_required(VERSION 3.25)\nproject(subclasses LANGUAGES CXX)\n"
        "find_package(ZuzezuZa CONFIG REQUIRED)\n"
        "add_library(subclasses OBJECT subclasses.cpp)\n"
        "target_link_libraries(subclasses PRIVATE ZuzezuZa::zuzezuza)\n"
        "set_target_properties(subclasses PROPERTIES NO_SYSTEM_FROM_IMPORTED ON)\n")
    build_against(installed, tmp_path)
