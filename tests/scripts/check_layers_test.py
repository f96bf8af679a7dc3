#!/usr/bin/env python3
"""The layer check on small trees: each case breaks the order one way and must be named."""
import os
import subprocess
import sys
import tempfile
import unittest

SCRIPT = os.path.join(os.path.dirname(__file__), '..', '..', 'scripts', 'check_layers.py')

# A clean tree: engine below core below data, a test of data.
CLEAN = {
    'CMakeLists.txt': 'set(INKBIKE_LAYERS\n  platform/runtime\n  core # the base\n  data\n  startup)\n',
    'src/platform/runtime/CMakeLists.txt': 'inkbike_library(engine_runtime SOURCES object.cpp)\n',
    'src/platform/runtime/object.h': '#pragma once\n',
    'src/platform/runtime/object.cpp': '#include "platform/runtime/object.h"\n',
    'src/core/CMakeLists.txt': 'inkbike_library(game_core\n  SOURCES singleton.cpp\n  DEPS engine_runtime)\n',
    'src/core/singleton.h': '#pragma once\n#include "platform/runtime/object.h"\n',
    'src/core/singleton.cpp': '#include "core/singleton.h"\n',
    'src/data/CMakeLists.txt': 'inkbike_library(game_data SOURCES csv.cpp DEPS game_core)\n',
    'src/data/csv.h': '#pragma once\n#include "core/singleton.h"\n',
    'src/data/csv.cpp': '#include "data/csv.h"\n#include "platform/runtime/object.h"\n',
    'src/startup/CMakeLists.txt': 'inkbike_library(game_startup SOURCES load.cpp DEPS game_data)\n',
    'src/startup/load.cpp': '#include "data/csv.h"\n',
    'tests/data/CMakeLists.txt': 'inkbike_test(test_data SOURCES csv_test.cpp DEPS game_data)\n',
    'tests/data/csv_test.cpp': '#include "fixture.h"\n#include "data/csv.h"\n',
    'tests/data/fixture.h': '#include "core/singleton.h"\n',
}


def run(changes):
    with tempfile.TemporaryDirectory() as root:
        for path, text in {**CLEAN, **changes}.items():
            if text is None:
                continue
            full = os.path.join(root, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, 'w') as f:
                f.write(text)
        # A generous bound: on a time-out the failure names the command and the seconds waited.
        p = subprocess.run([sys.executable, SCRIPT, root], capture_output=True, text=True, timeout=60)
        return p.returncode, p.stdout


class CheckLayers(unittest.TestCase):
    def test_clean_tree_passes(self):
        self.assertEqual(run({}), (0, ''))

    def test_each_violation_is_named_with_file_line_and_libraries(self):
        cases = [
            ('a header of a library above',
             {'src/core/singleton.cpp': '#include "core/singleton.h"\n#include "data/csv.h"\n'},
             'src/core/singleton.cpp:2: game_core includes "data/csv.h" of game_data, which game_core does not '
             'link (it is above it in the layer order)'),
            ('a header included by a header',
             {'src/core/singleton.h': '#pragma once\n\n#include "startup/load.h"\n',
              'src/startup/load.h': '#pragma once\n'},
             'src/core/singleton.h:3: game_core includes "startup/load.h" of game_startup'),
            ('a library that is not linked',
             {'src/data/CMakeLists.txt': 'inkbike_library(game_data SOURCES csv.cpp DEPS engine_runtime)\n'},
             'src/data/csv.h:2: game_data includes "core/singleton.h" of game_core, which game_data does not link'),
            ('a link to a library above',
             {'src/core/CMakeLists.txt': 'inkbike_library(game_core SOURCES singleton.cpp DEPS game_data)\n'},
             'src/core/CMakeLists.txt: game_core links game_data, which is not below it'),
            ('a test header that reaches past the test\'s links',
             {'tests/data/fixture.h': '#include "startup/load.h"\n', 'src/startup/load.h': ''},
             'tests/data/fixture.h:1: test_data includes "startup/load.h" of game_startup'),
            ('a folder outside the order',
             {'src/level/level.cpp': '\n'},
             'src/level: not in the layer order'),
        ]
        for what, changes, expected in cases:
            with self.subTest(what):
                status, out = run(changes)
                self.assertEqual(status, 1, out)
                self.assertIn(expected, out)


if __name__ == '__main__':
    unittest.main()
