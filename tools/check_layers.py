#!/usr/bin/env python3
"""Fails on an include that points up the layers, or across to a library not linked.

Every source file of the product belongs to one library; a library may include only its own
headers and those of the libraries below it (what it links in CMakeLists.txt). Also checks
that the include graph between files has no cycle and that the product includes no test or
benchmark header.

    python3 tools/check_layers.py [--picture]

--picture prints the libraries and what each may include, for the README.
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))

# (library, files or folders it holds, libraries it links directly), bottom up. The first
# matching entry wins, so a file named on its own comes before its folder.
LAYERS = [
    ("kel_platform", ["platform/"], []),
    ("kel_host", ["platform/host/"], ["kel_platform"]),
    ("kel_sim", ["platform/sim/"], ["kel_platform"]),
    ("kel_tui", ["tui/"], ["kel_platform"]),
    ("kel_settings", ["settings/"], ["kel_platform"]),
    ("kel_help", ["dialogs/message_box", "dialogs/help_topics", "dialogs/settings_notices"],
     ["kel_tui", "kel_settings"]),
    ("kel_frame", ["main/screen_frame"], ["kel_help"]),
    ("kel_critical_error", ["critical_error/"], ["kel_help"]),
    ("kel_batch", ["batch/"], ["kel_settings"]),
    ("kel_dialogs", ["dialogs/"], ["kel_frame", "kel_critical_error"]),
    ("kel_appointments", ["appointments/"], ["kel_dialogs"]),
    ("kel_shell", ["main/main_menu", "main/program_state", "main/startup", "main/usage"],
     ["kel_appointments", "kel_batch"]),
    ("kel_launcher", ["launcher/launcher", "launcher/usage"], ["kel_batch"]),
    ("kel_main (program)", ["main/entry"], ["kel_shell", "kel_host"]),
    ("kelvarin (program)", ["launcher/entry"], ["kel_launcher", "kel_host"]),
]
PRODUCT_FOLDERS = ["platform", "tui", "settings", "dialogs", "main", "critical_error", "batch",
                   "appointments", "launcher"]
INCLUDE = re.compile(r'^\s*#\s*include\s+"([^"]+)"')


def library_of(path):
    # The most specific match: platform/host/ before platform/, dialogs/message_box before dialogs/.
    best = None
    for name, parts, _ in LAYERS:
        for part in parts:
            hit = path.startswith(part) if part.endswith("/") else os.path.splitext(path)[0] == part
            if hit and (best is None or len(part) > best[1]):
                best = (name, len(part))
    return best[0] if best else None


def reachable(library):
    links = {name: deps for name, _, deps in LAYERS}
    seen, todo = {library}, [library]
    while todo:
        for dep in links[todo.pop()]:
            if dep not in seen:
                seen.add(dep)
                todo.append(dep)
    return seen


def product_files():
    for folder in PRODUCT_FOLDERS:
        for base, _, names in os.walk(os.path.join(ROOT, folder)):
            for name in sorted(names):
                if name.endswith((".h", ".cpp")):
                    yield os.path.relpath(os.path.join(base, name), ROOT)


def main():
    graph, faults = {}, []
    for path in product_files():
        library = library_of(path)
        if library is None:
            faults.append(f"{path}: belongs to no library in tools/check_layers.py")
            continue
        allowed = reachable(library)
        graph[path] = []
        with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as source:
            for number, line in enumerate(source, 1):
                match = INCLUDE.match(line)
                if not match:
                    continue
                target = match.group(1)
                graph[path].append(target)
                target_library = library_of(target)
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
    if "--picture" in sys.argv:
        for name, parts, deps in reversed(LAYERS):
            print(f"{name:22} {' '.join(parts):60} -> {', '.join(deps) or '(the C++ library)'}")
    for fault in faults:
        print(fault, file=sys.stderr)
    if faults:
        return 1
    print(f"layers: {len(graph)} files, no include up the layers, no cycle")
    return 0


if __name__ == "__main__":
    sys.exit(main())
