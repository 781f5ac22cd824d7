"""Writes the module's docstrings from the documentation comments of the library's public headers.

    generate_docs.py SOURCE_DIR TYPESYSTEM GENERATED_DIR OUTPUT_CPP OUTPUT_JSON [--report]

Runs after the binding generator. The generated wrappers tell which Python classes, methods, fields and
enumerations exist and give each method's argument names; the headers give the prose (/*! */, /// and
///< comments), and the type system the Python names of renamed members. The result is one table of
static strings, sorted by Python path, that the module hands to each type when the type is built, and
the same texts as JSON for the stub writer. Nothing is parsed when the module is imported. Before
that, the constructor signatures of the wrappers, which help() and the stub show, are given the keyword
properties that the classes take from library bases.

Members without a comment of their own take one from what the header does document: an accessor or
the notify signal of a documented property, an enumeration that is a documented property's type.

The prose names the C++ members. Every "Class.method()" it mentions must exist on that Python class,
its bases included: a member Python reaches under a name of its own (SpatialView::addWidget(), which
is _addWidgetWithOwnership in Python) is given that name; any other mention that Python lacks is an
error, and the generator fails naming the text and the mention.
--report prints what is documented and what is not.
"""
import importlib
import json
import pathlib
import re
import sys
import xml.etree.ElementTree as ElementTree

MODULE = "_zuzezuza"

# --- Reading headers ----------------------------------------------------------------------------------

TOKEN = re.compile(
    r"""
    (?P<doc>/\*!.*?\*/|/\*\*(?!/).*?\*/)            # documentation block
  | (?P<trailing>///<[^\n]*)                        # documentation of what precedes
  | (?P<line>///(?!/)[^\n]*)                        # documentation line
  | (?P<comment>//[^\n]*|/\*.*?\*/)                 # plain comment
  | (?P<string>"(?:\\.|[^"\\])*"|'(?:\\.|[^'\\])*')
  | (?P<word>~?[A-Za-z_]\w*)
  | (?P<scope>::)
  | (?P<newline>\n)
  | (?P<space>[ \t\r\f\v]+)
  | (?P<other>.)
    """,
    re.S | re.X,
)


def clean_block(text):
    """The prose of a /*! */ block or of joined /// lines, dedented."""
    if text.startswith("/*"):
        text = text[3:-2]
        lines = text.split("\n")
    else:
        lines = text.split("\n")
    lines = [re.sub(r"^\s*\*(?=\s|$)", "", line) if line.strip().startswith("*") else line for line in lines]
    while lines and not lines[0].strip():
        lines.pop(0)
    while lines and not lines[-1].strip():
        lines.pop()
    indents = [len(line) - len(line.lstrip()) for line in lines if line.strip()]
    cut = min(indents) if indents else 0
    return "\n".join(line[cut:].rstrip() for line in lines)


def tokens(text):
    """(kind, value, line) of the header, preprocessor lines left out; runs of /// lines joined."""
    text = re.sub(r"^[ \t]*#(?:[^\n]*\\\n)*[^\n]*", "", text, flags=re.M)
    result, line = [], 1
    pending_lines = []

    def flush():
        if pending_lines:
            result.append(("doc", clean_block("\n".join(pending_lines)), pending_line[0]))
            pending_lines.clear()

    pending_line = [0]
    for match in TOKEN.finditer(text):
        kind, value = match.lastgroup, match.group()
        if kind == "line":
            if not pending_lines:
                pending_line[0] = line
            pending_lines.append(value[3:])
        elif kind in ("newline", "space"):
            pass
        else:
            flush()
            if kind == "doc":
                result.append(("doc", clean_block(value), line))
            elif kind == "trailing":
                result.append(("trailing", value[4:].strip(), line))
            elif kind != "comment":
                result.append((kind, value, line))
        line += value.count("\n")
    flush()
    return result


class Declaration:
    def __init__(self, kind, name, doc, line, **extra):
        self.kind, self.name, self.doc, self.line = kind, name, doc, line
        self.__dict__.update(extra)


class Scope:
    """A namespace, class or enumeration with its declarations."""

    def __init__(self, kind, name, qualified, doc=""):
        self.kind, self.name, self.qualified, self.doc = kind, name, qualified, doc
        self.members = []  # Declarations, in order
        self.properties = {}
        self.enumerators = []  # (name, value text, doc)


MACROS_WITH_ARGUMENTS = {"Q_ENUM", "Q_FLAG", "Q_DECLARE_FLAGS", "Q_DISABLE_COPY", "Q_DISABLE_COPY_MOVE",
                         "Q_DECLARE_PRIVATE", "Q_DECLARE_PUBLIC", "Q_ENUM_NS", "Q_FLAG_NS", "Q_PROPERTY",
                         "Q_DECLARE_OPERATORS_FOR_FLAGS", "Q_DECLARE_METATYPE", "Q_INTERFACES",
                         "Q_CLASSINFO", "Q_PRIVATE_SLOT", "Q_REVISION"}


