#!/usr/bin/env python3
"""The Russian translation stays current: lupdate run over the sources into a copy of ru_RU.ts must
find no text without a translation (a new tr()/qsTr() text needs its Russian text in the .ts)."""

import argparse
import pathlib
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--lupdate", required=True)
    ap.add_argument("--source", required=True)
    args = ap.parse_args()
    src = pathlib.Path(args.source)
    folders = [str(src / d) for d in ("app", "device", "catalogue", "jobs", "update", "ui", "qml") if (src / d).is_dir()]
    with tempfile.TemporaryDirectory() as tmp:
        ts = pathlib.Path(tmp) / "ru_RU.ts"
        shutil.copy(src / "resources" / "translations" / "ru_RU.ts", ts)
        subprocess.run([args.lupdate, "-silent", "-no-obsolete", "-locations", "none", *folders, "-ts", str(ts)],
                       check=True)
        untranslated = []
        total = 0
        for ctx in ET.parse(ts).getroot().findall("context"):
            for message in ctx.findall("message"):
                total += 1
                tr = message.find("translation")
                if tr.get("type") == "unfinished" or not (tr.text or "").strip():
                    untranslated.append(f'{ctx.find("name").text}: {message.find("source").text}')
    for text in untranslated:
        print("FAIL: no Russian text for " + text)
    print(f"{total - len(untranslated)} passed, {len(untranslated)} failed")
    return 1 if untranslated else 0


if __name__ == "__main__":
    sys.exit(main())
