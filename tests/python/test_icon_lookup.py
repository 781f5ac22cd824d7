"""Icon keys from Python: looking a key up, searching and listing the keys, and help() on both."""
import ast
import json
import pathlib
import pydoc
import re

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
CATALOG = json.loads((ROOT / "src" / "res" / "icons" / "ZuzezuZaIcons.json").read_text(encoding="utf-8"))


@pytest.mark.parametrize(
    "key, found",
    [
        ("ic_velora_add_20_regular", True),
        ("ic_velora_chevron_down_16_regular", True),  # above U+FFFF: a surrogate pair in UTF-16
        ("IC_VELORA_ADD_20_REGULAR", False),
        (" ic_velora_add_20_regular", False),
        ("ic_velora_add", False),
        ("ic_velora_add_020_regular", False),
        ("add", False),
        ("", False),
        (None, False),
    ],
)
def test_icon_glyph_answers_the_catalog_code_point_or_empty(zz, key, found):
    glyph = zz.iconGlyph(key)
    assert glyph == (chr(CATALOG[key]) if found else "")


@pytest.mark.parametrize(
    "text, included, excluded",
    [
        ("checkmark", ["ic_velora_checkmark_16_regular"], ["ic_velora_dismiss_16_regular"]),
        ("Arrow up-20", ["ic_velora_arrow_up_20_regular", "ic_velora_arrow_upload_20_regular"],
         ["ic_velora_arrow_up_16_regular"]),
        ("rrow", [], ["ic_velora_arrow_up_20_regular"]),
        ("qqqq", [], []),
    ],
)
def test_search_finds_keys_whose_words_begin_with_the_words_given(zz, text, included, excluded):
    found = zz.searchIconKeys(text)
    assert set(included) <= set(found)
    assert not set(excluded) & set(found)
    if not included:
        assert found == []
    words = re.split(r"[\s_-]+", text.lower())
    for key in found:
        assert zz.iconGlyph(key) == chr(CATALOG[key])
        assert all(any(part.startswith(word) for part in key.split("_")) for word in words if word), key


def _word_for_word(key, words):
    """Each word is a whole word of the key, and the icon's name has no other word."""
    parts = key.split("_")
    return all(word in parts for word in words) and all(part in words for part in parts[2:-2])


@pytest.mark.parametrize(
    "text, first",
    [
        ("pin 20", "ic_velora_pin_20_regular"),
        ("up Arrow-20", "ic_velora_arrow_up_20_regular"),
        ("chevron down", "ic_velora_chevron_down_10_regular"),
        ("ic_velora_dismiss_24_regular", "ic_velora_dismiss_24_regular"),
        ("pi 2", None),
    ],
)
def test_search_lists_word_for_word_matches_first(zz, text, first):
    """Then the other keys; each group in the order of the full listing."""
    words = [word for word in re.split(r"[\s_-]+", text.lower()) if word]
    listed = {key: i for i, key in enumerate(zz.searchIconKeys(""))}
    found = zz.searchIconKeys(text)
    assert (found[0] if _word_for_word(found[0], words) else None) == first
    exact = [key for key in found if _word_for_word(key, words)]
    assert found[: len(exact)] == exact
    for group in (exact, found[len(exact):]):
        assert [listed[key] for key in group] == sorted(listed[key] for key in group)


def test_search_without_words_lists_every_key(zz):
    every = zz.searchIconKeys("")
    assert sorted(every) == sorted(CATALOG)
    assert zz.searchIconKeys("  ") == every


def test_a_huge_query_answers_as_its_distinct_words(zz):
    assert zz.searchIconKeys("add circle " * 200_000) == zz.searchIconKeys("circle add")


def header_documentation(name):
    """The /// lines right above the declaration of @p name in BindingFunctions.h, joined."""
    lines = (ROOT / "src" / "binding" / "BindingFunctions.h").read_text(encoding="utf-8").splitlines()
    at = next(i for i, line in enumerate(lines) if re.search(rf"\b{name}\(", line))
    start = at
    while lines[start - 1].lstrip().startswith("///"):
        start -= 1
    text = " ".join(line.strip()[3:].strip() for line in lines[start:at])
    return re.sub(r"\\a (\w+)", r"\1", text)


@pytest.mark.parametrize("name, shown", [("iconGlyph", "iconGlyph(key)"),
                                         ("searchIconKeys", "searchIconKeys(text)")])
def test_help_and_the_stub_show_the_header_documentation(zz, name, shown):
    documentation = header_documentation(name)
    assert documentation
    text = pydoc.render_doc(getattr(zz, name), renderer=pydoc.plaintext)
    assert shown in text
    assert documentation in " ".join(text.split())
    stub = ast.parse((pathlib.Path(zz.__file__).parent / "_zuzezuza.pyi").read_text(encoding="utf-8"))
    function = next(node for node in stub.body if isinstance(node, ast.FunctionDef) and node.name == name)
    assert " ".join(ast.get_docstring(function).split()) == documentation