class HeaderReader:
    def __init__(self, text):
        self.items = tokens(text)
        self.at = 0
        self.scopes = {}  # qualified name -> Scope
        self.functions = []  # free functions: Declarations with .scope

    def peek(self, offset=0):
        i = self.at + offset
        return self.items[i] if i < len(self.items) else ("end", "", 0)

    def next(self):
        item = self.peek()
        self.at += 1
        return item

    def skip_balanced(self, open_, close):
        depth = 0
        collected = []
        while True:
            kind, value, _ = self.next()
            if kind == "end":
                return collected
            if value == open_:
                depth += 1
            elif value == close:
                depth -= 1
                if depth == 0:
                    return collected
            if depth > 0 and not (depth == 1 and value == open_ and not collected):
                collected.append((kind, value))

    def read(self):
        self.read_body(Scope("namespace", "", ""), "namespace")
        return self

    def read_body(self, scope, kind):
        access = "public" if kind in ("namespace", "struct") else "private"
        pending = ""
        last = None
        while True:
            kind_, value, line = self.peek()
            if kind_ == "end":
                return
            if value == "}":
                self.next()
                return
            if kind_ == "doc":
                self.next()
                pending = value
                continue
            if kind_ == "trailing":
                self.next()
                if last is not None and not last.doc:
                    last.doc = value
                continue
            if kind_ == "word" and value in ("public", "protected", "private") and self.peek(1)[1] == ":":
                self.at += 2
                access, pending = value, ""
                continue
            if kind_ == "word" and value in ("Q_SIGNALS", "signals") and self.peek(1)[1] == ":":
                self.at += 2
                access, pending = "signals", ""
                continue
            if kind_ == "word" and value in ("Q_SLOTS", "slots") and self.peek(1)[1] == ":":
                self.at += 2
                continue
            if kind_ == "word" and value in ("public", "protected", "private") and self.peek(1)[1] in ("Q_SLOTS", "slots"):
                self.at += 3
                access, pending = value, ""
                continue
            if kind_ == "word" and value in ("Q_OBJECT", "Q_GADGET", "Q_NAMESPACE", "Q_NAMESPACE_EXPORT"):
                self.next()
                if self.peek()[1] == "(":
                    self.skip_balanced("(", ")")
                continue
            if kind_ == "word" and value in MACROS_WITH_ARGUMENTS:
                self.next()
                arguments = self.skip_balanced("(", ")")
                if value == "Q_PROPERTY":
                    self.add_property(scope, arguments, pending, line)
                    last = None
                pending = ""
                continue
            if kind_ == "word" and re.match(r"^[A-Z][A-Z0-9_]+$", value):
                # A macro standing alone (QT_BEGIN_NAMESPACE), or with arguments.
                self.next()
                if self.peek()[1] == "(":
                    self.skip_balanced("(", ")")
                continue
            if kind_ == "word" and value == "namespace":
                self.next()
                names = []
                while self.peek()[1] not in ("{", ";", "="):
                    k, v, _ = self.next()
                    if k == "word":
                        names.append(v)
                if self.peek()[1] != "{":
                    self.skip_statement()
                    continue
                self.next()
                qualified = "::".join(filter(None, [scope.qualified] + names))
                inner = self.scopes.setdefault(qualified, Scope("namespace", names[-1] if names else "", qualified))
                if pending and not inner.doc:
                    inner.doc = pending
                self.read_body(inner, "namespace")
                pending = ""
                continue
            if kind_ == "word" and value == "template":
                self.next()
                if self.peek()[1] == "<":
                    self.skip_angles()
                continue
            if kind_ == "word" and value in ("class", "struct", "union") and access in ("public", "signals"):
                declared = self.try_class(scope, value, pending)
                if declared:
                    pending = ""
                    continue
            if kind_ == "word" and value == "enum":
                self.read_enum(scope, pending, access)
                pending = ""
                continue
            if kind_ == "word" and value in ("friend", "using", "typedef", "static_assert"):
                self.skip_statement()
                pending = ""
                continue
            last = self.read_declaration(scope, pending, access, line)
            pending = ""

    def skip_angles(self):
        depth = 0
        while True:
            kind, value, _ = self.next()
            if kind == "end":
                return
            if value == "<":
                depth += 1
            elif value == ">":
                depth -= 1
                if depth == 0:
                    return

    def skip_statement(self):
        depth = 0
        while True:
            kind, value, _ = self.next()
            if kind == "end":
                return
            if value in "({[":
                depth += 1
            elif value in ")}]":
                depth -= 1
            elif value == ";" and depth <= 0:
                return

    def try_class(self, scope, keyword, doc):
        # class [EXPORT] Name [final] [: bases] { ... };   or a forward declaration / elaborated type
        start = self.at
        self.next()
        words = []
        while self.peek()[0] == "word" or self.peek()[1] == "::":
            words.append(self.next()[1])
        words = [w for w in words if w not in ("final", "::") and not w.isupper() and not w.endswith("_EXPORT")]
        if self.peek()[1] == ":":
            while self.peek()[1] not in ("{", ";") and self.peek()[0] != "end":
                self.next()
        if self.peek()[1] != "{" or not words:
            self.at = start
            return False
        self.next()
        name = words[-1]
        qualified = f"{scope.qualified}::{name}" if scope.qualified else name
        inner = Scope(keyword, name, qualified, doc)
        self.scopes[qualified] = inner
        self.read_body(inner, keyword)
        if self.peek()[1] == ";":
            self.next()
        return True

    def read_enum(self, scope, doc, access):
        self.next()
        if self.peek()[1] in ("class", "struct"):
            self.next()
        name = self.next()[1] if self.peek()[0] == "word" else ""
        while self.peek()[1] not in ("{", ";") and self.peek()[0] != "end":
            self.next()
        if self.peek()[1] == ";":
            self.next()
            return
        self.next()
        qualified = f"{scope.qualified}::{name}" if scope.qualified else name
        enum = Scope("enum", name, qualified, doc)
        enum.access = access
        pending = ""
        current = None
        while True:
            kind, value, _ = self.next()
            if kind == "end" or value == "}":
                break
            if kind == "doc":
                pending = value
            elif kind == "trailing":
                if current is not None and not current[2]:
                    current[2] = value
            elif kind == "word" and (current is None or current[3]):
                current = [value, "", pending, False]
                enum.enumerators.append(current)
                pending = ""
            elif value == ",":
                if current is not None:
                    current[3] = True
            elif current is not None and not current[3]:
                current[1] += value
        if self.peek()[1] == ";":
            self.next()
        if name:
            self.scopes[qualified] = enum
            scope.members.append(Declaration("enum", name, doc, 0, access=access, scope=enum))

    def add_property(self, scope, arguments, doc, line):
        words = [v for k, v in arguments]
        keys = {"READ", "WRITE", "NOTIFY", "RESET", "MEMBER", "CONSTANT", "FINAL", "DESIGNABLE", "SCRIPTABLE",
                "STORED", "USER", "BINDABLE", "REQUIRED", "REVISION"}
        first_key = next((i for i, w in enumerate(words) if w in keys), len(words))
        name = words[first_key - 1]
        type_text = " ".join(words[: first_key - 1]).replace(" :: ", "::").replace(" *", "*")
        type_text = re.sub(r"\s*::\s*", "::", type_text)
        accessors = {}
        for i in range(first_key, len(words) - 1):
            if words[i] in ("READ", "WRITE", "NOTIFY", "RESET", "MEMBER"):
                accessors[words[i]] = words[i + 1]
        roles = {role: accessors.get(role.upper()) for role in ("read", "write", "notify", "reset", "member")}
        scope.properties[name] = Declaration("property", name, doc, line, type=type_text, **roles)

    def read_declaration(self, scope, doc, access, line):
        collected = []
        depth = 0
        body = False
        while True:
            kind, value, _ = self.peek()
            if kind == "end":
                break
            if kind in ("doc", "trailing"):
                if kind == "trailing" or depth == 0 and not collected:
                    break
                self.next()
                continue
            if value == "}" and depth == 0:
                break
            self.next()
            if value in "([":
                depth += 1
            elif value in ")]":
                depth -= 1
            elif value == "{" and depth == 0:
                has_call = any(v == "(" for _, v in collected)
                self.at -= 1
                self.skip_balanced("{", "}")
                if has_call:
                    body = True
                    if self.peek()[1] == ";":
                        self.next()
                    break
                collected.append(("other", "{}"))
                continue
            elif value == ";" and depth == 0:
                break
            collected.append((kind, value))
        if not collected:
            return None
        declaration = self.make_declaration(collected, doc, access, line, scope)
        if declaration:
            scope.members.append(declaration)
            if scope.kind == "namespace":
                declaration.scope = scope.qualified
                self.functions.append(declaration)
        return declaration

    def make_declaration(self, collected, doc, access, line, scope):
        values = [v for _, v in collected]
        if "(" in values and not (values[0] == "Q_PROPERTY"):
            open_at = values.index("(")
            if open_at == 0:
                return None
            name = values[open_at - 1]
            if open_at >= 2 and values[open_at - 2] == "operator" or name == "operator":
                return None
            if not re.match(r"~?[A-Za-z_]\w*$", name):
                return None
            if name.startswith("~"):
                return None
            close_at = open_at
            depth = 0
            for i in range(open_at, len(values)):
                if values[i] in "([":
                    depth += 1
                elif values[i] in ")]":
                    depth -= 1
                    if depth == 0:
                        close_at = i
                        break
            after = values[close_at + 1:]
            kind = "signal" if access == "signals" else "function"
            if name == scope.name:
                kind = "constructor"
            return Declaration(kind, name, doc, line, access=access, override="override" in after,
                               static="static" in values[:open_at], virtual="virtual" in values[:open_at],
                               deleted="delete" in after)
        # A field: the last name before an initializer.
        cut = len(values)
        for i, v in enumerate(values):
            if v in ("=", "{}", "[", ":") and i > 0:
                cut = i
                break
        names = [v for v in values[:cut] if re.match(r"[A-Za-z_]\w*$", v)]
        if len(names) < 2 or "static" in values:
            return None
        return Declaration("field", names[-1], doc, line, access=access,
                           type=" ".join(values[: values.index(names[-1])]))


