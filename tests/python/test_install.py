"""cmake --install: the prefix and DESTDIR decide where the module goes, the default goes where the
interpreter looks, and the installed module imports from its site folder alone, with its type stubs
beside it. The build tree's module loads nothing from the folder a program runs in."""
import ast
import enum
import json
import os
import pathlib
import re
import subprocess
import sys

import pytest

BUILD = pathlib.Path(os.environ["ZUZEZUZA_BINARY_DIR"])
CMAKE = os.environ.get("ZUZEZUZA_CMAKE", "cmake")
RUNPATH = ["$ORIGIN/../PySide6", "$ORIGIN/../shiboken6", "$ORIGIN/../PySide6/Qt/lib", "$ORIGIN/../zuzezuza.libs"]

SHOW_WINDOW = """
import sys
from PySide6.QtWidgets import QApplication, QLabel
import _zuzezuza
assert _zuzezuza.__file__.startswith(sys.argv[1]), _zuzezuza.__file__
_zuzezuza.prepareHighDpiApplication()
app = QApplication([])
_zuzezuza.initializeResources()
window = _zuzezuza.velora.windowing.Window(contentWidget=QLabel("installed"))
window.show()
app.processEvents()
assert window.isVisible() and window.contentWidget().text() == "installed"
print("shown")
"""


def cache_value(name: str) -> str:
    cache = (BUILD / "CMakeCache.txt").read_text(encoding="utf-8")
    return re.search(rf"^{name}:\w+=(.*)$", cache, re.M).group(1)


def runpath(library) -> list:
    dynamic = subprocess.run(["readelf", "-d", str(library)], capture_output=True, text=True, check=True).stdout
    assert "(RPATH)" not in dynamic, dynamic
    found = re.search(r"\(RUNPATH\)\s+Library runpath: \[(.*)\]", dynamic)
    assert found, dynamic
    return found.group(1).split(":")


