"""tools/dev as a user meets it on a host: what it passes into the build root, what it leaves behind in
the checkout and what it says when a command fails or there is no display.

The entry point runs on a stand-in host: a private mount namespace whose build root is a folder holding
this root's own /usr and /etc (read-only), with /mnt as the caller's folders that the root does not see
unless tools/dev shows them. The checkout is a copy of tools/dev owned by an ordinary user.
"""
import json
import os
import pathlib
import re
import shutil
import signal
import subprocess
import textwrap

import pytest

SOURCE = pathlib.Path(__file__).resolve().parents[2]
PACKAGES_MARK = pathlib.Path("/.zuzezuza-packages")
OWNER = (4242, 4243)

# Sets up the stand-in host and runs the command given after it there, with the environment given as
# NAME=value words before it. Inside the root the same build root is seen through a bind mount of /,
# so that / is a mount point (tools/dev makes the mounts below it private).
HOST = r"""
set -e
work=$1; shift
mkdir -p "$work/outer"
mount --rbind / "$work/outer"
exec chroot "$work/outer" /bin/sh -c '
    set -e
    work=$1; cwd=$2; shift 2
    root=$work/cache/trixie
    mkdir -p "$root/usr" "$root/etc" "$root/root" "$root/tmp" "$root/proc" "$root/dev" "$root/run" "$root/var"
    for link in bin lib lib64 sbin; do ln -sfn usr/$link "$root/$link"; done
    mount -o bind,ro /usr "$root/usr"
    mount -o bind,ro /etc "$root/etc"
    cp /.zuzezuza-packages "$root/.zuzezuza-packages"
    mount --bind "$work/outside" /mnt
    cd "$cwd"
    exec env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root ZUZEZUZA_CACHE="$work/cache" \
        ZUZEZUZA_NATIVE=0 "$@"
' sh "$work" "$@"
"""


def _can_stand_in() -> str:
    if os.geteuid() != 0:
        return "needs root"
    if not PACKAGES_MARK.exists():
        return "runs inside the provisioned build root only"
    if shutil.which("unshare") is None:
        return "needs unshare"
    # The stand-in's mounts must stay in its own namespace (tools/dev enters the root privately).
    if "shared:" in pathlib.Path("/proc/self/mountinfo").read_text():
        return "mounts made here would reach the host"
    return ""


needs_host = pytest.mark.skipif(bool(_can_stand_in()), reason=_can_stand_in() or "-")


@pytest.fixture
def host(tmp_path):
    """Runs a command through the stand-in host from a folder of the checkout (or `cwd`)."""
    checkout = tmp_path / "checkout"
    (checkout / "tools").mkdir(parents=True)
    shutil.copy2(SOURCE / "tools" / "dev", checkout / "tools" / "dev")
    shutil.copy2(SOURCE / "tools" / "debian13-packages.txt", checkout / "tools" / "debian13-packages.txt")
    for path in [checkout, *checkout.rglob("*")]:
        os.chown(path, *OWNER)
    (tmp_path / "outside").mkdir()

    def run(*command, env=(), cwd=None, timeout=120):
        words = [f"{name}={value}" for name, value in dict(env).items()]
        return subprocess.run(
            ["unshare", "--mount", "--propagation", "unchanged", "/bin/sh", "-c", HOST, "sh", str(tmp_path),
             str(cwd or checkout), *words, *command],
            capture_output=True, text=True, timeout=timeout)

    run.checkout = checkout
    run.outside = tmp_path / "outside"
    return run


def tools_dev(host) -> str:
    return str(host.checkout / "tools" / "dev")


@needs_host
@pytest.mark.parametrize("ending, status, said", [
    ("", 0, None),
    ("kill -ABRT $$", 128 + signal.SIGABRT, "signal SIGABRT"),
    ("kill -INT $$", 128 + signal.SIGINT, None),
], ids=["success", "abort", "interrupt"])
def test_files_written_into_the_checkout_belong_to_its_owner(host, ending, status, said):
    script = f"mkdir -p build/deep && touch build/deep/made made.txt; {ending}"
    result = host(tools_dev(host), "sh", "-c", script)
    assert result.returncode == status, result.stderr
    assert (host.checkout / "build" / "deep" / "made").exists()
    strangers = [str(p) for p in [host.checkout, *host.checkout.rglob("*")]
                 if (p.lstat().st_uid, p.lstat().st_gid) != OWNER]
    assert not strangers
    # The command's own words only, and one line of tools/dev's when a signal ended it: never the
    # internal script that enters the root.
    assert "mount --bind" not in result.stderr and "chroot" not in result.stderr, result.stderr
    notes = [line for line in result.stderr.splitlines() if line.startswith("tools/dev:")]
    assert notes == ([f"tools/dev: the command ended with status {status} ({said})"] if said else [])