# The copy method the binding adds to value types has no declaration of its own to carry a comment.
GENERATED_METHOD_TEXTS = {
    "__copy__": "A new value with the same fields as this one.",
}

# Comparisons come from operators and become Python's comparison slots, whose texts Python writes itself
# ("Return self==value.") and which cannot take one of ours.
COMPARISON_SLOTS = {"__eq__", "__ne__", "__lt__", "__le__", "__gt__", "__ge__"}


def read_headers(source_dir):
    scopes, functions = {}, []
    for path in sorted(pathlib.Path(source_dir).rglob("*.h")):
        if path.name.endswith("_p.h"):
            continue
        reader = HeaderReader(path.read_text(encoding="utf-8")).read()
        for qualified, scope in reader.scopes.items():
            known = scopes.get(qualified)
            if known is None or (not known.members and not known.properties):
                scope.doc = scope.doc or (known.doc if known else "")
                scopes[qualified] = scope
            elif scope.kind == "namespace":
                known.members.extend(scope.members)
                known.doc = known.doc or scope.doc
        functions.extend(reader.functions)
    return scopes, functions


# --- What the module exposes ----------------------------------------------------------------------------

SIGNATURE_ARRAY = re.compile(r"static const char \*(\w+)_SignatureStrings\[\] = \{(.*?)nullptr\}", re.S)
WRAPPER_TYPE = re.compile(
    r'introduceWrapperType\(\s*\w+,\s*"(\w+)",\s*"([\w:]+?)\*?",\s*&(\w+)_spec', re.S)
