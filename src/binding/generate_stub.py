"""Writes _zuzezuza.pyi from the module's own signature texts with PySide6's stub generator.

Run after the module links: python3 generate_stub.py MODULE_DIR PYSIDE_TYPESYSTEM_DIR TEXTS_JSON. The
module is imported from MODULE_DIR and the stub written beside it; PySide6's type system files tell which
of its value types take None, and TEXTS_JSON (written by generate_docs.py from the headers, as the
module's own docstrings are) gives the docstrings.
"""
import glob
import io
import logging
import os
import re
import sys
import types
import typing

from generate_docs import split_arguments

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


def python_type_text(cpp_type, formatter):
    """A signal argument type as the stub spells annotations: "velora::navigation::NavigationView::
    DisplayMode" becomes "_zuzezuza.velora.NavigationView.DisplayMode", "QList<int>" "typing.List[int]".

    The type goes through the signature parser, which knows this module's native paths; a type it
    cannot resolve keeps its native spelling with dots for the scopes.
    """
    import warnings
    from shibokensupport.signature import parser

    text = re.sub(r"\bconst\b|[&*]", "", cpp_type).strip()
    text = text.replace("::", ".").replace("<", "[").replace(">", "]").replace(" ", "")
    with warnings.catch_warnings():
        warnings.simplefilter("ignore")
        try:
            resolved = parser._resolve_type(text, text, 0, parser.handle_retvar)
        except Exception:
            resolved = None
    if resolved is None or isinstance(resolved, str):
        return text.replace(",", ", ")
    return formatter.optional_replacer(formatter.formatannotation(resolved))


def types_converted_from_none(typesystem_dir):
    """The names of the PySide6 value and primitive types whose conversion takes None (QString, QDate,
    ...), as PySide6's type system files declare them."""
    names = set()
    for path in sorted(glob.glob(os.path.join(typesystem_dir, "*.xml"))):
        with open(path, encoding="utf-8") as file:
            current = None
            for found in re.finditer(r'<(?:primitive|value|object)-type\s+name="([^"]+)"|'
                                     r'<add-conversion\s+type="Py_None"', file.read()):
                if found.group(1):
                    current = found.group(1)
                elif current:
                    names.add(current)
    return names


def takes_none(annotation, none_names):
    """Whether an argument of this (non-optional) type accepts None: an object passed by pointer, a
    string, a variant, or a value type that PySide6 converts from None."""
    from shiboken6 import Shiboken

    if annotation in (str, typing.Any):
        return True
    if not isinstance(annotation, type) or not issubclass(annotation, Shiboken.Object):
        return False
    # Value types copy; object types cross as pointers, which None leaves null.
    return not hasattr(annotation, "__copy__") or annotation.__name__ in none_names


def without_refused_none(signature, none_names):
    """@p signature with None taken out of each optional argument whose type refuses it.

    The signature texts give every keyword property the default None, meaning "left unchanged", and
    the parser makes each such argument optional; the property's setter takes None only when its type
    does.
    """
    parameters = []
    for parameter in signature.parameters.values():
        annotation = parameter.annotation
        if typing.get_origin(annotation) is typing.Union and type(None) in typing.get_args(annotation):
            others = [a for a in typing.get_args(annotation) if a is not type(None)]
            if len(others) == 1 and not takes_none(others[0], none_names):
                parameter = parameter.replace(annotation=others[0])
        parameters.append(parameter)
    return signature.replace(parameters=parameters)


def resolve_class(module, class_name):
    """The class of the module at the dotted @p class_name, as the generator names it, or None."""
    value = module
    parts = class_name.split(".")
    if parts[0] == module.__name__:
        parts = parts[1:]
    for part in parts:
        value = getattr(value, part, None) or getattr(value, "_" + part, None)
    return value if isinstance(value, type) else None


def value_fields(cls, formatter):
    """The data fields of a class as (name, annotation text), in declaration order.

    The generator writes methods, signals and enumerations but passes over the fields the binding
    gives a class (the public ones of value types, the protected ones a subclass may use), so a type
    checker would refuse `item.text`. The type is read from a default-constructed object; a field that
    holds None there (a QVariant) takes any value.
    """
    fields = [name for name, value in vars(cls).items()
              if type(value).__name__ == "getset_descriptor" and not name.startswith("_")]
    if not fields:
        return []
    try:
        sample = cls()
    except (TypeError, ValueError):
        sample = None
    result = []
    for name in fields:
        value = getattr(sample, name, None)
        kind = type(value)
        text = "typing.Any" if value is None else formatter.optional_replacer(formatter.formatannotation(kind))
        result.append((name, text))
    return result


def docstring(text, spaces):
    """@p text as a docstring statement indented by @p spaces."""
    text = text.replace("\\", "\\\\").replace('"""', '\\"\\"\\"')
    lines = text.split("\n")
    if len(lines) == 1:
        return f'{spaces}"""{text}"""'
    body = "\n".join(f"{spaces}{line}" if line else "" for line in lines[1:])
    return f'{spaces}"""{lines[0]}\n{body}\n{spaces}"""'


