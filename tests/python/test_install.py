"""cmake --install: the prefix and DESTDIR decide where the module goes, and the installed module imports
from its site folder alone."""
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


def site_folder() -> str:
    cache = (BUILD / "CMakeCache.txt").read_text(encoding="utf-8")
    return re.search(r"^ZUZEZUZA_PYTHON_SITE:\w+=(.*)$", cache, re.M).group(1)


@pytest.mark.parametrize("staged", [False, True], ids=["prefix", "destdir"])
def test_install_goes_below_prefix_and_imports(tmp_path, staged):
    site = site_folder()
    assert not os.path.isabs(site), "the site folder must follow the prefix"
    env = dict(os.environ)
    if staged:
        # As a distribution packager does: the final prefix, staged below DESTDIR.
        prefix = "/opt/zuzezuza-staged"
        env["DESTDIR"] = str(tmp_path / "stage")
        root = tmp_path / "stage" / prefix.lstrip("/")
    else:
        prefix = str(tmp_path / "prefix")
        env.pop("DESTDIR", None)
        root = pathlib.Path(prefix)

    result = subprocess.run([CMAKE, "--install", str(BUILD), "--prefix", prefix],
                            capture_output=True, text=True, env=env, timeout=300)
    assert result.returncode == 0, result.stdout + result.stderr
    installed = sorted(p.relative_to(root).as_posix() for p in root.rglob("*") if p.is_file())
    assert installed == [f"{site}/zuzezuza.pth", f"{site}/zuzezuza/_zuzezuza.abi3.so"]
    # Nothing was written anywhere else (the interpreter's own site folder among them). The manifest
    # names the final places, below the prefix, whether or not they were staged below DESTDIR.
    manifest = (BUILD / "install_manifest.txt").read_text(encoding="utf-8").split()
    assert sorted(manifest) == sorted(str(pathlib.Path(prefix) / name) for name in installed)

    site_dir = root / site
    assert (site_dir / "zuzezuza.pth").read_text(encoding="utf-8").split() == ["zuzezuza"]
    dynamic = subprocess.run(["readelf", "-d", str(site_dir / "zuzezuza" / "_zuzezuza.abi3.so")],
                             capture_output=True, text=True, check=True).stdout
    runpath = re.search(r"\(RUNPATH\)\s+Library runpath: \[(.*)\]", dynamic)
    assert runpath, dynamic
    assert runpath.group(1).split(":") == RUNPATH

    # A fresh interpreter that knows nothing of the build folder, with only the site folder added
    # (through site.addsitedir, so that the .pth file is read).
    clean = {k: v for k, v in os.environ.items() if not k.startswith("PYTHON")}
    clean["QT_QPA_PLATFORM"] = "offscreen"
    code = f"import site; site.addsitedir({str(site_dir)!r})\n" + SHOW_WINDOW
    shown = subprocess.run([sys.executable, "-I", "-c", code, str(site_dir)],
                           capture_output=True, text=True, env=clean, timeout=120)
    assert shown.returncode == 0, shown.stdout + shown.stderr
    assert shown.stdout.split()[-1] == "shown"