SPEC_NAME = re.compile(r'static PyType_Spec (\w+)_spec = \{\s*"(?:\d+:)?([\w.]+)"')
ENUM_CREATED = re.compile(
    r'createPythonEnum\([^"]*"(?:\d+:)?([\w.]+)"[^;]*;.*?registerConverterName\(converter, "([\w:]+)"\)', re.S)


def read_wrappers(generated_dir):
    """(classes, enumerations, signature lines, bases): Python path -> C++ name for classes and
    enumerations, every signature text of the module, and the bases of each class, as Python paths of
    the module's classes and as (PySide6 module, class name) pairs."""
    classes, enumerations, lines = {}, {}, []
    specs, type_bases = {}, {}
    for path in sorted(pathlib.Path(generated_dir).glob("*.cpp")):
        text = path.read_text(encoding="utf-8")
        own_specs = dict(SPEC_NAME.findall(text))
        specs.update(own_specs)
        for _, cpp, spec in WRAPPER_TYPE.findall(text):
            if spec in own_specs:
                classes[python_path(own_specs[spec])] = cpp
        for python, cpp in ENUM_CREATED.findall(text):
            enumerations[python_path(python)] = cpp
        for _, body in SIGNATURE_ARRAY.findall(text):
            lines += re.findall(r'"((?:\\.|[^"\\])*)"', body)
        type_bases.update(TYPE_BASES.findall(text))
    bases = {}
    for name, body in type_bases.items():
        if f"Sbk_{name}" not in specs:
            continue
        library = [python_path(specs[f"Sbk_{base}"]) for base in LIBRARY_BASE.findall(body)
                   if f"Sbk_{base}" in specs]
        bases[python_path(specs[f"Sbk_{name}"])] = (library, QT_BASE.findall(body))
    return classes, enumerations, lines, bases


# --- Keywords a constructor takes through a library base ---------------------------------------------

SIGNATURE_BLOCK = re.compile(
    r"#if PYSIDE6_COMOPT_COMPRESS == 0\n"
    r"static const char \*(?P<name>\w+)_SignatureStrings\[\] = \{\n(?P<strings>.*?)    nullptr\}; // Sentinel\n"
    r"#else\n.*?#endif\n", re.S)
TYPE_BASES = re.compile(r"AutoDecRef Sbk_(\w+)_Type_bases\(PyTuple_Pack\(\d+,(.*?)\)\);", re.S)
LIBRARY_BASE = re.compile(rf"Sbk_{MODULE.lstrip('_')}TypeStructs\[SBK_(\w+)_IDX\]")
QT_BASE = re.compile(r"SbkPySide6_(Qt\w+)TypeStructs\[SBK_(\w+)_IDX\]")
KEYWORD_ONLY = "*:KeywordOnly=None"


def signature_block(name, strings):
    """The generated wrapper's signature table of @p name: the plain strings, and the same strings as
    the compressed bytes the module is built with."""
    import zlib

    quoted = "".join('    "' + s.replace("\\", "\\\\").replace('"', '\\"') + '",\n' for s in strings)
    packed = zlib.compress("".join(s + "\n" for s in strings).encode("utf-8"), 9)
    rows = [", ".join(f"0x{b:02x}" for b in packed[i:i + 16]) for i in range(0, len(packed), 16)]
    return (f"#if PYSIDE6_COMOPT_COMPRESS == 0\n"
            f"static const char *{name}_SignatureStrings[] = {{\n{quoted}    nullptr}}; // Sentinel\n"
            f"#else\n"
            f"static constexpr size_t {name}_SignatureByteSize = {len(packed)};\n"
            f"static constexpr uint8_t {name}_SignatureBytes[{len(packed)}] = {{\n"
            + ",\n".join(f"    {row}" for row in rows) + "\n};\n#endif\n")


def constructor_line(line, class_path):
    """(prefix, arguments) of a constructor signature of the class at @p class_path, else None."""
    found = re.match(r"^(\d+:)?([\w.]+)\((.*)\)$", line)
    if not found or found.group(2) != class_path:
        return None
    return found.group(1) or "", split_arguments(found.group(3))


