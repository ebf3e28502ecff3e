#!/usr/bin/env python3
"""Fails on a product function declaration with more than N parameters (default 7), and lists
the extern variables declared in headers (the program-wide records, one per layer, and their
constant tables). The product's folders are read from the build's layers.txt, as the layer
check reads them.

    python3 tools/count_parameters.py BUILD/layers.txt [N]
"""
import os
import re
import sys

from check_layers import ROOT, product_files, read_layers

DECLARATION = re.compile(r"^[A-Za-z_][\w:<>,\s\*&]*?\b([A-Z]\w*)\s*\(([^()]*)\)\s*(const\s*)?(override\s*)?[;{]", re.M)


def main():
    if len(sys.argv) not in (2, 3) or (len(sys.argv) == 3 and not sys.argv[2].isdigit()):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    limit = int(sys.argv[2]) if len(sys.argv) == 3 else 7
    worst, faults = 0, []
    for path in product_files(read_layers(sys.argv[1])):
        with open(os.path.join(ROOT, path), encoding="utf-8", errors="replace") as source:
            text = re.sub(r"//[^\n]*", "", source.read())
        for match in DECLARATION.finditer(text):
            params = match.group(2).strip()
            count = 0 if params in ("", "void") else params.count(",") + 1
            worst = max(worst, count)
            if count > limit:
                faults.append(f"{path}: {match.group(1)} takes {count} parameters, more than {limit}")
        if path.endswith(".h"):
            for line in text.splitlines():
                if re.match(r"\s*extern\s+(?!\"C\")", line):
                    print(f"{path}: extern: {line.strip()}")
    print(f"most parameters: {worst}")
    for fault in faults:
        print(fault, file=sys.stderr)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
