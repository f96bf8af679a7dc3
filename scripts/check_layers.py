#!/usr/bin/env python3
"""Checks that our libraries depend one way.

The layer order is INKBIKE_LAYERS in the top-level CMakeLists.txt: folders of src/, bottom to top.
Each folder's CMakeLists.txt names its libraries and what they link (inkbike_library(... DEPS ...)).
The check fails when
  - a src/ folder with sources is not in the layer order;
  - a library links one of ours that is not before it in the order;
  - a file of a library, test, benchmark or tool includes a header of our libraries that its target
    does not link, directly or through its dependencies (for a library, that also catches any header
    of a library above it).
Only #include "..." lines count. Usage: check_layers.py [ROOT]; exit status 1 on a violation.
"""
import os
import re
import sys

ROOT = os.path.abspath(sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), '..'))
SRC = os.path.join(ROOT, 'src')
CALL = re.compile(r'\b(inkbike_library|inkbike_program|inkbike_test|inkbike_bench|inkbike_fuzz)\s*\(([^)]*)\)', re.S)
INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]*"([^"]+)"', re.M)
SOURCE_EXT = ('.h', '.hpp', '.cpp', '.cc')


def rel(path):
    return os.path.relpath(path, ROOT)


def read(path):
    with open(path, encoding='utf-8', errors='replace') as f:
        return f.read()


def strip_comments(cmake):
    return re.sub(r'#[^\n]*', '', cmake)


def layer_order():
    text = strip_comments(read(os.path.join(ROOT, 'CMakeLists.txt')))
    m = re.search(r'set\(\s*INKBIKE_LAYERS\s+([^)]*)\)', text)
    if not m:
        sys.exit('check_layers: no set(INKBIKE_LAYERS ...) in CMakeLists.txt')
    return m.group(1).split()


def targets_in(cmake_file):
    """(kind, name, sources, deps) of each of our target calls in one CMakeLists.txt."""
    out = []
    for kind, args in CALL.findall(strip_comments(read(cmake_file))):
        words = args.split()
        if not words:
            continue
        lists = {'SOURCES': [], 'DEPS': []}
        current = None
        for w in words[1:]:
            if w in lists:
                current = w
            elif current:
                lists[current].append(w.replace('${CMAKE_CURRENT_SOURCE_DIR}/', '').replace('${CMAKE_CURRENT_LIST_DIR}/', ''))
        out.append((kind, words[0], lists['SOURCES'], lists['DEPS']))
    return out


def main():
    layers = layer_order()
    errors = []
    rank = {}       # library -> position of its folder in the layer order
    folder_of = {}  # library -> its folder under src/
    deps = {}       # target -> our libraries it links
    libs_of = {}    # folder -> its libraries

    program_files = set()  # sources of programs in library folders: checked as the program's
    for i, folder in enumerate(layers):
        cm = os.path.join(SRC, folder, 'CMakeLists.txt')
        if not os.path.exists(cm):
            continue
        for kind, name, sources, d in targets_in(cm):
            if kind == 'inkbike_library':
                rank[name] = i
                folder_of[name] = folder
                libs_of.setdefault(folder, []).append(name)
            else:
                program_files.update(os.path.join(SRC, folder, f) for f in sources)
            deps[name] = d

    # Every folder of src/ with sources is a layer (its files belong to the deepest listed folder).
    listed = set(layers)
    for dirpath, _, files in os.walk(SRC):
        folder = os.path.relpath(dirpath, SRC).replace(os.sep, '/')
        if any(f.endswith(SOURCE_EXT) for f in files) and owner_folder(folder + '/x', listed) is None:
            errors.append(f'src/{folder}: not in the layer order (INKBIKE_LAYERS in CMakeLists.txt)')

    # A library links only libraries below it.
    for lib, i in rank.items():
        for d in deps[lib]:
            if d in rank and rank[d] >= i:
                errors.append(f'src/{folder_of[lib]}/CMakeLists.txt: {lib} links {d}, which is not below it '
                              f'in the layer order')

    def closure(target):
        seen, stack = set(), [d for d in deps.get(target, []) if d in rank]
        while stack:
            d = stack.pop()
            if d not in seen:
                seen.add(d)
                stack.extend(x for x in deps.get(d, []) if x in rank)
        return seen

    def check_file(path, target, allowed, visited):
        if path in visited or not os.path.isfile(path):
            return
        visited.add(path)
        text = read(path)
        for m in INCLUDE.finditer(text):
            inc = m.group(1)
            line = text.count('\n', 0, m.start()) + 1
            if os.path.isfile(os.path.join(SRC, inc)):
                folder = owner_folder(inc, listed)
                if folder is None or folder not in libs_of:
                    continue
                if not set(libs_of[folder]) & allowed:
                    libs = '/'.join(libs_of[folder])
                    errors.append(f'{rel(path)}:{line}: {target} includes "{inc}" of {libs}, which {target} '
                                  f'does not link' + (' (it is above it in the layer order)'
                                                      if target in rank and all(rank[l] > rank[target]
                                                                                for l in libs_of[folder])
                                                      else ''))
            else:
                # A header of the target's own folder or of tests/: its includes count as the file's.
                for base in (os.path.dirname(path), os.path.join(ROOT, 'tests')):
                    local = os.path.join(base, inc)
                    if os.path.isfile(local) and not local.startswith(SRC + os.sep):
                        check_file(local, target, allowed, visited)
                        break

    # Libraries: every file of the folder (sources and headers).
    for folder, libs in libs_of.items():
        allowed = set(libs)
        for lib in libs:
            allowed |= closure(lib)
        base = os.path.join(SRC, folder)
        for dirpath, dirs, files in os.walk(base):
            sub = os.path.relpath(dirpath, SRC).replace(os.sep, '/')
            if owner_folder(sub + '/x', listed) != folder:
                continue
            for f in sorted(files):
                path = os.path.join(dirpath, f)
                if f.endswith(SOURCE_EXT) and path not in program_files:
                    check_file(path, '/'.join(libs), allowed, set())

    # Tests, benchmarks, tools and programs: their listed sources against what they link.
    for top in ('tests', 'bench', 'tools', 'src'):
        for dirpath, _, files in os.walk(os.path.join(ROOT, top)):
            if 'CMakeLists.txt' not in files:
                continue
            for kind, name, sources, d in targets_in(os.path.join(dirpath, 'CMakeLists.txt')):
                if kind == 'inkbike_library':
                    continue
                deps[name] = d
                allowed = closure(name)
                for s in sources:
                    check_file(os.path.join(dirpath, s), name, allowed, set())

    for e in errors:
        print(e)
    if errors:
        print(f'check_layers: {len(errors)} violation(s) of the layer order (INKBIKE_LAYERS in CMakeLists.txt)')
        return 1
    return 0


def owner_folder(path, listed):
    """The deepest folder of the layer order that holds `path` (relative to src/), or None."""
    parts = path.split('/')[:-1]
    for n in range(len(parts), 0, -1):
        candidate = '/'.join(parts[:n])
        if candidate in listed:
            return candidate
    return None


if __name__ == '__main__':
    sys.exit(main())