def inherit_constructor_keywords(generated_dir):
    """Gives each constructor signature the keyword properties of the library classes it derives from.

    The generator lists a class's own properties as keyword-only arguments, while the constructor sets
    the properties of its bases by keyword too: BarChart(title=...) names a property of ChartView. help()
    and the stub both read these signatures, so without the inherited ones a type checker refuses a call
    that works. A keyword that an argument of the signature already names is left out; the module drops
    the ones it cannot set at import, as it does for the class's own.
    """
    texts = {}  # wrapper file -> its text
    wrappers = {}  # wrapper name -> (wrapper file, signature block, class path, library bases)
    for path in sorted(pathlib.Path(generated_dir).glob("*.cpp")):
        text = texts[path] = path.read_text(encoding="utf-8")
        specs = dict(SPEC_NAME.findall(text))
        bases = {name: LIBRARY_BASE.findall(body) for name, body in TYPE_BASES.findall(text)}
        for block in SIGNATURE_BLOCK.finditer(text):
            name = block.group("name")
            if f"Sbk_{name}" in specs:
                wrappers[name] = (path, block, specs[f"Sbk_{name}"], bases.get(name, []))

    def strings_of(name):
        quoted = re.findall(r'"((?:\\.|[^"\\])*)"', wrappers[name][1].group("strings"))
        return [re.sub(r"\\(.)", r"\1", s) for s in quoted]

    def argument_name(argument):
        return argument.split(":", 1)[0]

    inherited = {}

    def keywords(name):
        """The keyword-only arguments of the constructor of @p name, those of its bases included."""
        if name not in inherited:
            found = []
            for line in strings_of(name):
                parsed = constructor_line(line, wrappers[name][2])
                if parsed and KEYWORD_ONLY in parsed[1]:
                    found = parsed[1][parsed[1].index(KEYWORD_ONLY) + 1:]
                    break
            for base in wrappers[name][3]:
                if base in wrappers:
                    names = {argument_name(a) for a in found}
                    found = found + [a for a in keywords(base) if argument_name(a) not in names]
            inherited[name] = found
        return inherited[name]

    replacements = {}  # wrapper file -> [(signature block, new block)]
    for name, (path, block, class_path, bases) in wrappers.items():
        if not any(base in wrappers for base in bases):
            continue
        lines = []
        for line in strings_of(name):
            parsed = constructor_line(line, class_path)
            if parsed:
                prefix, arguments = parsed
                names = {argument_name(a) for a in arguments}
                extra = [a for a in keywords(name) if argument_name(a) not in names]
                if extra:
                    arguments = arguments + ([] if KEYWORD_ONLY in arguments else [KEYWORD_ONLY]) + extra
                    line = f"{prefix}{class_path}({','.join(arguments)})"
            lines.append(line)
        replacements.setdefault(path, []).append((block, signature_block(name, lines)))
    for path, blocks in replacements.items():
        text = texts[path]
        for block, replacement in sorted(blocks, key=lambda b: b[0].start(), reverse=True):
            text = text[:block.start()] + replacement + text[block.end():]
        path.write_text(text, encoding="utf-8")


def python_path(name):
    return name[len(MODULE) + 1:] if name.startswith(MODULE + ".") else name


def parse_signature(line):
    found = re.match(r"^(?:(\d+):)?([\w.]+)\((.*)\)(?:->(.*))?$", line)
    if not found:
        return None
    arguments = []
    for argument in split_arguments(found.group(3)):
        name, _, rest = argument.partition(":")
        type_text, _, default = rest.partition("=")
        arguments.append((name, type_text, default if "=" in rest else None))
    return python_path(found.group(2)), arguments, found.group(4)


def split_arguments(text):
    """The comma-separated parts of @p text outside brackets of any kind (C++ or Python spelling)."""
    parts, depth, start = [], 0, 0
    for i, c in enumerate(text):
        if c in "[(<":
            depth += 1
        elif c in "])>":
            depth -= 1
        elif c == "," and depth == 0:
            parts.append(text[start:i])
            start = i + 1
    parts.append(text[start:])
    return [p.strip() for p in parts if p.strip()]


def read_renames(typesystem):
    """Python name -> C++ name of renamed members, by C++ class name."""
    renames = {}

    def walk(element, scope):
        for child in element:
            name = child.get("name")
            if child.tag in ("namespace-type", "object-type", "value-type") and name:
                walk(child, f"{scope}::{name}" if scope else name)
            elif child.tag in ("modify-function", "function") and child.get("rename"):
                cpp = child.get("signature", "").split("(")[0]
                renames.setdefault(scope, {})[child.get("rename")] = cpp

    walk(ElementTree.parse(typesystem).getroot(), "")
    return renames


# --- Python texts -------------------------------------------------------------------------------------

def python_prose(text):
    """A header comment as a Python reader reads it."""
    text = re.sub(r"[\\@]a\s+(\w+)", r"\1", text)
    text = re.sub(r"[\\@]p\s+(\w+)", r"\1", text)
    text = text.replace("::", ".")
    text = re.sub(r"\bnullptr\b", "None", text)
    text = re.sub(r"\btrue\b", "True", text)
    text = re.sub(r"\bfalse\b", "False", text)
    text = re.sub(r"\bvelora\.(?:basicinput|charts|collections|date_time|dialogs_flyouts|layout|menus_toolbars|"
                  r"navigation|scrolling|spatial|status_info|textfields|binding)\.", "velora.", text)
    return text.strip()


SIMPLE_TYPES = {"QString": "str", "double": "float", "float": "float", "qreal": "float", "int": "int",
                "bool": "bool", "quint64": "int", "qint64": "int", "uint": "int", "unsigned int": "int",
                "QVariant": "object", "PyObject": "object", "char*": "str", "QStringList": "list[str]",
                "KeywordOnly": ""}


def python_type(text):
    text = text.strip()
    if text.startswith(MODULE + "."):
        text = text[len(MODULE) + 1:]
    found = re.match(r"^(?:typing\.)?Optional\[(.*)\]$", text)
    if found:
        return python_type(found.group(1)) + " | None"
    found = re.match(r"^typing\.Union\[(.*)\]$", text)
    if found:
        return " | ".join(python_type(p) for p in split_arguments(found.group(1)))
    found = re.match(r"^QList\[(.*)\]$", text)
    if found:
        return f"list[{python_type(found.group(1))}]"
    found = re.match(r"^QMap\[(.*)\]$|^QHash\[(.*)\]$", text)
    if found:
        return "dict[" + ", ".join(python_type(p) for p in split_arguments(found.group(1) or found.group(2))) + "]"
    if text in SIMPLE_TYPES:
        return SIMPLE_TYPES[text]
    text = re.sub(r"^PySide6\.Qt\w+\.", "", text)
    text = re.sub(r"^velora\.(?:[a-z_]+\.)+(?=[A-Z])", "velora.", text)
    return text.replace("_zuzezuza.", "")


def python_default(text):
    replaced = {"nullptr": "None", "true": "True", "false": "False", "QString()": "''", "{}": "..."}
    text = replaced.get(text, text)
    text = re.sub(r"^velora\.(?:[a-z_]+\.)+(?=[A-Z])", "velora.", text)
    return text.replace("_zuzezuza.", "")


