"""Writes _zuzezuza.pyi from the module's own signature texts with PySide6's stub generator.

Run after the module links: python3 generate_stub.py MODULE_DIR. The module is imported from MODULE_DIR
and the stub written beside it.
"""
import io
import logging
import os
import re
import sys
import types

HEADER = '''# Type stubs of the _zuzezuza module, written at build time from its signature texts.
from __future__ import annotations
'''


def private_classes(namespace):
    """The classes of a namespace type whose Python name starts with one underscore."""
    return sorted((name, value) for name in dir(namespace)
                  if name.startswith("_") and not name.startswith("__")
                  and isinstance(value := getattr(namespace, name), type))


def class_stub(pyi_generator, options, path, cls):
    """The stub of one class nested at the depth of @p path, as the generator writes its classes.

    The generator passes over every class whose dotted name holds "._", so the class is written under
    its name without the underscore and renamed afterwards.
    """
    from shibokensupport.signature.lib.enum_sig import HintingEnumerator

    *outer, name = path.split(".")
    public = name.lstrip("_")
    text = io.StringIO()
    formatter = pyi_generator.Formatter(text, options)
    enumerator = HintingEnumerator(formatter)
    enumerator.collision_track = set()
    formatter.mod_name = cls.__module__.split(".")[0]
    formatter.level = len(outer)
    enumerator.klass(".".join(outer + [public]), cls)
    return re.sub(rf"^(\s*class ){public}\b", rf"\g<1>{name}", text.getvalue(), count=1, flags=re.M)


def insert_nested_class(stub, namespace, name, text):
    """Puts @p text into the body of the top-level class @p namespace, before the first nested class
    whose name sorts after @p name (the generator's own order), else at the end of that body."""
    lines = stub.split("\n")
    start = lines.index(f"class {namespace}(Shiboken.Object):")
    end = next((i for i in range(start + 1, len(lines)) if lines[i] and not lines[i].startswith(" ")),
               len(lines))
    at = end
    for i in range(start + 1, end):
        found = re.match(r"    class (\w+)\b", lines[i])
        if found and found.group(1) > name:
            at = i
            break
    block = text.strip("\n").split("\n") + [""]
    return "\n".join(lines[:at] + block + lines[at:])


def main(module_dir: str) -> int:
    sys.path.insert(0, module_dir)
    import PySide6
    from PySide6 import QtWidgets  # noqa: F401  the module is always imported after PySide6
    from shibokensupport.signature import mapping
    from shibokensupport.signature.lib import pyi_generator

    # The generator is written for PySide6's own modules: its driver script sets these globals and
    # passes a logger; for a module outside PySide6 they must be given by hand.
    mapping.USE_PEP563 = True
    pyi_generator.os = os
    pyi_generator.PySide6 = PySide6
    pyi_generator.LICENSE_TEXT = HEADER
    logging.basicConfig(level=logging.WARNING)
    options = types.SimpleNamespace(_pyside_call=True, quiet=True, feature=[], is_ci=False, sys_path=None,
                                    logger=logging.getLogger("_zuzezuza.pyi"))
    pyi_generator.generate_pyi("_zuzezuza", module_dir, options)
    path = os.path.join(module_dir, "_zuzezuza.pyi")
    if not os.path.exists(path):
        return 1

    # The generator leaves out classes with a private name; the module exposes one in velora.
    import _zuzezuza
    with open(path, encoding="utf-8") as file:
        stub = file.read()
    for name, cls in private_classes(_zuzezuza.velora):
        stub = insert_nested_class(stub, "velora", name,
                                   class_stub(pyi_generator, options, f"velora.{name}", cls))
    with open(path, "w", encoding="utf-8") as file:
        file.write(stub)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
