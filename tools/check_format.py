#!/usr/bin/env python3
"""Fails on a product or test source file (.h, .cpp) that clang-format would change, with the
tree's .clang-format. The product's folders are read from the build's layers.txt, as the layer
check reads them. Exits 77 (a skip to ctest) when clang-format is not installed.

    python3 tools/check_format.py BUILD/layers.txt
"""
import os
import shutil
import subprocess
import sys

from check_layers import ROOT, product_files, read_layers

SKIP = 77


def test_files():
    for base, _, names in os.walk(os.path.join(ROOT, "tests")):
        for name in sorted(names):
            if name.endswith((".h", ".cpp")):
                yield os.path.relpath(os.path.join(base, name), ROOT)


def main():
    if len(sys.argv) != 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    clang_format = shutil.which("clang-format")
    if clang_format is None:
        print("clang-format is not installed: the layout is not checked")
        return SKIP
    files = sorted(set(product_files(read_layers(sys.argv[1]))) | set(test_files()))
    # --dry-run --Werror: one warning per place that would change, and a failing exit.
    result = subprocess.run([clang_format, "--dry-run", "--Werror", *files], cwd=ROOT, capture_output=True, text=True)
    if result.returncode != 0:
        sys.stderr.write(result.stderr)
        changed = sorted({line.split(":")[0] for line in result.stderr.splitlines() if ": error:" in line})
        print("not in the tree's layout (clang-format -i FILE): " + " ".join(changed), file=sys.stderr)
        return 1
    print(f"layout: {len(files)} files as clang-format lays them out")
    return 0


if __name__ == "__main__":
    sys.exit(main())