def is_plain_literal(text):
    return bool(re.match(r"""^(None|True|False|-?\d+(\.\d*)?|'[^']*'|"[^"]*")$""", text))


def signature_texts(name, overloads, method):
    """The text signature Python reads (or None) and the lines that show each overload with types.

    A method's required arguments are positional only, as the binding run time takes them; a default
    that Python cannot evaluate alone shows as "...". Overloads have no single text signature.
    """
    typed_lines, plain, shapes = [], None, []
    for arguments, result in overloads:
        typed, names = [], ["$self"] if method else []
        keyword_only = False
        positional_end = None
        for argument, type_text, default in arguments:
            if argument == "self":
                continue
            if argument == "*":
                keyword_only = True
                typed.append("*")
                names.append("*")
                continue
            shown = argument
            if type_text and python_type(type_text):
                shown += f": {python_type(type_text)}"
            if default is not None:
                value = python_default(default)
                typed.append(f"{shown} = {value}")
                if positional_end is None and not keyword_only:
                    positional_end = len(names)
                names.append(f"{argument}={value if is_plain_literal(value) else '...'}")
            else:
                typed.append(shown)
                names.append(argument)
        if method and not keyword_only:
            end = positional_end if positional_end is not None else len(names)
            if end > 1:
                names.insert(end, "/")
        returned = f" -> {python_type(result)}" if result else ""
        typed_lines.append(f"{name}({', '.join((['self'] if method else []) + typed)}){returned}")
        plain = f"{name}({', '.join(names)})"
        shapes.append(names)
    if len(shapes) > 1:
        # Overloads share one text signature only when they take the same number of plain positional
        # arguments; differing names are joined ("item_or_header"), so no name is wrong for any of them.
        simple = all(len(n) == len(shapes[0]) and not any("=" in a or a == "*" for a in n) for n in shapes)
        if simple:
            merged = ["_or_".join(dict.fromkeys(column)) for column in zip(*shapes)]
            plain = f"{name}({', '.join(merged)})"
        else:
            plain = None
    return plain, typed_lines


# --- Putting it together -------------------------------------------------------------------------------