@needs_host
def test_install_and_build_variables_reach_the_root(host):
    (host.outside / "stage").mkdir()
    (host.outside / "work").mkdir()
    script = 'mkdir -p "$DESTDIR" && touch "$DESTDIR/installed" && env'
    cases = {"/mnt/stage/usr/local": host.outside / "stage" / "usr" / "local",
             # Relative to the caller's folder, which the root does not see.
             "relative/stage": host.outside / "work" / "relative" / "stage"}
    for destdir, landed in cases.items():
        result = host(tools_dev(host), "sh", "-c", script, cwd="/mnt/work",
                      env={"DESTDIR": destdir, "CMAKE_BUILD_PARALLEL_LEVEL": "3", "CCACHE_DISABLE": "1"})
        assert result.returncode == 0, result.stderr
        assert (landed / "installed").exists(), destdir
        seen = dict(line.split("=", 1) for line in result.stdout.splitlines() if "=" in line)
        assert seen["CMAKE_BUILD_PARALLEL_LEVEL"] == "3" and seen["CCACHE_DISABLE"] == "1"
        assert seen["DESTDIR"] == "/mnt/" + str(landed.relative_to(host.outside))


@needs_host
def test_variables_named_in_pass_env_reach_the_root_as_they_are(host):
    # No shell reads a value on its way: neither the substitutions nor the line break act.
    value = "two  words; $(touch /mnt/evaluated) `touch /mnt/evaluated`\nand a second line"
    show = "import json, os; print(json.dumps(dict(os.environ)))"
    result = host(tools_dev(host), "python3", "-c", show,
                  env={"ZUZEZUZA_PASS_ENV": " V\tEMPTY  UNSET ", "V": value, "EMPTY": "", "X": "not named"})
    assert result.returncode == 0, result.stderr
    seen = json.loads(result.stdout)
    assert seen["V"] == value and seen["EMPTY"] == ""
    assert "UNSET" not in seen and "X" not in seen and "ZUZEZUZA_PASS_ENV" not in seen
    assert result.stderr.splitlines() == [
        "tools/dev: ZUZEZUZA_PASS_ENV names UNSET, which is not set here: it is not passed"]
    assert not (host.outside / "evaluated").exists()


@needs_host
def test_destdir_the_root_cannot_see_is_refused(host):
    # Its place in the root holds the root's own files: shown it cannot be, and written into the
    # root it must not be.
    result = host(tools_dev(host), "sh", "-c", 'touch "$DESTDIR/installed"', env={"DESTDIR": "/usr/stage"})
    assert result.returncode != 0
    assert "DESTDIR=/usr/stage" in result.stderr
    assert not pathlib.Path("/usr/stage").exists()


DISPLAY_PROBE = textwrap.dedent("""
    import os, sys
    from PySide6.QtWidgets import QApplication, QLabel
    app = QApplication([])
    label = QLabel("shown")
    label.show()
    app.processEvents()
    runtime = os.environ["XDG_RUNTIME_DIR"]
    print(app.platformName(), os.environ["DISPLAY"], label.isVisible(),
          os.path.exists(os.path.join(runtime, os.environ["WAYLAND_DISPLAY"])))
""")


@pytest.fixture
def xvfb(host):
    """An X server that admits only the holders of a cookie kept in a folder the root does not see."""
    if shutil.which("Xvfb") is None or shutil.which("xauth") is None:
        pytest.skip("needs Xvfb and xauth")
    (host.outside / "session").mkdir()
    cookie_file = str(host.outside / "session" / "Xauthority")
    cookie = os.urandom(16).hex()
    # The server takes every cookie of the file; a client looks for one under its display's number.
    subprocess.run(["xauth", "-f", cookie_file, "add", ":0", ".", cookie], check=True, capture_output=True)
    read_end, write_end = os.pipe()
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-auth", cookie_file, "-nolisten", "tcp",
                               "-noreset", "-screen", "0", "800x600x24"], pass_fds=(write_end,),
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_end)
    try:
        with os.fdopen(read_end) as reader:
            number = reader.readline().strip()
        assert number, "Xvfb did not report its display"
        subprocess.run(["xauth", "-f", cookie_file, "add", f":{number}", ".", cookie], check=True,
                       capture_output=True)
        yield number
    finally:
        server.terminate()
        server.wait(timeout=30)


