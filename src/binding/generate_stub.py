"""Writes _zuzezuza.pyi from the module's own signature texts with PySide6's stub generator.

Run after the module links: python3 generate_stub.py MODULE_DIR. The module is imported from MODULE_DIR
and the stub written beside it.
"""
import logging
import os
import sys
import types

HEADER = '''# Type stubs of the _zuzezuza module, written at build time from its signature texts.
from __future__ import annotations
'''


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
    return 0 if os.path.exists(os.path.join(module_dir, "_zuzezuza.pyi")) else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1]))