class Documentation:
    def __init__(self, source_dir, typesystem, generated_dir):
        self.scopes, self.functions = read_headers(source_dir)
        self.classes, self.enumerations, lines, self.bases = read_wrappers(generated_dir)
        self.renames = read_renames(typesystem)
        self.texts = {}  # Python path -> (kind, prose)
        self.signatures = {}  # Python path -> (text signature or None, typed lines)
        self.counts = {}
        self.gaps = {}
        self.overloads = {}
        for line in lines:
            parsed = parse_signature(line)
            if parsed:
                path, arguments, result = parsed
                self.overloads.setdefault(path, []).append((arguments, result))

    def count(self, kind, documented, path):
        done, total = self.counts.get(kind, (0, 0))
        self.counts[kind] = (done + bool(documented), total + 1)
        if not documented:
            self.gaps.setdefault(kind, []).append(path)

    def build(self):
        for path, cpp in sorted(self.classes.items()):
            self.build_class(path, cpp)
        for path, cpp in sorted(self.enumerations.items()):
            self.build_enumeration(path, cpp)
        self.build_module_functions()
        return self

    def scope_of(self, cpp):
        return self.scopes.get(cpp)

    def property_of_accessor(self, scope, name):
        for prop in scope.properties.values():
            for role in ("read", "write", "notify", "reset"):
                if getattr(prop, role, None) == name:
                    yield role, prop

    def accessor_text(self, scope, name):
        for role, prop in self.property_of_accessor(scope, name):
            if not prop.doc:
                continue
            prose = python_prose(prop.doc)
            if role == "read":
                return f"The `{prop.name}` property: {prose}"
            if role == "write":
                return f"Sets the `{prop.name}` property: {prose}"
            if role == "notify":
                return f"Emitted when the `{prop.name}` property changes."
            return f"Resets the `{prop.name}` property: {prose}"
        return ""

    def class_text(self, path, scope):
        parts = [python_prose(scope.doc)] if scope.doc else []
        constructors = [m for m in scope.members if m.kind == "constructor" and m.doc and m.access == "public"]
        for constructor in constructors:
            prose = python_prose(constructor.doc)
            if prose not in parts:
                parts.append(prose)
        properties = []
        for prop in scope.properties.values():
            kind = python_type(prop.type.replace("::", ".").replace("*", "").replace("const ", ""))
            kind = kind.split(".")[-1] if kind.startswith("velora.") else kind
            note = "" if prop.write or prop.name in self.routed(scope) else ", read-only"
            prose = python_prose(prop.doc) if prop.doc else ""
            entry = f"{prop.name} ({kind}{note})" + (f": {prose}" if prose else "")
            properties.append(indent_entry(entry))
        if properties:
            parts.append("Properties:\n" + "\n".join(properties))
        signals = []
        for member in scope.members:
            if member.kind == "signal" and member.access == "signals":
                prose = python_prose(member.doc) if member.doc else self.accessor_text(scope, member.name)
                signals.append(indent_entry(f"{member.name}" + (f": {prose}" if prose else "")))
                self.count("signals", member.doc or self.accessor_text(scope, member.name), f"{path}.{member.name}")
                text = python_prose(member.doc) if member.doc else self.accessor_text(scope, member.name)
                if text:
                    self.texts[f"{path}.{member.name}"] = ("signal", text)
        if signals:
            parts.append("Signals:\n" + "\n".join(dict.fromkeys(signals)))
        return "\n\n".join(p for p in parts if p)

    def routed(self, scope):
        # Properties whose setter Python reaches under a name of its own still take a value.
        return {cpp_name[3:4].lower() + cpp_name[4:] for cpp_name in self.renames.get(scope.qualified, {}).values()
                if cpp_name.startswith("set")}

    def build_class(self, path, cpp):
        scope = self.scope_of(cpp)
        if scope is None:
            return
        text = self.class_text(path, scope)
        self.count("classes", scope.doc, path)
        if text:
            self.texts[path] = ("class", text)
        for prop in scope.properties.values():
            self.count("properties", prop.doc, f"{path}.{prop.name}")
        renames = self.renames.get(cpp, {})
        prefix = path + "."
        methods = sorted({p for p in self.overloads
                          if p.startswith(prefix) and "." not in p[len(prefix):] and p not in self.classes})
        by_name = {}
        for member in scope.members:
            if member.kind in ("function", "signal") and member.access in ("public", "protected", "signals"):
                by_name.setdefault(member.name, []).append(member)
        for method_path in methods:
            name = method_path[len(prefix):]
            cpp_name = renames.get(name, name)
            members = [m for m in by_name.get(cpp_name, []) if m.kind == "function"]
            docs = list(dict.fromkeys(python_prose(m.doc) for m in members if m.doc))
            derived = self.accessor_text(scope, cpp_name)
            prose = "\n\n".join(([derived] if derived and not any(derived in d for d in docs) else []) + docs)
            if not prose and not members and name in GENERATED_METHOD_TEXTS:
                prose = GENERATED_METHOD_TEXTS[name]
            own = any(m.doc for m in members) or (not members and name in GENERATED_METHOD_TEXTS)
            override = members and all(m.override for m in members)
            if not override and name not in COMPARISON_SLOTS:
                self.count("methods", own or derived, method_path)
            plain, typed = signature_texts(name, self.overloads[method_path], method=True)
            self.signatures[method_path] = (plain, typed)
            if prose:
                self.texts[method_path] = ("method", prose)
        for member in scope.members:
            if member.kind == "field" and member.access in ("public", "protected") and scope.kind != "namespace":
                if member.access == "public":
                    self.count("fields", member.doc, f"{path}.{member.name}")
                if member.doc:
                    self.texts[f"{path}.{member.name}"] = ("field", python_prose(member.doc))

    def build_enumeration(self, path, cpp):
        scope = self.scope_of(cpp)
        if scope is None:
            return
        parts = [python_prose(scope.doc)] if scope.doc else []
        owner = self.scopes.get(cpp.rpartition("::")[0])
        users = []
        if owner is not None:
            for prop in owner.properties.values():
                if prop.type.split("::")[-1] == scope.name and prop.doc:
                    users.append(prop.name)
        if not parts and users:
            parts.append("The values of the " + ", ".join(f"`{u}`" for u in users)
                         + (" property." if len(users) == 1 else " properties."))
        members = [indent_entry(f"{'None_' if name == 'None' else name}"
                                + (f" = {value.strip('= ').replace('::', '.')}" if value.strip("= ") else "")
                                + (f": {python_prose(doc)}" if doc else ""))
                   for name, value, doc, _ in scope.enumerators]
        if members:
            parts.append("Members:\n" + "\n".join(members))
        self.count("enumerations", scope.doc or users, path)
        self.texts[path] = ("enum", "\n\n".join(parts))

    def build_module_functions(self):
        documented = {}
        for function in self.functions:
            if function.scope == "" and function.doc:
                documented.setdefault(function.name, []).append(python_prose(function.doc))
        for path in sorted(p for p in self.overloads if "." not in p):
            plain, typed = signature_texts(path, self.overloads[path], method=False)
            self.signatures[path] = (plain, typed)
            docs = list(dict.fromkeys(documented.get(path, [])))
            self.count("module functions", docs, path)
            if docs:
                self.texts[path] = ("method", "\n\n".join(docs))

    def python_members(self, path):
        """The names Python finds on the module's class at @p path, its bases included, or None when
        the module has no such class. Qt bases are asked through PySide6."""
        if path not in self.classes:
            return None
        names, pending, seen = set(), [path], set()
        while pending:
            current = pending.pop()
            if current in seen:
                continue
            seen.add(current)
            prefix = current + "."
            for known in (*self.overloads, *self.texts, *self.classes, *self.enumerations):
                if known.startswith(prefix) and "." not in known[len(prefix):]:
                    names.add(known[len(prefix):])
            scope = self.scope_of(self.classes[current])
            if scope is not None:
                names.update(scope.properties)
                names.update(m.name for m in scope.members if m.kind in ("signal", "field", "enum"))
            library, qt = self.bases.get(current, ([], []))
            pending.extend(library)
            for module, name in qt:
                qt_class = qt_class_of(module, name)
                if qt_class is not None:
                    names.update(dir(qt_class))
        return names

    def python_names_of(self, path, cpp_name):
        """The Python names under which the class at @p path, or the nearest base declaring one,
        reaches its C++ member @p cpp_name."""
        pending, seen = [path], set()
        while pending:
            current = pending.pop(0)
            if current in seen or current not in self.classes:
                continue
            seen.add(current)
            found = sorted(python for python, cpp in self.renames.get(self.classes[current], {}).items()
                           if cpp == cpp_name)
            if found:
                return found
            pending.extend(self.bases.get(current, ([], []))[0])
        return []

    def resolve_mentions(self):
        """Gives every "Class.method()" of the prose the member's Python name where it has one of its
        own; returns the mentions Python lacks, one message each."""
        errors = []
        if qt_class_of("QtCore", "QObject") is None:
            return [f"PySide6 cannot be imported by {sys.executable}: the members of Qt's classes cannot be checked"]
        for path, (kind, text) in sorted(self.texts.items()):
            rewritten = MENTION.sub(lambda found: self.resolve_mention(path, found, errors), text)
            if rewritten != text:
                self.texts[path] = (kind, rewritten)
        return errors

    def resolve_mention(self, path, found, errors):
        qualified, member = found.group("owner"), found.group("member")
        name = qualified.rpartition(".")[2]
        candidates = [p for p in self.classes if p.rpartition(".")[2] == name]
        if len(candidates) > 1:
            candidates = [p for p in candidates if ("." + p).endswith("." + qualified)] or candidates
        if not candidates:
            qt_class = qt_class_of(None, name)
            if qt_class is None:
                errors.append(f"{path}: mentions {qualified}.{member}(), and Python has no class {name}")
            elif not hasattr(qt_class, member):
                errors.append(f"{path}: mentions {qualified}.{member}(), which {name} lacks in Python")
            return found.group()
        owner = candidates[0]
        if member in self.python_members(owner):
            return found.group()
        python = self.python_names_of(owner, member)
        if len(python) == 1:
            return f"{qualified}.{python[0]}("
        hint = f"; Python has {', '.join(python)}" if python else ""
        errors.append(f"{path}: mentions {qualified}.{member}(), which the Python class {owner} lacks{hint}")
        return found.group()

    def docstring(self, path):
        """The docstring Python gets: text signature, typed lines, prose."""
        kind, prose = self.texts.get(path, ("method", ""))
        if path not in self.signatures:
            return prose
        plain, typed = self.signatures[path]
        head = f"{plain}\n--\n\n" if plain else ""
        body = "\n".join(typed)
        return head + body + (f"\n\n{prose}" if prose else "")