@needs_host
def test_display_and_what_it_names_reach_commands(host, xvfb):
    runtime = host.outside / "runtime"
    runtime.mkdir(mode=0o700)
    (runtime / "wayland-probe").touch()
    env = {"DISPLAY": f":{xvfb}", "XAUTHORITY": "/mnt/session/Xauthority", "XDG_RUNTIME_DIR": "/mnt/runtime",
           "WAYLAND_DISPLAY": "wayland-probe"}
    result = host(tools_dev(host), "python3", "-c", DISPLAY_PROBE, env=env)
    assert result.returncode == 0, result.stderr
    assert result.stdout.split() == ["xcb", f":{xvfb}", "True", "True"]


@pytest.mark.parametrize("words, env, said", [
    (["gallery"], {}, "no display: DISPLAY and WAYLAND_DISPLAY are unset, so the gallery has nowhere to show"),
    (["gallery"], {"DISPLAY": ":7391"}, "no display: no X server listens on DISPLAY=:7391"),
    (["gallery"], {"DISPLAY": "unix:7391.0"}, "no display: no X server listens on DISPLAY=unix:7391.0"),
    # Qt would end the script with words about reinstalling it.
    (["python", "hello.py"], {}, "no display: DISPLAY and WAYLAND_DISPLAY are unset, so hello.py has nowhere"),
    (["python", "-u", "hello.py", "--flag"], {"DISPLAY": ":7391"},
     "no display: no X server listens on DISPLAY=:7391, so hello.py has nowhere to show a window."),
], ids=["unset", "nothing-listens", "nothing-listens-screen", "python-script", "python-script-nothing-listens"])
def test_a_window_without_a_display_is_said_so_before_building(tmp_path, words, env, said):
    checkout = tmp_path / "checkout"
    (checkout / "tools").mkdir(parents=True)
    shutil.copy2(SOURCE / "tools" / "dev", checkout / "tools" / "dev")
    # Should the check let it through, the run stays native and away from the shared build root.
    clean = {"PATH": os.environ["PATH"], "HOME": str(tmp_path), "ZUZEZUZA_NATIVE": "1",
             "ZUZEZUZA_CACHE": str(tmp_path / "cache"), **env}
    result = subprocess.run([str(checkout / "tools" / "dev"), *words], capture_output=True, text=True,
                            env=clean, timeout=60)
    assert result.returncode == 1
    assert result.stderr.startswith(f"tools/dev: {said}"), result.stderr
    assert len(result.stderr.splitlines()) <= 3, result.stderr
    assert not (checkout / "build").exists()


def native_copy(tmp_path) -> pathlib.Path:
    """A checkout holding tools/dev and the preset file, run natively and away from the shared root."""
    checkout = tmp_path / "checkout"
    (checkout / "tools").mkdir(parents=True)
    shutil.copy2(SOURCE / "tools" / "dev", checkout / "tools" / "dev")
    shutil.copy2(SOURCE / "CMakePresets.json", checkout / "CMakePresets.json")
    return checkout


