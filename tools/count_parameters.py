#!/usr/bin/env python3
"""Lists the product's function declarations with more than N parameters (default 7) and the
extern variables declared in headers.

    python3 tools/count_parameters.py [N]
"""
import os
import re
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
FOLDERS = ["platform", "tui", "settings", "dialogs", "main", "critical_error", "batch", "appointments", "launcher"]
DECLARATION = re.compile(r"^[A-Za-z_][\w:<>,\s\*&]*?\b([A-Z]\w*)\s*\(([^()]*)\)\s*(const\s*)?(override\s*)?[;{]", re.M)


def main():
    limit = int(sys.argv[1]) if len(sys.argv) > 1 else 7
    worst = 0
    for folder in FOLDERS:
        for base, _, names in os.walk(os.path.join(ROOT, folder)):
            for name in sorted(names):
                if not name.endswith((".h", ".cpp")):
                    continue
                path = os.path.join(base, name)
                text = re.sub(r"//[^\n]*", "", open(path, encoding="utf-8", errors="replace").read())
                for match in DECLARATION.finditer(text):
                    params = match.group(2).strip()
                    count = 0 if params in ("", "void") else params.count(",") + 1
                    worst = max(worst, count)
                    if count > limit:
                        print(f"{os.path.relpath(path, ROOT)}: {match.group(1)} takes {count}")
                if name.endswith(".h"):
                    for line in text.splitlines():
                        if re.match(r"\s*extern\s+(?!\"C\")", line):
                            print(f"{os.path.relpath(path, ROOT)}: extern: {line.strip()}")
    print(f"most parameters: {worst}")


if __name__ == "__main__":
    main()
