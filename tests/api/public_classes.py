"""Writes the table of every exported class of the installed headers, for the sweeps over public classes.

Usage: public_classes.py SOURCE_ROOT OUTPUT

Each class head "class VELORA_EXPORT Name : public Base, ..." of a public header (no _p suffix, outside
binding/) becomes one row: the class, its bases as written and the number of private pointers
("std::unique_ptr<...> d") its body declares. The rows are written as functions inside the class's
own namespace, so that the bases are looked up as the header names them.
"""
import pathlib
import re
import sys

HEAD = re.compile(r"^(?:class|struct) VELORA_EXPORT (\w+)(?: final)?\s*(?::\s*(.*?))?\s*\{?$")
NAMESPACE = re.compile(r"\bnamespace ([\w:]+)\s*\{")
POINTER = re.compile(r"^\s*std::unique_ptr<[\w:]+>(?: const)? d(?:_ptr)?;")
CODE = re.compile(r'//.*|/\*.*?\*/|"(?:\\.|[^"\\])*"|\'(?:\\.|[^\'\\])*\'')


def classes(path):
    """(namespace, class, bases, private pointers) of every exported class at namespace scope."""
    lines = path.read_text(encoding="utf-8").splitlines()
    scopes = []  # one entry per open brace: the namespace it opens, or None
    number = 0
    while number < len(lines):
        line = lines[number]
        head = HEAD.match(line) if all(scope is not None for scope in scopes) else None
        if head and not line.rstrip().endswith(";"):
            text = line
            while "{" not in text and number + 1 < len(lines):
                number += 1
                text += " " + lines[number].strip()
            head = HEAD.match(text.split("{")[0].rstrip() + " {")
            bases = [re.sub(r"^(?:(?:public|protected|private|virtual)\s+)+", "", base.strip())
                     for base in (head.group(2) or "").split(",") if base.strip()]
            body_end = number + 1
            while body_end < len(lines) and lines[body_end] != "};":
                body_end += 1
            pointers = sum(1 for body_line in lines[number + 1:body_end] if POINTER.match(body_line))
            yield "::".join(scopes), head.group(1), bases, pointers
            number = body_end + 1
            continue
        code = CODE.sub("", line)
        opened = NAMESPACE.search(code)
        for character in code:
            if character == "{":
                scopes.append(opened.group(1) if opened else None)
                opened = None
            elif character == "}" and scopes:
                scopes.pop()
        number += 1


def main():
    root = pathlib.Path(sys.argv[1])
    headers = sorted(p for p in root.rglob("*.h")
                     if not p.name.endswith("_p.h") and p.relative_to(root).parts[0] != "binding")
    out = ["// Written by tests/api/public_classes.py from the public headers at every build.", ""]
    out += [f"#include <zuzezuza/{header.relative_to(root).as_posix()}>" for header in headers]
    calls = []
    for header in headers:
        for namespace, name, bases, pointers in classes(header):
            qualified = f"{namespace}::{name}" if namespace else name
            function = "publicClassRow_" + qualified.replace("::", "_")
            arguments = ", ".join([name] + bases)
            out += ["", f"namespace {namespace} {{" if namespace else "",
                    f"inline void {function}(::PublicClassRows &rows)", "{",
                    f'    rows.append(::publicClassRow<{arguments}>("{qualified}", {pointers}));', "}",
                    "}" if namespace else ""]
            calls.append(f"{namespace}::{function}" if namespace else function)
    out += ["", "inline void publicClassRows(PublicClassRows &rows)", "{"]
    out += [f"    {call}(rows);" for call in calls]
    out += ["}", ""]
    text = "\n".join(out)
    target = pathlib.Path(sys.argv[2])
    if not target.exists() or target.read_text(encoding="utf-8") != text:
        target.write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