@pytest.mark.parametrize("words, env, said", [
    (["tests"], {}, ["tools/dev: tests is neither an entry of tools/dev nor a command of the environment.",
                     "  The entries: test build gallery python bench fuzz shell provision help "
                     "(tools/dev help says more)."]),
    (["build"], {"ZUZEZUZA_PRESET": "nosuch"},
     ["tools/dev: no preset named 'nosuch' (ZUZEZUZA_PRESET); the presets: default ci asan asan-python fuzz"]),
    # Split on blanks only: a pattern stays a word, and is no name.
    (["build"], {"ZUZEZUZA_PASS_ENV": "V *"},
     ["tools/dev: ZUZEZUZA_PASS_ENV: '*' is not a variable name (letters, digits and _, not starting with a digit)"]),
    (["python", "-c", "pass"], {"ZUZEZUZA_PASS_ENV": "2V"},
     ["tools/dev: ZUZEZUZA_PASS_ENV: '2V' is not a variable name (letters, digits and _, not starting with a digit)"]),
    (["build"], {"ZUZEZUZA_PASS_ENV": "PATH"},
     ["tools/dev: ZUZEZUZA_PASS_ENV: PATH is set inside the build root by tools/dev itself and cannot be passed"]),
    (["sh", "-c", "true"], {"ZUZEZUZA_PASS_ENV": "ZUZEZUZA_INSIDE"},
     ["tools/dev: ZUZEZUZA_PASS_ENV: ZUZEZUZA_INSIDE is set inside the build root by tools/dev itself and cannot "
      "be passed"]),
], ids=["mistyped-entry", "unknown-preset", "pass-env-pattern", "pass-env-digit", "pass-env-path",
        "pass-env-own"])
def test_a_wrong_word_is_answered_with_what_there_is(tmp_path, words, env, said):
    checkout = native_copy(tmp_path)
    clean = {"PATH": os.environ["PATH"], "HOME": str(tmp_path), "ZUZEZUZA_NATIVE": "1", **env}
    result = subprocess.run([str(checkout / "tools" / "dev"), *words], capture_output=True, text=True,
                            env=clean, timeout=60)
    assert result.returncode != 0
    assert result.stderr.splitlines() == said
    assert not (checkout / "build").exists()


# A project of two tests and, in the fuzz preset, two fuzz entries; $FAIL names those that fail.
FAKE_PROJECT = """
cmake_minimum_required(VERSION 3.25)
project(fake LANGUAGES NONE)
enable_testing()
foreach(name IN ITEMS first second)
    add_test(NAME ${KIND}.${name} COMMAND sh ${CMAKE_SOURCE_DIR}/check.sh ${KIND}.${name})
endforeach()
"""


@pytest.mark.skipif(shutil.which("cmake") is None or shutil.which("ninja") is None, reason="needs cmake and ninja")
@pytest.mark.parametrize("fail, fuzz, status, last", [
    ("", "0", 0, "2 tests passed; fuzz not run"),
    ("test.second", "1", 8, "1 of 2 tests FAILED; fuzz not run, as the tests failed"),
    ("fuzz.first", "", 8, "2 tests passed; fuzz: 1 of 2 entries FAILED"),
    ("", "", 0, "2 tests passed; fuzz: 2 entries passed"),
], ids=["passed", "a-test-failed", "a-fuzz-entry-failed", "all-passed"])
def test_the_test_entry_ends_on_one_line_that_sums_the_run_up(tmp_path, fail, fuzz, status, last):
    if fuzz != "0" and shutil.which("clang++") is None:
        pytest.skip("the fuzz step needs clang++")
    checkout = tmp_path / "checkout"
    (checkout / "tools").mkdir(parents=True)
    shutil.copy2(SOURCE / "tools" / "dev", checkout / "tools" / "dev")
    (checkout / "CMakeLists.txt").write_text(FAKE_PROJECT)
    presets = {"version": 6, "configurePresets": [
        {"name": name, "generator": "Ninja", "binaryDir": "${sourceDir}/build/${presetName}",
         "cacheVariables": {"KIND": kind}} for name, kind in (("default", "test"), ("fuzz", "fuzz"))],
        "buildPresets": []}
    (checkout / "CMakePresets.json").write_text(json.dumps(presets, indent=2))
    (checkout / "check.sh").write_text('case " $FAIL " in *" $1 "*) exit 1 ;; esac\n')
    env = {"PATH": os.environ["PATH"], "HOME": str(tmp_path), "ZUZEZUZA_NATIVE": "1", "ZUZEZUZA_JOBS": "2",
           "ZUZEZUZA_FUZZ": fuzz, "FAIL": fail}
    result = subprocess.run([str(checkout / "tools" / "dev"), "test"], capture_output=True, text=True, env=env,
                            timeout=300)
    assert result.returncode == status, result.stdout + result.stderr
    closing = result.stdout.rstrip("\n").splitlines()[-1]
    assert re.fullmatch(rf"tools/dev test: {re.escape(last)}; 0 min \d+ s", closing), result.stdout