# "Class.method(" in prose: an owner whose last part is capitalised, with or without its namespaces.
MENTION = re.compile(r"(?<![\w.])(?P<owner>(?:[A-Za-z_]\w*\.)*[A-Z]\w*)\.(?P<member>[A-Za-z_]\w*)\(")

_qt_modules = None


def qt_class_of(module, name):
    """The PySide6 class @p name of @p module (any of QtCore, QtGui, QtWidgets when None), or None."""
    global _qt_modules
    if _qt_modules is None:
        _qt_modules = {}
        for candidate in ("QtCore", "QtGui", "QtWidgets"):
            try:
                _qt_modules[candidate] = importlib.import_module(f"PySide6.{candidate}")
            except ImportError:
                pass
    for candidate in ([module] if module else ["QtWidgets", "QtGui", "QtCore"]):
        found = getattr(_qt_modules.get(candidate), name, None)
        if isinstance(found, type):
            return found
    return None


def indent_entry(text):
    first, *rest = text.split("\n")
    return "\n".join(["    " + first] + ["        " + line if line else "" for line in rest])


def cpp_string(text):
    delimiter = "doc"
    while f"){delimiter}\"" in text:
        delimiter += "x"
    return f'R"{delimiter}({text}){delimiter}"'


KIND_CODES = {"class": "Class", "enum": "Enumeration", "method": "Method", "field": "Field", "signal": "Signal"}


def write_cpp(documentation, path):
    entries = {}
    for key, (kind, _) in documentation.texts.items():
        entries[key] = kind
    for key in documentation.signatures:
        entries.setdefault(key, "method")
    rows = []
    for key in sorted(entries):
        if entries[key] == "signal":
            continue  # Qt signals take no docstring; the class's text lists them
        text = documentation.docstring(key)
        if text:
            rows.append(f'    {{"{key}", Kind::{KIND_CODES[entries[key]]}, {cpp_string(text)}}},')
    source = "\n".join([
        "// Written at build time by generate_docs.py from the public headers' documentation.",
        '#include "BindingDocumentation_p.h"',
        "",
        "#include <iterator>",
        "",
        "namespace velora::binding::detail::documentation {",
        "",
        "const Entry entries[] = {",
        *rows,
        "};",
        "const std::size_t entryCount = std::size(entries);",
        "",
        "} // namespace velora::binding::detail::documentation",
        "",
    ])
    pathlib.Path(path).write_text(source, encoding="utf-8")


def write_json(documentation, path):
    texts = {key: {"kind": kind, "text": text} for key, (kind, text) in sorted(documentation.texts.items()) if text}
    pathlib.Path(path).write_text(json.dumps(texts, indent=1, sort_keys=True, ensure_ascii=False), encoding="utf-8")


def main(argv):
    source_dir, typesystem, generated_dir, output_cpp, output_json = argv[1:6]
    inherit_constructor_keywords(generated_dir)
    documentation = Documentation(source_dir, typesystem, generated_dir).build()
    errors = documentation.resolve_mentions()
    if errors:
        print("generate_docs.py: the documentation names members that Python does not have:", file=sys.stderr)
        for error in errors:
            print("  " + error, file=sys.stderr)
        print("Name the Python member in the header's comment, or give the member its Python name in the type "
              "system.", file=sys.stderr)
        return 1
    write_cpp(documentation, output_cpp)
    write_json(documentation, output_json)
    if "--report" in argv:
        for kind, (done, total) in sorted(documentation.counts.items()):
            print(f"{kind}: {done} of {total} documented")
        if "--gaps" in argv:
            for kind, paths in sorted(documentation.gaps.items()):
                print(f"\n{kind} without documentation:")
                print("\n".join("  " + p for p in paths))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