@pytest.mark.parametrize("mode", ["prefix", "destdir", "default"])
def test_install_goes_below_prefix_and_imports(tmp_path, mode):
    site = cache_value("ZUZEZUZA_PYTHON_SITE")
    assert not os.path.isabs(site), "the site folder must follow the prefix"
    env = dict(os.environ)
    env.pop("DESTDIR", None)
    command = [CMAKE, "--install", str(BUILD)]
    if mode == "prefix":
        prefix = str(tmp_path / "prefix")
        root = pathlib.Path(prefix)
        command += ["--prefix", prefix]
    else:
        # As a distribution packager does: the final prefix, staged below DESTDIR. Without --prefix
        # it is the configured one, as in the README's "cmake --install build/default".
        prefix = "/opt/zuzezuza-staged" if mode == "destdir" else cache_value("CMAKE_INSTALL_PREFIX")
        env["DESTDIR"] = str(tmp_path / "stage")
        root = tmp_path / "stage" / prefix.lstrip("/")
        if mode == "destdir":
            command += ["--prefix", prefix]

    result = subprocess.run(command, capture_output=True, text=True, env=env, timeout=300)
    assert result.returncode == 0, result.stdout + result.stderr
    installed = sorted(p.relative_to(root).as_posix() for p in root.rglob("*") if p.is_file())
    assert [name for name in installed if name.startswith(site)] == [
        f"{site}/zuzezuza.pth", f"{site}/zuzezuza/_zuzezuza.abi3.so", f"{site}/zuzezuza/_zuzezuza.pyi"]
    package = cache_value("ZUZEZUZA_INSTALL_CMAKEDIR")
    # Besides, the headers and the CMake package for C++ programs, and the icon catalog.
    others = {"include/zuzezuza" if name.startswith("include/zuzezuza/") else os.path.dirname(name)
              for name in installed if not name.startswith(site)}
    # An empty data folder is the data root folder, as CMake's GNUInstallDirs reads it.
    datadir = cache_value("CMAKE_INSTALL_DATADIR") or cache_value("CMAKE_INSTALL_DATAROOTDIR")
    assert others == {"include/zuzezuza", package, f"{datadir}/zuzezuza"}, others
    # The icon catalog, whose keys the module looks up, as a file for other tools.
    catalog = json.loads((root / datadir / "zuzezuza" / "ZuzezuZaIcons.json").read_text(encoding="utf-8"))
    assert catalog["ic_velora_add_20_regular"] == 0xE07E
    # Nothing was written anywhere else (the interpreter's own site folder among them). The manifest
    # names the final places, below the prefix, whether or not they were staged below DESTDIR.
    manifest = (BUILD / "install_manifest.txt").read_text(encoding="utf-8").split()
    assert sorted(manifest) == sorted(str(pathlib.Path(prefix) / name) for name in installed)

    site_dir = root / site
    assert (site_dir / "zuzezuza.pth").read_text(encoding="utf-8").split() == ["zuzezuza"]
    assert runpath(site_dir / "zuzezuza" / "_zuzezuza.abi3.so") == RUNPATH
    # Debian's Qt and PySide6 are system libraries: no private copies go beside the module, though the
    # run-time search path keeps naming their folder for builds that bundle some.
    libs = site_dir / "zuzezuza.libs"
    assert not libs.exists() or not any(libs.iterdir())

    # A fresh interpreter that knows nothing of the build folder, with only the site folder added
    # (through site.addsitedir, so that the .pth file is read).
    clean = {k: v for k, v in os.environ.items() if not k.startswith("PYTHON")}
    clean["QT_QPA_PLATFORM"] = "offscreen"
    code = f"import site; site.addsitedir({str(site_dir)!r})\n" + SHOW_WINDOW
    shown = subprocess.run([sys.executable, "-I", "-c", code, str(site_dir)],
                           capture_output=True, text=True, env=clean, timeout=120)
    assert shown.returncode == 0, shown.stdout + shown.stderr
    assert shown.stdout.split()[-1] == "shown"

    # The README's advice for a site folder Python does not read, run as written: the module's own
    # folder on PYTHONPATH (the .pth file is not read from there).
    readme = (pathlib.Path(__file__).resolve().parents[2] / "README.md").read_text(encoding="utf-8")
    advice = re.search(r"^```sh\n(PYTHONPATH=\S+) python3 hello\.py\n```", readme, re.M)
    assert advice, "README.md gives no PYTHONPATH line"
    name, value = advice.group(1).split("=", 1)
    hello = tmp_path / "hello.py"
    hello.write_text(SHOW_WINDOW)
    value = value.replace("P/SITE", str(site_dir))
    shown = subprocess.run([sys.executable, str(hello), str(site_dir)], capture_output=True, text=True,
                           env=dict(clean, **{name: value}), timeout=120)
    assert shown.returncode == 0, shown.stdout + shown.stderr
    assert shown.stdout.split()[-1] == "shown"

    if mode == "default":
        # The interpreter reads the default site folder of the configured prefix by itself.
        read = subprocess.run([sys.executable, "-c", "import sys; print('\\n'.join(sys.path))"],
                              capture_output=True, text=True, env=clean, check=True).stdout.splitlines()
        assert str(pathlib.Path(prefix) / site) in read, read


def test_build_tree_module_loads_nothing_from_the_working_folder(tmp_path):
    module = BUILD / "python" / "_zuzezuza.abi3.so"
    # An empty entry is read as the working folder, and so is any relative one.
    entries = runpath(module)
    assert all(entry.startswith(("/", "$ORIGIN/")) for entry in entries), entries

    # A library planted under the name of one the module needs, in the folder a program runs from,
    # stays unread (an empty one would fail the import, a copy with the symbols would run its code).
    dynamic = subprocess.run(["readelf", "-d", str(module)], capture_output=True, text=True, check=True).stdout
    needed = re.findall(r"\(NEEDED\)\s+Shared library: \[(.*)\]", dynamic)
    planted = next(name for name in needed if "shiboken" in name or "pyside" in name)
    source = tmp_path / "planted.c"
    source.write_text("int planted;\n")
    subprocess.run(["cc", "-shared", "-fPIC", f"-Wl,-soname,{planted}", "-o", str(tmp_path / planted),
                    str(source)], check=True, capture_output=True)
    env = dict(os.environ, QT_QPA_PLATFORM="offscreen")
    env.pop("LD_LIBRARY_PATH", None)
    result = subprocess.run([sys.executable, "-c", "import _zuzezuza; print(open('/proc/self/maps').read())"],
                            cwd=tmp_path, env=env, capture_output=True, text=True, timeout=120)
    assert result.returncode == 0 and str(tmp_path) not in result.stdout, \
        f"{planted} was loaded from the working folder:\n{result.stderr[-2000:]}"


