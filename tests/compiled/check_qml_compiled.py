#!/usr/bin/env python3
"""Every QML and JavaScript file of qml/ is compiled ahead of time: the Qt Quick Compiler's loader in the
build maps the file's resource path to a compiled unit, so the program never compiles it at start."""

import argparse
import pathlib
import re
import sys


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--source", required=True)
    ap.add_argument("--loader", required=True)
    args = ap.parse_args()
    qml = pathlib.Path(args.source) / "qml"
    loader = pathlib.Path(args.loader).read_text(encoding="utf-8")
    compiled = set(re.findall(r'resourcePathToCachedUnit\.insert\(QStringLiteral\("([^"]+)"\)', loader))
    files = sorted(p for p in qml.rglob("*") if p.suffix in (".qml", ".js"))
    missing = ["/qml/" + p.relative_to(qml).as_posix() for p in files
               if "/qml/" + p.relative_to(qml).as_posix() not in compiled]
    for path in missing:
        print("FAIL: not compiled ahead of time: " + path)
    print(f"{len(files) - len(missing)} of {len(files)} files compiled")
    return 1 if missing or not files else 0


if __name__ == "__main__":
    sys.exit(main())
