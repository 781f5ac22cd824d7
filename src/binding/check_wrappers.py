"""Fails the build when the generated wrapper files and the list in wrappers.cmake disagree."""
import pathlib
import re
import sys

gen_dir = pathlib.Path(sys.argv[1])
listed_file = pathlib.Path(sys.argv[2])
body = re.search(r"set\(ZUZEZUZA_WRAPPERS(.*?)\)", listed_file.read_text(), re.S).group(1)
listed = {line.split("#")[0].strip() for line in body.splitlines()} - {""}
generated = {p.stem for p in gen_dir.glob("*.cpp")}
missing, extra = sorted(generated - listed), sorted(listed - generated)
if missing or extra:
    if missing:
        print(f"wrappers.cmake lacks generated wrappers: {' '.join(missing)}", file=sys.stderr)
    if extra:
        print(f"wrappers.cmake lists wrappers that were not generated: {' '.join(extra)}", file=sys.stderr)
    sys.exit(1)
