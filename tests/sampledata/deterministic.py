#!/usr/bin/env python3
"""Generates the sample installation afresh into a temporary folder and compares it byte for byte with
the installation the build laid out: the generator must give the same bundles on every run."""

import argparse
import pathlib
import subprocess
import sys
import tempfile


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--source", required=True)
    ap.add_argument("--rcc", required=True)
    ap.add_argument("--installed", required=True)
    args = ap.parse_args()
    installed = pathlib.Path(args.installed)
    failures = 0
    with tempfile.TemporaryDirectory() as tmp:
        out = pathlib.Path(tmp) / "data"
        subprocess.run([sys.executable, str(pathlib.Path(args.source) / "sampledata" / "generate.py"),
                        "--source", args.source, "--work", str(pathlib.Path(tmp) / "work"),
                        "--out", str(out), "--rcc", args.rcc], check=True)
        names = sorted(p.name for p in installed.glob("*.dat"))
        if len(names) != 14:
            print(f"FAIL: {len(names)} bundles installed, 14 expected")
            failures += 1
        for name in names:
            same = (out / name).read_bytes() == (installed / name).read_bytes()
            print(("PASS: " if same else "FAIL: ") + name)
            failures += 0 if same else 1
    print(f"{len(names) + 1 - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