@pytest.mark.skipif(os.geteuid() != 0, reason="needs root to run as another user")
def test_a_user_without_root_is_told_that_every_run_needs_it():
    import tempfile

    # pytest's own temporary folders are root's alone: the user could not even read the script.
    with tempfile.TemporaryDirectory() as folder:
        os.chmod(folder, 0o755)
        said = _run_as_a_user(pathlib.Path(folder))
    assert said.returncode == 1
    assert said.stderr.startswith("tools/dev: running in the build root needs root, every time"), said.stderr
    assert "provisioning" not in said.stderr


def _run_as_a_user(tmp_path):
    checkout = native_copy(tmp_path)
    cache = tmp_path / "cache"
    (cache / "trixie").mkdir(parents=True)
    # Provisioned already: the message must not blame provisioning.
    (cache / "trixie" / ".zuzezuza-packages").write_text("provisioned\n")
    clean = {"PATH": os.environ["PATH"], "HOME": str(tmp_path), "ZUZEZUZA_NATIVE": "0",
             "ZUZEZUZA_CACHE": str(cache)}
    return subprocess.run(["setpriv", f"--reuid={OWNER[0]}", f"--regid={OWNER[1]}", "--clear-groups",
                           str(checkout / "tools" / "dev"), "build"],
                          capture_output=True, text=True, env=clean, timeout=60)


BUILD = os.environ.get("ZUZEZUZA_BINARY_DIR")
needs_build = pytest.mark.skipif(not BUILD, reason="needs the suite's build folder")


def in_build(*words, env=(), stdin=""):
    """tools/dev of this checkout on the suite's own build folder, without a display."""
    clean = {k: v for k, v in os.environ.items()
             if k not in ("DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM") and not k.startswith("PYTHON")}
    # Where the suite runs, the stack is at hand: natively, whatever the host.
    clean.update(ZUZEZUZA_BUILD_DIR=BUILD, ZUZEZUZA_NATIVE="1", **dict(env))
    return subprocess.run([str(SOURCE / "tools" / "dev"), *words], capture_output=True, text=True, env=clean,
                          input=stdin, timeout=600)


PLATFORM_PROBE = "from PySide6.QtGui import QGuiApplication\nprint(QGuiApplication([]).platformName())\n"


@needs_build
@pytest.mark.parametrize("script_on, env, platform", [
    ("stdin", {}, "offscreen"),
    ("stdin", {"QT_QPA_PLATFORM": "minimal"}, "minimal"),
    ("file", {"QT_QPA_PLATFORM": "minimal"}, "minimal"),
], ids=["stdin-headless", "stdin-caller-platform", "script-caller-platform"])
def test_python_without_a_display_runs_where_a_platform_is_at_hand(tmp_path, script_on, env, platform):
    if script_on == "stdin":
        result = in_build("python", "-", env=env, stdin=PLATFORM_PROBE)
    else:
        script = tmp_path / "probe.py"
        script.write_text(PLATFORM_PROBE)
        result = in_build("python", str(script), env=env)
    assert result.returncode == 0, result.stderr[-2000:]
    assert result.stdout == f"{platform}\n"


@needs_build
def test_python_builds_the_module_only_and_says_so():
    # A test source changed since the last build stays unbuilt: Python needs the module alone.
    touched = SOURCE / "tests" / "core" / "tst_resources.cpp"
    suite = pathlib.Path(BUILD) / "tests" / "core" / "tst_core"
    if not suite.exists():
        pytest.skip("the C++ suites are not built here")
    before = touched.stat()
    built = suite.stat().st_mtime_ns
    try:
        os.utime(touched)
        result = in_build("python", "-c", "import _zuzezuza; print(_zuzezuza.__name__)")
        assert result.returncode == 0, result.stderr[-2000:]
        assert result.stdout == "_zuzezuza\n"
        assert result.stderr.startswith("tools/dev: building the module (_zuzezuza) in "), result.stderr
        assert "Python starts after it" in result.stderr.splitlines()[0]
        assert suite.stat().st_mtime_ns == built
    finally:
        os.utime(touched, ns=(before.st_atime_ns, before.st_mtime_ns))


@needs_build
def test_gallery_help_needs_no_display():
    result = in_build("gallery", "--help")
    assert result.returncode == 0, result.stderr[-2000:]
    assert "--screenshot DIR" in result.stdout and "--page PAGE" in result.stdout