def _stub_index(tree):
    """Classes, functions (each with the argument names of its overloads) and assigned names by dotted path."""
    classes, functions, names = {}, {}, set()

    def walk(body, prefix):
        for node in body:
            if isinstance(node, ast.ClassDef):
                classes[prefix + node.name] = node
                walk(node.body, f"{prefix}{node.name}.")
            elif isinstance(node, ast.FunctionDef):
                arguments = node.args.posonlyargs + node.args.args + node.args.kwonlyargs
                functions.setdefault(prefix + node.name, []).append(
                    [a.arg for a in arguments if a.arg not in ("self", "cls")])
            elif isinstance(node, ast.Assign):
                names.update(prefix + target.id for target in node.targets if isinstance(target, ast.Name))

    walk(tree.body, "")
    return classes, functions, names


def _module_types(zz):
    """Every class and enumeration of velora and velora.windowing by dotted path, nested ones included."""
    found = {}
    pending = [("velora", zz.velora)]
    while pending:
        path, namespace = pending.pop()
        for name, value in list(vars(namespace).items()):
            if isinstance(value, type) and not name.startswith("__") and f"{path}.{name}" not in found:
                found[f"{path}.{name}"] = value
                if not issubclass(value, enum.Enum):
                    pending.append((f"{path}.{name}", value))
    return found


@pytest.fixture(scope="module")
def stub():
    return _stub_index(ast.parse((BUILD / "python" / "_zuzezuza.pyi").read_text(encoding="utf-8")))


def test_stub_holds_every_type_and_module_function(zz, stub):
    import inspect

    classes, functions, names = stub
    missing = [path for path in _module_types(zz) if path not in classes]
    missing += [name for name, value in list(vars(zz).items())
                if inspect.isbuiltin(value) and name not in functions]
    assert not missing
    assert {"FontRole", "QIntList", "QPointFList"} <= set(classes)
    assert "velora.SelectionMode.None_" in names
    # The generator passes over private names; the texture host is added to its output with its members.
    assert functions["velora._SpatialTextureHost.setLayerCount"] == [["count"]]
    assert "velora._SpatialTextureHost.isSupported" in functions


def test_stub_shows_underscore_entry_points_with_their_arguments(zz, stub):
    from shibokensupport.signature import get_signature

    _, functions, _ = stub
    wrong, checked = [], 0
    for path, cls in _module_types(zz).items():
        if issubclass(cls, enum.Enum):
            continue
        for name, method in list(vars(cls).items()):
            if not name.startswith("_") or name.startswith("__") or not callable(method):
                continue
            signatures = get_signature(method)
            expected = [[p for p in s.parameters if p != "self"]
                        for s in (signatures if isinstance(signatures, list) else [signatures])]
            checked += 1
            if sorted(functions.get(f"{path}.{name}", [])) != sorted(expected):
                wrong.append(f"{path}.{name}: {functions.get(f'{path}.{name}')} instead of {expected}")
    assert not wrong, "\n".join(wrong)
    assert functions["velora.SpatialView._addWidgetWithOwnership"] == [["widget", "ownership"]]
    assert functions["velora.DrawerView._setContentWidgetWithOwnership"] == [["widget", "ownership"]]
    assert checked > 40