def stub_formatter(pyi_generator, none_names, module, texts):
    """The generator's formatter, offering None only where the argument's conversion takes it,
    commenting each signal in Python spelling, declaring the fields of classes and giving classes,
    methods, signals, enumerations and fields the docstrings of @p texts (Python path -> prose).

    The generator comments a signal with its native signature ("changed(velora::navigation::X)"),
    which names no type an editor can look up.
    """
    from contextlib import contextmanager

    def text_of(path):
        found = texts.get(path)
        if found is None and "." in path:
            owner, _, name = path.rpartition(".")
            found = texts.get(f"{owner}._{name}")  # a class exposed under a private name
        return found["text"] if found else ""

    class Formatter(pyi_generator.Formatter):
        pending_doc = ""

        def print(self, *args, **kwargs):
            line = args[0] if args else ""
            if self.pending_doc and isinstance(line, str) and line.lstrip().startswith("def ") \
                    and ": ..." in line:
                spaces = line[: len(line) - len(line.lstrip())]
                head, _, comment = line.partition(": ...")
                super().print(f"{head}:{comment}")
                super().print(docstring(self.pending_doc, spaces + pyi_generator.indent))
                return
            super().print(*args, **kwargs)

        @contextmanager
        def klass(self, class_name, class_str, has_misc_error=None):
            with super().klass(class_name, class_str, has_misc_error):
                path = class_name.removeprefix(module.__name__ + ".")
                spaces = pyi_generator.indent * (self.level + 1)
                if self.have_body and text_of(path):
                    self.print(docstring(text_of(path), spaces))
                cls = resolve_class(module, class_name) if self.have_body else None
                fields = value_fields(cls, self) if cls is not None else []
                for name, text in fields:
                    self.print(f"{spaces}{name:25}: {text}")
                    if text_of(f"{path}.{name}"):
                        self.print(docstring(text_of(f"{path}.{name}"), spaces))
                yield

        def function(self, func_name, signature, decorator=None, aug_ass=None):
            owner = getattr(self, "class_name", "") if self.level else ""
            path = f"{owner}.{func_name}" if owner else func_name
            self.pending_doc = "" if func_name == "__init__" else text_of(path.removeprefix(module.__name__ + "."))
            return super().function(func_name, signature, decorator, aug_ass)

        def _function(self, func_name, signature, *args, **kwargs):
            return super()._function(func_name, without_refused_none(signature, none_names), *args, **kwargs)

        @contextmanager
        def signal(self, class_name, sig_name, sig_str):
            spelled_signatures = []
            for signature in re.findall(r"\w+\((?:[^()]|\([^()]*\))*\)", sig_str) or [sig_str]:
                name, _, arguments = signature.partition("(")
                spelled = ", ".join(python_type_text(a, self) for a in split_arguments(arguments[:-1]))
                spelled_signatures.append(f"{name}({spelled})")
            with super().signal(class_name, sig_name, ", ".join(spelled_signatures)):
                owner = getattr(self, "class_name", "").removeprefix(module.__name__ + ".")
                if text_of(f"{owner}.{sig_name}"):
                    self.print(docstring(text_of(f"{owner}.{sig_name}"), pyi_generator.indent * self.level))
                yield

    return Formatter


def main(module_dir: str, typesystem_dir: str, texts_path: str) -> int:
    sys.path.insert(0, module_dir)
    import PySide6
    from PySide6 import QtWidgets  # the module is always imported after PySide6
    from shibokensupport.signature import mapping
    from shibokensupport.signature.lib import pyi_generator

    # The generator is written for PySide6's own modules: its driver script sets these globals and
    # passes a logger; for a module outside PySide6 they must be given by hand.
    mapping.USE_PEP563 = True
    pyi_generator.os = os
    pyi_generator.PySide6 = PySide6
    pyi_generator.LICENSE_TEXT = HEADER
    import _zuzezuza
    # Fields are typed from default-constructed objects, widgets among them.
    application = QtWidgets.QApplication.instance() or QtWidgets.QApplication([])  # noqa: F841
    import json
    with open(texts_path, encoding="utf-8") as file:
        texts = json.load(file)
    pyi_generator.Formatter = stub_formatter(pyi_generator, types_converted_from_none(typesystem_dir), _zuzezuza,
                                             texts)
    logging.basicConfig(level=logging.WARNING)
    options = types.SimpleNamespace(_pyside_call=True, quiet=True, feature=[], is_ci=False, sys_path=None,
                                    logger=logging.getLogger("_zuzezuza.pyi"))
    pyi_generator.generate_pyi("_zuzezuza", module_dir, options)
    path = os.path.join(module_dir, "_zuzezuza.pyi")
    if not os.path.exists(path):
        return 1

    # The generator leaves out classes with a private name; the module exposes one in velora.
    with open(path, encoding="utf-8") as file:
        stub = file.read()
    for name, cls in private_classes(_zuzezuza.velora):
        stub = insert_nested_class(stub, "velora", name,
                                   class_stub(pyi_generator, options, f"velora.{name}", cls))
    with open(path, "w", encoding="utf-8") as file:
        file.write(stub)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3]))
