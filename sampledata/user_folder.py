#!/usr/bin/env python3
"""Writes the sample user effect folder: a ZDL and a ZD2 folder of the user's own effect files, with
side-car JSON, PNG icons, single and dual ZIC files, ZIR files, ELF icons and a few broken files, so a
new user can try the folder settings and the tests and benchmarks read realistic input.

Two of the effect files carry an ELF image made by the system's own assembler and linker (binutils),
so the readers' section walk is proven on what a linker really writes, trailing .bss included.

    user_folder.py --out DIR --work DIR          the folder (DIR/ZDL, DIR/ZD2)
    user_folder.py --seeds DIR --work DIR        fuzz seeds, one folder per target
    user_folder.py --bench DIR --work DIR --count N   N ZD2 files with ZIC files, for the benchmark

The same inputs always give the same bytes.
"""

import argparse
import json
import os
import pathlib
import shutil
import struct
import subprocess
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import effect_formats as fmt  # noqa: E402

FIXED_MTIME = 946684800


# --- ELF images made by the assembler and linker ----------------------------------------------------------

def _assemble(work, stem, source, link_args):
    work.mkdir(parents=True, exist_ok=True)
    asm, obj, out = work / f"{stem}.s", work / f"{stem}.o", work / f"{stem}.elf"
    asm.write_text(source)
    subprocess.run(["as", "--32", "-o", str(obj), str(asm)], check=True)
    subprocess.run(["ld", "-m", "elf_i386", "--build-id=none", *link_args, "-o", str(out), str(obj)],
                   check=True)
    return out.read_bytes()


def _bytes_directive(data):
    lines = []
    for i in range(0, len(data), 16):
        lines.append("    .byte " + ", ".join(str(b) for b in data[i:i + 16]))
    return "\n".join(lines)


def _bss(size):
    return f"""
    .bss
    .globl scratch
    .type scratch, @object
    .size scratch, {size}
scratch:
    .zero {size}
"""


def linked_zdl_elf(work, name, seed):
    """A shared object whose .dynsym exports the run-length coded 128 x 64 icon of a ZDL file."""
    picture = fmt.rle(fmt.Bitmap.pattern(128, 64, seed).strips())
    symbol = "picEffectType_" + name
    source = f"""
    .text
    .globl effect_entry
    .type effect_entry, @function
effect_entry:
    movl $0, %eax
    ret
    .size effect_entry, . - effect_entry

    .section .rodata
    .globl {symbol}
    .type {symbol}, @object
    .size {symbol}, {len(picture)}
{symbol}:
{_bytes_directive(picture)}
{_bss(65536)}
"""
    return _assemble(work, "linked_zdl", source, ["-shared", "--hash-style=sysv"])


def linked_zd2_elf(work, name, seed):
    """A linked executable whose symbol table holds "effectTypeImageInfo", pointing at the strip bitmap
    of a "picEffectType_" object; the pointer is resolved by the linker."""
    icon = fmt.Bitmap.pattern(64, 24, seed)
    pixels = icon.strips()
    symbol = "picEffectType_" + name
    source = f"""
    .text
    .globl _start
_start:
    ret

    .section .rodata
    .globl effectTypeImageInfo
    .type effectTypeImageInfo, @object
    .size effectTypeImageInfo, 12
effectTypeImageInfo:
    .long {icon.width}, {icon.height}, {symbol}
    .globl {symbol}
    .type {symbol}, @object
    .size {symbol}, {len(pixels)}
{symbol}:
{_bytes_directive(pixels)}
{_bss(65536)}
"""
    return _assemble(work, "linked_zd2", source, ["-e", "_start"])


# --- effect files ------------------------------------------------------------------------------------------

def zdl_with_image(name, type_byte, index, version, image):
    head = bytearray(fmt.ZDL_ELF_START)
    head[28:28 + len(fmt.ZDL_LABEL)] = fmt.ZDL_LABEL
    head[60] = type_byte & 0xFF
    struct.pack_into("<I", head, 64, index)
    head[68:68 + len(version)] = version.encode("latin-1")
    data = bytes(head) + image
    return data + bytes(max(0, 1024 - len(data)))


