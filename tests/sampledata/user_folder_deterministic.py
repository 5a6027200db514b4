#!/usr/bin/env python3
"""The sample user folder is deterministic: written again (assembler and linker included), every file
equals the one the build wrote, and no file is missing or extra."""

import argparse
import filecmp
import pathlib
import subprocess
import sys
import tempfile


def files_under(root):
    return sorted(p.relative_to(root).as_posix() for p in root.rglob("*")
                  if p.is_file() and not p.name.startswith("."))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--source", required=True)
    ap.add_argument("--installed", required=True)
    args = ap.parse_args()
    installed = pathlib.Path(args.installed)
    with tempfile.TemporaryDirectory() as tmp:
        again = pathlib.Path(tmp) / "folder"
        subprocess.run([sys.executable, str(pathlib.Path(args.source) / "sampledata" / "user_folder.py"),
                        "--out", str(again), "--work", str(pathlib.Path(tmp) / "work")], check=True)
        expected, actual = files_under(installed), files_under(again)
        if expected != actual:
            print("files differ:", sorted(set(expected) ^ set(actual)))
            return 1
        differing = [f for f in expected if not filecmp.cmp(installed / f, again / f, shallow=False)]
        if differing:
            print("contents differ:", differing)
            return 1
    print(f"{len(expected)} files equal")
    return 0


if __name__ == "__main__":
    sys.exit(main())
