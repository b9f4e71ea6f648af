#!/usr/bin/env python3
"""Fails when an include crosses the layers of the tree.

The folders stand in one order, each over the ones below it:
    app; texedit, views, export (siblings); model; scene; ui; core; platform
A folder includes its own headers and those of folders below it. Rooms of a
folder that are layers themselves (ui/graphics under ui/interaction) follow
the same rule. Only platform/ includes host headers (SDL, libpng, POSIX), and
the system's code includes only the platform headers meant for it; the hosts'
and tests' own headers are for platform/, tests/, bench/, fuzz/ and the
programs in a folder's main/, which choose the host.

    check_layers.py [ROOT]     checks the tree at ROOT (default: the checkout)
    check_layers.py --selftest plants faults in a scratch tree and expects each found
"""
import os
import re
import shutil
import sys
import tempfile

RANK = {
    'platform': 0, 'core': 1, 'ui': 2, 'scene': 3, 'model': 4,
    'export': 5, 'views': 5, 'texedit': 5, 'app': 6,
}
# Rooms that are layers, lowest first.
ROOM_LAYERS = {'ui': ['graphics', 'interaction']}
# The platform headers the system's code may include.
SYSTEM_PLATFORM_HEADERS = {'platform/Dos.h', 'platform/Machine.h', 'platform/Speaker.h', 'platform/Keyboard.h'}
HOST_HEADER = re.compile(
    r'^(SDL.*|png\.h|pngconf\.h|unistd\.h|dirent\.h|sys/.*|fcntl\.h|spawn\.h|pthread\.h|'
    r'poll\.h|signal\.h|termios\.h|dlfcn\.h|glob\.h|pwd\.h|wordexp\.h|arpa/.*|netinet/.*)$')
INCLUDE = re.compile(r'^\s*#\s*include\s*([<"])([^>"]+)[>"]')
SOURCE = ('.h', '.hpp', '.c', '.cc', '.cpp')


def folder_files(root):
    for folder in RANK:
        base = os.path.join(root, folder)
        for dirpath, _, files in os.walk(base):
            for name in sorted(files):
                if name.endswith(SOURCE):
                    yield folder, os.path.relpath(os.path.join(dirpath, name), root)


def room_of(path):
    parts = path.split('/')
    return parts[1] if len(parts) > 2 else None


def check_file(root, folder, path):
    faults = []
    is_program = '/main/' in path
    with open(os.path.join(root, path), encoding='utf-8', errors='replace') as f:
        for number, line in enumerate(f, 1):
            m = INCLUDE.match(line)
            if not m:
                continue
            kind, name = m.groups()
            where = f'{path}:{number}: '
            if kind == '<' or '/' not in name:
                if folder != 'platform' and HOST_HEADER.match(name):
                    faults.append(where + f'host header <{name}> outside platform/')
                continue
            target = name.split('/')[0]
            if target not in RANK:
                continue
            if target != folder and RANK[target] >= RANK[folder]:
                relation = 'a sibling' if RANK[target] == RANK[folder] else 'a folder above'
                faults.append(where + f'"{name}" is {relation} of {folder}/')
                continue
            if target == 'platform' and folder != 'platform' and not is_program \
                    and name not in SYSTEM_PLATFORM_HEADERS:
                faults.append(where + f'"{name}" is meant for the hosts and tests')
                continue
            rooms = ROOM_LAYERS.get(folder)
            if rooms and target == folder:
                mine, theirs = room_of(path), room_of(name)
                if mine in rooms and theirs in rooms and rooms.index(theirs) > rooms.index(mine):
                    faults.append(where + f'"{name}" is a room above {folder}/{mine}/')
    return faults


def check(root):
    faults = []
    for folder, path in folder_files(root):
        faults += check_file(root, folder, path)
    return faults


def selftest():
    plants = [
        ('ui/graphics/Planted.cpp', '#include "scene/objects/Obj.h"\n', 'a folder above'),
        ('views/Planted.cpp', '#include "export/Export.h"\n', 'a sibling'),
        ('scene/Planted.cpp', '#include <unistd.h>\n', 'host header'),
        ('core/Planted.cpp', '#include <SDL2/SDL.h>\n', 'host header'),
        ('ui/interaction/Planted.cpp', '#include "platform/Host.h"\n', 'meant for the hosts'),
        ('ui/graphics/Planted.h', '#include "ui/interaction/Input.h"\n', 'a room above'),
    ]
    fine = [
        ('app/main/main.cpp', '#include "platform/Host.h"\n#include "views/View.h"\n'),
        ('ui/interaction/Fine.cpp', '#include "ui/graphics/Canvas.h"\n#include "platform/Dos.h"\n'),
        ('platform/Fine.cpp', '#include <unistd.h>\n#include <SDL2/SDL.h>\n'),
        ('scene/Fine.cpp', '#include <cstdio>\n#include "ui/interaction/Status.h"\n'),
    ]
    failures = 0
    with tempfile.TemporaryDirectory() as scratch:
        for path, text in fine:
            os.makedirs(os.path.dirname(os.path.join(scratch, path)), exist_ok=True)
            with open(os.path.join(scratch, path), 'w') as f:
                f.write(text)
        if check(scratch):
            print('selftest: a sound tree was refused:', check(scratch))
            failures += 1
        for path, text, expected in plants:
            full = os.path.join(scratch, path)
            os.makedirs(os.path.dirname(full), exist_ok=True)
            with open(full, 'w') as f:
                f.write(text)
            found = check(scratch)
            if len(found) != 1 or expected not in found[0]:
                print(f'selftest: planted {path} ({expected}) gave {found}')
                failures += 1
            os.remove(full)
    print('selftest:', 'failed' if failures else 'every planted fault found')
    return 1 if failures else 0


def main():
    if len(sys.argv) > 1 and sys.argv[1] == '--selftest':
        return selftest()
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
    faults = check(root)
    for fault in faults:
        print(fault)
    if faults:
        print(f'{len(faults)} include(s) cross the layers')
        return 1
    print('layers: every include points down')
    return 0


if __name__ == '__main__':
    sys.exit(main())
