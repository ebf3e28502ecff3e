#!/usr/bin/env python3
"""Fails on an include that points up the layers, or across to a library not linked.

Every source file of the product belongs to one library, and every library is one folder; a
library may include only its own headers and those of the libraries below it (what it links).
The layers are read from the build: CMake writes layers.txt into the build folder, one line
per library or program (its name, its folder or entry file, the libraries it links). Also
checks that the include graph between files has no cycle and that the product includes no
test or benchmark header.

    python3 tools/check_layers.py BUILD/layers.txt [BUILD/test_layers.txt] [--picture]

With the build's test_layers.txt (one line per unit test program: its name, its folder, the
libraries it links) it also fails on a test that includes a header of a library its program
does not link, or a test folder's header that links more than it does (tests/support is
everyone's).

--picture prints the libraries and what each may include, for the README.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def read_layers(path):
    """(name, folder or entry file without its extension, [links]) for each line, bottom up."""
    layers = []
    with open(path, encoding="utf-8") as table:
        for line in table:
            fields = line.split()
            if fields:
                links = fields[2].split(",") if len(fields) > 2 else []
                layers.append((fields[0], fields[1], links))
    return layers


def library_of(layers, path):
    # A program's entry file is named on its own; any other file belongs to its folder's library.
    stem, folder = os.path.splitext(path)[0], os.path.dirname(path)
    for name, place, _ in layers:
        if place == stem:
            return name
    for name, place, _ in layers:
        if place == folder:
            return name
    return None


def reachable(layers, library):
    links = {name: deps for name, _, deps in layers}
    seen, todo = {library}, [library]
    while todo:
        for dep in links[todo.pop()]:
            if dep not in seen:
                seen.add(dep)
                todo.append(dep)
    return seen


def product_files(layers):
    tops = sorted({place.split("/")[0] for _, place, _ in layers})
    for folder in tops:
        for base, _, names in os.walk(os.path.join(ROOT, folder)):
            for name in sorted(names):
                if name.endswith((".h", ".cpp")):
                    yield os.path.relpath(os.path.join(base, name), ROOT)


def test_faults(layers, tests):
    """The includes of each unit test folder that its program does not link."""
    faults = []
    allowed = {}
    for _, folder, links in tests:
        allowed[folder] = set().union(*(reachable(layers, link) for link in links))
    for name, folder, _ in tests:
        for base, _, names in os.walk(os.path.join(ROOT, folder)):
            for file_name in sorted(names):
                if not file_name.endswith((".h", ".cpp")):
                    continue
                path = os.path.relpath(os.path.join(base, file_name), ROOT)
                with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as source:
                    for number, line in enumerate(source, 1):
                        match = INCLUDE.match(line)
                        if not match:
                            continue
                        target = match.group(1)
                        target_folder = os.path.dirname(target)
                        if "/" not in target or target_folder in (folder, "tests/support"):
                            continue
                        if target.startswith("../"):
                            faults.append(f"{path}:{number}: includes {target}: name it from the top of the tree")
                        elif target.startswith("tests/"):
                            if target_folder not in allowed or not allowed[target_folder] <= allowed[folder]:
                                faults.append(f"{path}:{number}: {name} includes {target}, of a test folder "
                                              f"that links more than it does")
                        elif library_of(layers, target) not in allowed[folder]:
                            faults.append(f"{path}:{number}: {name} includes {target} of "
                                          f"{library_of(layers, target)}, which it does not link")
    return faults


def main():
    arguments = [argument for argument in sys.argv[1:] if not argument.startswith("--")]
    if len(arguments) not in (1, 2):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    layers = read_layers(arguments[0])
    tests = read_layers(arguments[1]) if len(arguments) == 2 else []
    graph, faults = {}, []
    folders = [place for _, place, _ in layers]
    for place in set(folders):
        if folders.count(place) > 1:
            faults.append(f"{place}: holds more than one library")
    for path in product_files(layers):
        library = library_of(layers, path)
        if library is None:
            faults.append(f"{path}: belongs to no library of the build (a folder of its own)")
            continue
        allowed = reachable(layers, library)
        graph[path] = []
        with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = match.group(1)
                graph[path].append(target)
                target_library = library_of(layers, target)
                if target_library is None:
                    faults.append(f"{path}:{number}: includes {target}, which is outside the product")
                elif target_library not in allowed:
                    faults.append(f"{path}:{number}: {library} includes {target} of {target_library}, "
                                  f"which it does not link (an include up or across the layers)")
    # A cycle between files, each edge an include.
    state = {}

    def visit(node, trail):
        state[node] = 1
        for nxt in graph.get(node, []):
            if state.get(nxt) == 1:
                faults.append("include cycle: " + " -> ".join(trail[trail.index(nxt):] + [nxt]))
            elif nxt not in state:
                visit(nxt, trail + [nxt])
        state[node] = 2

    for node in graph:
        if node not in state:
            visit(node, [node])
    faults += test_faults(layers, tests)
    if "--picture" in sys.argv:
        for name, place, deps in reversed(layers):
            print(f"{name:22} {place + '/':28} -> {', '.join(deps) or '(the C++ library)'}")
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        return 1
    print(f"layers: {len(graph)} files, no include up the layers, no cycle"
          + (f"; {len(tests)} unit test programs include only what they link" if tests else ""))
    return 0


if __name__ == "__main__":
    sys.exit(main())
