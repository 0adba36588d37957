#!/usr/bin/env python3
"""Draws the program's menu icon, the unit of src/images/Kelo.png at 48 x 48
(the icon theme wants square sizes), next to this script:

    python3 packaging/make_icon.py
"""

import importlib.util
import os

here = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location(
    "make_icons", os.path.join(here, "..", "scripts", "make_icons.py"))
icons = importlib.util.module_from_spec(spec)
spec.loader.exec_module(icons)
icons.write_rgba_png(os.path.join(here, "kelo-configurator.png"), icons.kelo(48, 48))