def zd2_with_image(name, code, index, version, description, image, seed):
    """A ZD2 file whose ELF image is `image`, with the header and the TXE1 and ICON sections."""
    head = bytearray(fmt.ZD2_HEADER_BYTES)
    head[0:5] = fmt.ZD2_LABEL
    struct.pack_into("<I", head, 12, 1)
    head[89:89 + len(version)] = version.encode("latin-1")
    struct.pack_into("<I", head, 96, index)
    head[100:100 + len(name)] = name.encode("latin-1")
    head[111:111 + len(code)] = code.encode("ascii")
    text = description.encode("latin-1") + b"\0"
    picture = fmt.bmp(fmt.Bitmap.pattern(48, 32, seed))
    sections = b"TXE1" + struct.pack("<I", len(text)) + text + b"ICON" + struct.pack("<I", len(picture)) + picture
    return bytes(head) + sections + image


def png_file(seed, width=32, height=24):
    return fmt.png(fmt.Bitmap.pattern(width, height, seed))


def user_folder(work):
    """The files of the sample folder: {relative path: bytes}."""
    files = {}
    # First generation.
    files["ZDL/CMN_DRV.ZDL"] = fmt.zdl("CMN_DRV", 0, 0, "1.00", 2 * 4090 + 5, 9001, icon=False)
    files["ZDL/FolderComp-v1.00.ZDL"] = fmt.zdl("FolderComp", 1, 0x01000110, "1.00", 6000, 9002)
    files["ZDL/FolderComp-v1.00.json"] = json.dumps({
        "name": "Folder Comp",
        "descriptionEng": "A compressor from the user's folder.",
        "descriptionRus": "Компрессор из папки пользователя.",
        "iconFile": "icons/FolderComp.png",
        "dependencies": ["CMN_DRV.ZDL"],
    }, ensure_ascii=False, indent=2).encode()
    files["ZDL/icons/FolderComp.png"] = png_file(9003)
    files["ZDL/Drive/FolderDrive.zdl"] = fmt.zdl("FolderDrive", 3, 0x03000120, "1.10", 9000, 9004)
    files["ZDL/Drive/FolderDrive.png"] = png_file(9005)
    files["ZDL/Linked.zdl"] = zdl_with_image("Linked", 6, 0x06000130, "1.00",
                                             linked_zdl_elf(work, "Linked", 9006))
    files["ZDL/Odd/UnknownType.zdl"] = fmt.zdl("UnknownType", 0, 0x0F000140, "0.90", 3000, 9007)
    # Broken: too short, and a file without the start label.
    files["ZDL/Broken/TooShort.zdl"] = fmt.zdl("TooShort", 1, 0x01000150, "1.00", 1100, 9008)[:1023]
    files["ZDL/Broken/NoLabel.zdl"] = bytes(2048)

    # Second generation.
    files["ZD2/FolderVerb.zd2"] = fmt.zd2("FolderVerb", "REVERB", 0x09000110, "1.00",
                                          "A reverb from the user's folder.", 20000, 9101)
    files["ZD2/FolderVerb.png"] = png_file(9102)
    files["ZD2/FolderVerb.zir"] = bytes(range(256)) * 20
    files["ZD2/Delay/FolderDelay.zd2"] = fmt.zd2("FolderDelay", "DELAY", 0x08000120, "1.10",
                                                 "A delay with its own icons.", 30000, 9103)
    files["ZD2/Delay/FolderDelay.zic"] = fmt.zic(fmt.Bitmap.pattern(24, 20, 9104))
    files["ZD2/Mod/FolderMod.zd2"] = fmt.zd2("FolderMod", "MODULATION", 0x06000130, "1.00",
                                             "A chorus with single and dual icons.", 12000, 9105)
    files["ZD2/Mod/FolderMod-1icon.zic"] = fmt.zic(fmt.Bitmap.pattern(40, 32, 9106))
    files["ZD2/Mod/FolderMod-2icon.zic"] = fmt.zic(fmt.Bitmap.pattern(40, 32, 9107),
                                                   fmt.Bitmap.pattern(60, 40, 9108))
    files["ZD2/Linked.zd2"] = zd2_with_image("Linked", "DYNAMICS", 0x01000140, "1.00",
                                             "An effect whose image the linker made.",
                                             linked_zd2_elf(work, "Linked", 9109), 9110)
    files["ZD2/Odd/Newtype.zd2"] = fmt.zd2("Newtype", "NEWTYPE", 0x0F000150, "0.90",
                                           "A type the table does not know.", 4000, 9111)
    # Broken: no start label, and a ZIR companion that is empty.
    files["ZD2/Broken/NoLabel.zd2"] = b"XXXXX" + fmt.zd2("NoLabel", "DRIVE", 0x03000160, "1.00", "x", 4000,
                                                         9112)[5:]
    files["ZD2/Broken/EmptyZir.zd2"] = fmt.zd2("EmptyZir", "DRIVE", 0x03000170, "1.00", "x", 4000, 9113)
    files["ZD2/Broken/EmptyZir.zir"] = b""
    return files


