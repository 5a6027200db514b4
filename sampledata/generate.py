#!/usr/bin/env python3
"""Generates the sample installation: the fourteen data bundles that lie beside the program.

The real bundles hold the maker's effect binaries, icons, firmware images and drum samples, which
cannot be shipped here. This generator writes deterministic, format-valid stand-ins under the paths
and sizes that the built-in catalogues name, then packs each bundle with `rcc -binary`.

Each module sampledata/contrib_*.py adds files through `contribute(installation)`; see
Installation.add. The same inputs always give byte-identical bundles.
"""

import argparse
import importlib.util
import os
import pathlib
import shutil
import subprocess
import sys

BUNDLES = [
    "effects_zdl", "icons_zdl", "dependencies_zdl", "common_zd2", "effects_zd2", "icons_zd2",
    "zic_dual", "zic_dual_icons", "zic_single", "zic_single_icons", "zir", "drums", "firmware",
    "icons_devices",
]

FIXED_MTIME = 946684800  # 2000-01-01: file times must not change the output


class Installation:
    def __init__(self, source):
        self.source = pathlib.Path(source)
        self.files = {b: {} for b in BUNDLES}

    def add(self, bundle, path, data):
        """Puts `data` at ":/<path>" inside `bundle`. A path may be given only once."""
        if bundle not in self.files:
            raise ValueError(f"unknown bundle {bundle}")
        path = path.lstrip("/")
        for other in self.files.values():
            if path in other:
                raise ValueError(f"{path} is added twice")
        self.files[bundle][path] = bytes(data)


def load_contributors(here):
    mods = []
    # The contributors import their helper modules from this folder.
    sys.path.insert(0, str(here))
    for f in sorted(here.glob("contrib_*.py")):
        spec = importlib.util.spec_from_file_location(f.stem, f)
        mod = importlib.util.module_from_spec(spec)
        spec.loader.exec_module(mod)
        mods.append(mod)
    return mods


def pack(bundle, files, work, out, rcc):
    tree = work / bundle
    if tree.exists():
        shutil.rmtree(tree)
    tree.mkdir(parents=True)
    # Every bundle names itself, so an empty one is still a valid resource file.
    files = dict(files)
    files[f"sample/{bundle}.txt"] = f"Kelvara sample installation: {bundle}\n".encode()
    lines = ['<!DOCTYPE RCC><RCC version="1.0">', '<qresource prefix="/">']
    for path in sorted(files):
        target = tree / path
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(files[path])
        os.utime(target, (FIXED_MTIME, FIXED_MTIME))
        lines.append(f'  <file alias="{path}">{target}</file>')
    lines += ["</qresource>", "</RCC>", ""]
    qrc = work / f"{bundle}.qrc"
    qrc.write_text("\n".join(lines))
    dat = out / f"{bundle}.dat"
    # Stored uncompressed: the effect bundles hold tens of megabytes, and compressing them would take
    # most of the build's time (the program maps the bundles and reads them in place).
    subprocess.run([rcc, "-binary", "--format-version", "1", "--no-compress", str(qrc), "-o", str(dat)],
                   check=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--source", required=True)
    ap.add_argument("--work", required=True)
    ap.add_argument("--out", required=True)
    ap.add_argument("--rcc", required=True)
    args = ap.parse_args()
    here = pathlib.Path(__file__).resolve().parent
    inst = Installation(args.source)
    for mod in load_contributors(here):
        mod.contribute(inst)
    work, out = pathlib.Path(args.work), pathlib.Path(args.out)
    work.mkdir(parents=True, exist_ok=True)
    out.mkdir(parents=True, exist_ok=True)
    for bundle in BUNDLES:
        pack(bundle, inst.files[bundle], work, out, args.rcc)


if __name__ == "__main__":
    main()