def write_tree(out, files):
    out = pathlib.Path(out)
    if out.exists():
        shutil.rmtree(out)
    for path in sorted(files):
        target = out / path
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(files[path])
        os.utime(target, (FIXED_MTIME, FIXED_MTIME))


def seeds(work):
    """Seed inputs per fuzz target, taken from the sample folder."""
    files = user_folder(work)
    by_target = {"zdl": {}, "zdl_elf": {}, "zd2": {}, "zd2_elf": {}, "zic": {}, "bmp": {}}
    for path, data in files.items():
        name = path.replace("/", "_")
        lower = path.lower()
        if lower.endswith(".zdl"):
            by_target["zdl"][name] = data
            by_target["zdl_elf"][name] = data
        elif lower.endswith(".zd2"):
            by_target["zd2"][name] = data
            by_target["zd2_elf"][name] = data
            pos = data.rfind(b"ICON")
            if pos >= 0:
                (count,) = struct.unpack_from("<I", data, pos + 4)
                by_target["bmp"][name + ".bmp"] = data[pos + 8:pos + 8 + count]
        elif lower.endswith(".zic"):
            by_target["zic"][name] = data
    return {t: {n: d for n, d in by_target[t].items()} for t in by_target}


def bench_folder(count):
    files = {}
    for i in range(count):
        stem = f"Bench{i:03d}"
        files[f"{stem}.zd2"] = fmt.zd2(stem, "DRIVE", 0x03100000 + i, "1.00", f"Benchmark effect {i}.",
                                       12000 + 37 * i, 20000 + i)
        if i % 2:
            files[f"{stem}.zic"] = fmt.zic(fmt.Bitmap.pattern(24, 20, 30000 + i))
        else:
            files[f"{stem}-1icon.zic"] = fmt.zic(fmt.Bitmap.pattern(40, 32, 30000 + i))
            files[f"{stem}-2icon.zic"] = fmt.zic(fmt.Bitmap.pattern(40, 32, 40000 + i),
                                                 fmt.Bitmap.pattern(60, 40, 50000 + i))
    return files


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out")
    ap.add_argument("--seeds")
    ap.add_argument("--bench")
    ap.add_argument("--count", type=int, default=500)
    ap.add_argument("--work", required=True)
    args = ap.parse_args()
    work = pathlib.Path(args.work)
    if args.out:
        write_tree(args.out, user_folder(work))
    if args.seeds:
        tree = {}
        for target, inputs in seeds(work).items():
            for name, data in inputs.items():
                tree[f"{target}/{name}"] = data
        write_tree(args.seeds, tree)
    if args.bench:
        write_tree(args.bench, bench_folder(args.count))


if __name__ == "__main__":
    main()
