#!/usr/bin/env python3
"""Checks the sample effect catalogues against the installed bundles.

For every row of the four catalogues that the program embeds, the named file must lie in the bundles
with the stated byte size and page count, and every effect binary's header must agree with its row.
The bundles are read from the installed .dat files and every format is parsed here, apart from the
generator's code, so a fault of the generator cannot hide itself.
"""

import argparse
import json
import pathlib
import re
import struct
import sys
import zlib

# The model and type tables are the program's, written out here on purpose rather than taken from the
# generator: a wrong table there must show up as a failure here.
GEN1_MODELS = ["MS-50G", "MS-60B", "MS-70CDR", "G1on", "G1Xon", "B1on", "B1Xon", "G1on-AK", "G1Xon-K"]
GEN2_MODELS = ["G1 Four", "G1X Four", "B1 Four", "B1X Four", "A1 Four", "A1X Four", "G3n", "G3Xn", "B3n",
               "G5n", "MS-50G+", "MS-60B+", "MS-70CDR+", "MS-200D+", "MS-80IR+"]
GEN1_DEVICE_FILTERS = ["MS-50G", "MS-60B", "MS-70CDR", "G1on", "G1Xon", "B1on", "B1Xon", "Other"]
GEN2_DEVICE_FILTERS = GEN2_MODELS[:13] + ["Other"]
GEN1_TYPES = {
    "DYNAMICS": "Dynamics", "FILTER": "Filter", "DRIVE": "Drive", "AMP": "AMP Simulator",
    "BASS DRIVE": "Bass Drive", "BASS PREAMP": "Bass Drive", "BASS AMP": "Bass AMP Simulator",
    "MODULATION": "Modulation", "SFX": "SFX", "DELAY": "Delay", "REVERB": "Reverb", "PEDAL": "Pedal",
    "ACOUSTIC GUITAR": "Acoustic guitar", "MICROPHONE": "Microphone", "UNKNOWN": "Other",
}
GEN1_TYPE_FILTERS = ["Dynamics", "Filter", "Drive", "AMP Simulator", "Bass Drive", "Bass AMP Simulator",
                     "Modulation", "SFX", "Delay", "Reverb", "Pedal", "Acoustic guitar", "Microphone"]
GEN2_TYPES = {
    "DYNAMICS": "Dynamics", "FILTER": "Filter", "DRIVE": "Drive", "PREAMP": "Drive", "AMP": "AMP Simulator",
    "BASS AMP": "AMP Simulator", "CABINET": "Cabinet", "MODULATION": "Modulation",
    "PITCH SHIFT": "Modulation", "SFX": "SFX", "DELAY": "Delay", "REVERB": "Reverb", "PEDAL": "Pedal",
    "AG MODEL": "Acoustic guitar",
    "BOOSTER": "Drive", "OVERDRIVE": "Drive", "DISTORTION": "Drive", "FUZZ": "Drive", "SYNTH": "SFX",
    "TOOL": "Other", "AMBIENCE": "Reverb", "UNKNOWN": "Other",
}
GEN2_TYPE_FILTERS = ["Dynamics", "Filter", "Drive", "AMP Simulator", "Cabinet", "Modulation", "SFX", "Delay",
                     "Reverb", "Pedal", "Acoustic guitar"]
ZDL_TYPE_BYTES = {1: "DYNAMICS", 2: "FILTER", 3: "DRIVE", 4: "AMP", 5: "BASS AMP", 6: "MODULATION", 7: "SFX",
                  8: "DELAY", 9: "REVERB", 11: "PEDAL", 12: "BASS DRIVE", 13: "BASS PREAMP", 16: "MICROPHONE",
                  17: "ACOUSTIC GUITAR", 20: "BASS DRIVE", 22: "BASS PREAMP"}
# The legacy name list that old effect lists use: 234 names whose text, joined by line feeds, has this
# CRC-32, so the generator's copy is checked without a second copy here.
LEGACY_COUNT, LEGACY_CRC = 234, 0x7C67CFDD

EFFECT_BUNDLES = ["effects_zdl", "icons_zdl", "dependencies_zdl", "common_zd2", "effects_zd2", "icons_zd2",
                  "zic_dual", "zic_dual_icons", "zic_single", "zic_single_icons", "zir"]
# Which bundle each kind of file lies in, by the start of its path.
BUNDLE_OF_PREFIX = [
    ("effects_zdl/icons/", "icons_zdl"), ("effects_zdl/dependencies/", "dependencies_zdl"),
    ("effects_zdl/", "effects_zdl"), ("effects_zd2/common/", "common_zd2"),
    ("effects_zd2/icons/", "icons_zd2"),
    ("effects_zd2/zic_dual_icons/", "zic_dual_icons"), ("effects_zd2/zic_dual/", "zic_dual"),
    ("effects_zd2/zic_single_icons/", "zic_single_icons"), ("effects_zd2/zic_single/", "zic_single"),
    ("effects_zd2/zir/", "zir"), ("effects_zd2/", "effects_zd2"),
]
# Files the program names itself: the folder readers' default pictures and the default ZIC files.
PROGRAM_NAMED = {
    "effects_zdl/icons/default.png": None, "effects_zd2/icons/default.png": None,
    "effects_zd2/zic_single/defaultSingleIcon.ZIC": 952, "effects_zd2/zic_dual/defaultDualIcon.ZIC": 2600,
    "effects_zd2/zic_single_icons/defaultSingleIcon.png": None,
}
DEFAULT_SINGLE_ZIC = ":/effects_zd2/zic_single/defaultSingleIcon.ZIC"
DEFAULT_DUAL_ZIC = ":/effects_zd2/zic_dual/defaultDualIcon.ZIC"
DEFAULT_SINGLE_ZIC_ICON = "effects_zd2/zic_single_icons/defaultSingleIcon.png"
HEADER_KEYS = ("name", "typeInDevice", "effectIndex", "version")


def pages(n):
    return (n + 4089) // 4090


def u32(data, at, order="<"):
    return struct.unpack_from(order + "I", data, at)[0]


def resource_path(path):
    """A catalogue path as a path inside the bundles (default ZIC paths carry ":/")."""
    return path[2:] if path.startswith(":/") else path


def cstring(data, start, limit):
    end = data.find(b"\0", start, limit)
    return data[start:limit if end < 0 else end].decode("latin-1")


# --- compiled resource files -----------------------------------------------------------------------------

def read_rcc(data):
    """Every file of a binary resource file (format versions 1 to 3), path -> bytes."""
    if data[:4] != b"qres":
        raise ValueError("no resource file signature")
    version, tree, payload, names = struct.unpack_from(">IIII", data, 4)
    if version not in (1, 2, 3):
        raise ValueError(f"resource format version {version}")
    node_size = 14 if version == 1 else 22
    files = {}

    def name_at(offset):
        length = struct.unpack_from(">H", data, names + offset)[0]
        return data[names + offset + 6:names + offset + 6 + 2 * length].decode("utf-16-be")

    def walk(node, prefix, depth):
        if depth > 64:
            raise ValueError("resource tree too deep")
        at = tree + node * node_size
        name_offset, flags = struct.unpack_from(">IH", data, at)
        name = "" if node == 0 else name_at(name_offset)
        path = f"{prefix}/{name}" if prefix else name
        if flags & 2:
            count, first = struct.unpack_from(">II", data, at + 6)
            for child in range(first, first + count):
                walk(child, path, depth + 1)
            return
        offset = struct.unpack_from(">I", data, at + 10)[0]
        size = struct.unpack_from(">I", data, payload + offset)[0]
        body = data[payload + offset + 4:payload + offset + 4 + size]
        if flags & 4:
            raise ValueError(f"{path}: zstd-compressed entries are not readable here")
        if flags & 1:
            body = zlib.decompress(body[4:])
        files[path] = body

    walk(0, "", 0)
    return files


# --- effect binaries -------------------------------------------------------------------------------------

def parse_zdl(data):
    """Header fields of a ZDL module: the name in the unread bytes 0-27, type byte 60, index 64 and
    version 68."""
    if not 1024 <= len(data) <= 131072:
        raise ValueError(f"size {len(data)} outside 1024-131072")
    if data[28:59] != b"ZOOM EFFECT DLL SYSTEM VER 1.00":
        raise ValueError("no ZDL start label")
    type_byte = struct.unpack_from("b", data, 60)[0]
    zero = data.find(b"\0", 68)
    return {
        "name": cstring(data, 0, 28),
        "typeInDevice": ZDL_TYPE_BYTES.get(type_byte, "UNKNOWN"),
        "effectIndex": u32(data, 64),
        "version": "" if zero < 0 else data[68:zero].decode("latin-1"),
    }


def parse_zd2(data):
    if data[:5] != b"ZDLFx":
        raise ValueError("no ZD2 start label")
    if len(data) < 128:
        raise ValueError("header truncated")
    code = bytearray()
    for b in data[111:127]:
        if not 0x20 <= b <= 0x7E:
            break
        code.append(b)
    fields = {
        "version": cstring(data, 89, 95), "effectIndex": u32(data, 96), "name": cstring(data, 100, 111),
        "typeInDevice": code.decode("ascii"),
    }
    for label in (b"TXE1", b"ICON"):
        p = data.rfind(label)
        if p < 0 or p + 8 > len(data) or u32(data, p + 4) > len(data) - (p + 8):
            raise ValueError(f"{label.decode()} section missing or out of bounds")
        fields[label.decode()] = data[p + 8:p + 8 + u32(data, p + 4)]
    if not fields["ICON"].startswith(b"BM") or len(fields["ICON"]) < 26:
        raise ValueError("ICON section holds no BMP image")
    width, height = struct.unpack_from("<ii", fields["ICON"], 18)
    if width <= 0 or height == 0:
        raise ValueError("ICON BMP has no pixels")
    return fields


def elf_sections(data):
    e = data.find(b"\x7fELF")
    if e < 0 or e + 52 > len(data) or data[e + 4] != 1 or data[e + 5] != 1:
        raise ValueError("no 32-bit little-endian ELF image")
    shoff, = struct.unpack_from("<I", data, e + 32)
    shentsize, shnum, shstrndx = struct.unpack_from("<HHH", data, e + 46)
    if shentsize < 40 or shstrndx >= shnum:
        raise ValueError("bad ELF section table")
    sections = []
    for i in range(shnum):
        at = e + shoff + i * shentsize
        if at + 40 > len(data):
            raise ValueError("ELF section header out of bounds")
        name, kind, _flags, addr, offset, size, link, _info, _align, entsize = \
            struct.unpack_from("<10I", data, at)
        if e + offset + size > len(data):
            raise ValueError("ELF section out of bounds")
        sections.append({"name": name, "type": kind, "addr": addr, "offset": e + offset, "size": size,
                         "link": link, "entsize": entsize or 16})
    names = sections[shstrndx]
    for s in sections:
        s["name"] = cstring(data, names["offset"] + s["name"], names["offset"] + names["size"])
    return sections


def elf_symbols(data, sections):
    """(name, data position, size) of every symbol of the symbol tables that lies inside its section."""
    out = []
    for table in sections:
        if table["type"] not in (2, 11):
            continue
        strings = sections[table["link"]]
        for j in range(0, table["size"], table["entsize"]):
            name, value, size, _info, _other, shndx = struct.unpack_from("<IIIBBH", data, table["offset"] + j)
            if name == 0 or shndx == 0 or shndx >= len(sections):
                continue
            owner = sections[shndx]
            if not owner["addr"] <= value <= owner["addr"] + owner["size"] - size:
                raise ValueError("symbol outside its section")
            text = cstring(data, strings["offset"] + name, strings["offset"] + strings["size"])
            out.append((text.lstrip("_"), owner["offset"] + value - owner["addr"], size))
    return out


def zdl_icon(data):
    """The ZDL icon: one "picEffectType_" symbol of .dynsym, run-length decoded to 1024 bytes."""
    sections = elf_sections(data)
    if not any(s["name"] == ".dynsym" for s in sections):
        raise ValueError("no .dynsym section")
    icons = [s for s in elf_symbols(data, sections) if s[0].startswith("picEffectType_")]
    if len(icons) != 1:
        raise ValueError(f"{len(icons)} picEffectType symbols")
    _, start, length = icons[0]
    out, i, end = bytearray(), start, start + length
    while len(out) < 1024:
        if i >= end:
            raise ValueError("compressed icon truncated")
        c = data[i]
        if i + 1 < end and data[i + 1] == c:
            if i + 2 >= end or len(out) + data[i + 2] + 2 > 1024:
                raise ValueError("bad RLE run")
            out += bytes([c]) * (data[i + 2] + 2)
            i += 3
        else:
            out.append(c)
            i += 1
    if not any(out):
        raise ValueError("icon is blank")


def zd2_icon(data):
    """The ZD2 ELF picture: an effectTypeImageInfo record pointing at a picEffectType_ strip bitmap."""
    sections = elf_sections(data)
    symbols = elf_symbols(data, sections)
    info = [s for s in symbols if s[0] == "effectTypeImageInfo"]
    if len(info) != 1 or info[0][2] < 12:
        raise ValueError("no single effectTypeImageInfo record")
    width, height, address = struct.unpack_from("<III", data, info[0][1])
    if not (0 < width < 2 ** 31 and 0 < height < 2 ** 31):
        raise ValueError("bad picture dimensions")
    owner = next((s for s in sections if s["addr"] <= address <= s["addr"] + s["size"] and s["addr"]), None)
    if owner is None:
        raise ValueError("picture address in no section")
    position = owner["offset"] + address - owner["addr"]
    need = (height + 7) // 8 * width
    pixels = [s for s in symbols if s[0].startswith("picEffectType_") and s[1] == position]
    if len(pixels) != 1 or pixels[0][2] != need or position + need > len(data):
        raise ValueError("no picEffectType bitmap of the stated size at the picture address")


def zic_kind(data):
    """1 or 2 icons, by the ZIC rules the program's decoder applies."""
    if len(data) < 16 or data[:4] != b"ZBMP":
        raise ValueError("no ZIC signature")
    w1, h1, w2, h2 = data[8], data[10], data[12], data[14]
    if not w1 or not h1 or (w2 == 0) != (h2 == 0):
        raise ValueError("bad icon sizes")
    m1 = (h1 + 7) // 8 * w1
    expected = 16 + m1 if not w2 else 32 + m1 + (h2 + 7) // 8 * w2
    if len(data) != expected:
        raise ValueError(f"size {len(data)}, expected {expected}")
    return 2 if w2 else 1


def check_png(data):
    if data[:8] != b"\x89PNG\r\n\x1a\n":
        raise ValueError("no PNG signature")
    at, idat, kinds = 8, b"", []
    while at + 8 <= len(data):
        length, kind = struct.unpack_from(">I4s", data, at)
        body = data[at + 8:at + 8 + length]
        crc = struct.unpack_from(">I", data, at + 8 + length)[0] if len(body) == length else None
        if zlib.crc32(kind + body) != crc:
            raise ValueError(f"bad {kind!r} chunk")
        kinds.append(kind)
        idat += body if kind == b"IDAT" else b""
        at += 12 + length
    if kinds[:1] != [b"IHDR"] or kinds[-1:] != [b"IEND"]:
        raise ValueError("chunks out of order")
    zlib.decompress(idat)


# --- the checks --------------------------------------------------------------------------------------------

class Report:
    def __init__(self):
        self.passed = self.failed = 0

    def check(self, title, problems):
        problems = list(problems)
        if problems:
            self.failed += 1
            print(f"FAIL: {title} ({len(problems)} problems)")
            for p in problems[:12]:
                print(f"    {p}")
        else:
            self.passed += 1
            print(f"PASS: {title}")


class Bundles:
    def __init__(self, folder):
        self.files, self.bundle_of, self.errors = {}, {}, []
        for bundle in EFFECT_BUNDLES:
            try:
                for path, data in read_rcc((folder / f"{bundle}.dat").read_bytes()).items():
                    self.files[path] = data
                    self.bundle_of[path] = bundle
            except (OSError, ValueError, struct.error, zlib.error) as e:
                self.errors.append(f"{bundle}.dat: {e}")
        self.named = set(PROGRAM_NAMED)

    def sized(self, path, byte_size, page_size, label):
        """Problems of one named file: present, in its bundle, of the stated byte size and pages."""
        path = resource_path(path)
        self.named.add(path)
        data = self.files.get(path)
        if data is None:
            return [f"{label}: {path} is in no bundle"]
        problems = []
        want = next((b for prefix, b in BUNDLE_OF_PREFIX if path.startswith(prefix)), None)
        if want != self.bundle_of[path]:
            problems.append(f"{label}: {path} lies in {self.bundle_of[path]}, expected {want}")
        if len(data) != byte_size:
            problems.append(f"{label}: {path} has {len(data)} bytes, the row states {byte_size}")
        if page_size != pages(len(data)):
            problems.append(f"{label}: {path} states {page_size} pages, "
                            f"{len(data)} bytes take {pages(len(data))}")
        return problems

    def picture(self, path, label):
        self.named.add(path)
        data = self.files.get(path)
        if data is None:
            return [f"{label}: picture {path} is in no bundle"]
        try:
            check_png(data)
        except (ValueError, struct.error, zlib.error) as e:
            return [f"{label}: picture {path}: {e}"]
        return []


def effect_files(catalogue):
    for effect in catalogue:
        for f in effect.get("effectFiles", []):
            yield effect, f


def header_problems(label, header, row, keys):
    return [f"{label}: header {k} {header[k]!r}, row {row.get(k)!r}" for k in keys if header[k] != row.get(k)]


def check_rows_common(report, gen, catalogue, models, type_table, type_filters, device_filters):
    """Row checks that are the same for both generations."""
    problems = []
    for effect, f in effect_files(catalogue):
        label = f"{f.get('name')} {f.get('version')}"
        if f.get("effectIndexHex") != f"0x{f.get('effectIndex', 0):08X}":
            problems.append(f"{label}: effectIndexHex {f.get('effectIndexHex')} "
                            f"for index {f.get('effectIndex')}")
        for key in ("effectIndex", "alternativeEffectIndex"):
            if not 0 < f.get(key, 1) < 2 ** 31:
                problems.append(f"{label}: {key} {f.get(key)} outside the signed 32-bit range")
        if "alternativeEffectIndex" in f and \
                f.get("alternativeEffectIndexHex") != f"0x{f['alternativeEffectIndex']:08X}":
            problems.append(f"{label}: alternativeEffectIndexHex disagrees")
        if type_table.get(f.get("typeInDevice")) != effect.get("type"):
            problems.append(f"{label}: type {effect.get('type')!r} "
                            f"is not the display type of {f.get('typeInDevice')!r}")
        if not re.fullmatch(r"[A-Z0-9_^]{1,8}\.Z(DL|D2)", f.get("inDeviceFileName", "")):
            problems.append(f"{label}: in-device name {f.get('inDeviceFileName')!r} is no 8.3 name")
        for model, entry in f.get("supportedDevices", {}).items():
            if model not in models:
                problems.append(f"{label}: supported device {model!r} is no generation-{gen} model")
            if not 0 <= entry.get("priority", -1) <= 255:
                problems.append(f"{label}: priority {entry.get('priority')} on {model}")
        if f.get("name") not in effect.get("names", []):
            problems.append(f"{label}: file name is not among the effect's names")
    for effect in catalogue:
        if not any(d in device_filters for d in devices_shown(effect)):
            problems.append(f"{effect.get('names')}: no device filter shows it "
                            f"(devices {effect.get('devicesContain')})")
    report.check(f"generation {gen}: rows are well-formed (indexes, types, 8.3 names, models, devices)",
                 problems)

    # Lookups by index and name, as effect-list files use them, must find one row per model.
    problems = []
    for model in models:
        owners = {}
        for row, effect in enumerate(catalogue):
            for f in effect.get("effectFiles", []):
                entry = f.get("supportedDevices", {}).get(model)
                if entry is None:
                    continue
                alternative = entry.get("useAlternativeIndex")
                index = f.get("alternativeEffectIndex" if alternative else "effectIndex")
                owners.setdefault(index, set()).add(row)
        problems += [f"{model}: index 0x{i:08X} belongs to rows {sorted(r)}"
                     for i, r in owners.items() if len(r) > 1]
    names = {}
    for row, effect in enumerate(catalogue):
        for f in effect.get("effectFiles", []):
            names.setdefault(f.get("inDeviceFileName", "").upper(), set()).add(row)
    problems += [f"in-device name {n} belongs to rows {sorted(r)}" for n, r in names.items() if len(r) > 1]
    report.check(f"generation {gen}: per-model effect indexes and in-device names belong to one row each",
                 problems)

    present_types = {e.get("type") for e in catalogue}
    present_models = {m for _, f in effect_files(catalogue) for m in f.get("supportedDevices", {})}
    problems = [f"type filter {t} has no effect" for t in type_filters if t not in present_types]
    problems += [f"model {m} has no effect" for m in models if m not in present_models]
    problems += [f"device filter {d} shows no effect" for d in device_filters
                 if not any(d in devices_shown(e) for e in catalogue)]
    report.check(f"generation {gen}: every type filter, model and device filter has effects", problems)


def devices_shown(effect):
    """The devices an effect is filed under: its list, plus "Other" when it names no known model."""
    devices = list(effect.get("devicesContain", []))
    if not any(d in GEN1_MODELS + GEN2_MODELS for d in devices):
        devices.append("Other")
    return devices


def legacy_names(effect):
    """The names old effect lists know an effect by: its files' names, leaving out ZD2 files unless
    the file's name holds "-PLUS"."""
    out = []
    for f in effect.get("effectFiles", []):
        base, _, suffix = f.get("fileName", "").rpartition(".")
        if suffix.upper() == "ZD2" and "-PLUS" not in base.upper():
            continue
        if f.get("name") not in out:
            out.append(f.get("name"))
    return out


def check_gen1(report, bundles, catalogue, dependencies, legacy):
    sizes, headers, icons = [], [], []
    for effect, f in effect_files(catalogue):
        label = f"{f.get('name')} {f.get('version')}"
        found = bundles.sized(f.get("fileName", ""), f.get("byteSize"), f.get("pageSize"), label)
        sizes += found
        icons += bundles.picture(f.get("iconFile", ""), label)
        if found:
            continue
        data = bundles.files[f["fileName"]]
        try:
            headers += header_problems(label, parse_zdl(data), f, HEADER_KEYS)
            zdl_icon(data)
        except (ValueError, struct.error, IndexError) as e:
            headers.append(f"{label}: {e}")
    report.check("generation 1: every effect file lies in its bundle with the stated size and pages", sizes)
    report.check("generation 1: every ZDL header agrees with its row and carries an ELF icon", headers)
    report.check("generation 1: every icon file is a PNG picture", icons)

    problems, used = [], set()
    known = {d.get("inDeviceFileName") for d in dependencies}
    for d in dependencies:
        label = d.get("inDeviceFileName")
        found = bundles.sized(d.get("fileName", ""), d.get("byteSize"), d.get("pageSize"), label)
        problems += found
        if (d.get("byteSize", 0) + 4095) // 4096 != d.get("pageSize"):
            problems.append(f"{label}: {d.get('pageSize')} pages disagree with 4096-byte pages")
        if not found:
            try:
                parse_zdl(bundles.files[d["fileName"]])
            except (ValueError, struct.error) as e:
                problems.append(f"{label}: {e}")
    for _, f in effect_files(catalogue):
        for name in f.get("dependencies", []):
            used.add(name)
            if name not in known:
                problems.append(f"{f.get('name')}: dependency {name} is not in the dependency catalogue")
    for name in ("CMN_DRV.ZDL", "CMN_BASS.ZDL"):
        problems += [f"{name} is used by no effect"] if name not in used else []
        problems += [f"{name} is not in the dependency catalogue"] if name not in known else []
    report.check("generation 1: dependency files are present, sized, valid ZDL files and used", problems)

    problems = []
    if len(legacy) != LEGACY_COUNT or zlib.crc32("\n".join(legacy).encode()) != LEGACY_CRC:
        problems.append("the generator's legacy name list is not the 234 names of old effect lists")
    for name in legacy:
        rows = [r for r, e in enumerate(catalogue) if name in legacy_names(e)]
        named = [r for r, e in enumerate(catalogue) if name in e.get("names", [])]
        if len(rows) != 1 or named != rows:
            problems.append(f"legacy name {name!r}: file rows {rows}, name rows {named}")
    report.check("generation 1: each of the 234 legacy names names exactly one effect", problems)


def check_gen2(report, bundles, catalogue, common, json_bytes):
    sizes, headers, zics, icons, zirs = [], [], [], [], []
    counts = dict.fromkeys(("shrinked", "needZir", "default single ZIC", "default dual ZIC",
                            "alternative index", "type override", "special description", "priority 255"), 0)
    codes, priorities = set(), set()
    for effect, f in effect_files(catalogue):
        label = f"{f.get('name')} {f.get('fileName', '').rsplit('/', 1)[-1]}"
        codes.add(f.get("typeInDevice"))
        modules = [(f.get("fileName", ""), f.get("byteSize"), f.get("pageSize"))]
        if "shrinkedFile" in f:
            counts["shrinked"] += 1
            s = f["shrinkedFile"]
            modules.append((s.get("fileName", ""), s.get("byteSize"), s.get("pageSize")))
            if not 0 < s.get("pageSize", 0) < f.get("pageSize", 0):
                sizes.append(f"{label}: the shrinked file takes {s.get('pageSize')} "
                             f"pages of {f.get('pageSize')}")
        for path, byte_size, page_size in modules:
            found = bundles.sized(path, byte_size, page_size, label)
            sizes += found
            if found:
                continue
            data = bundles.files[path]
            try:
                headers += header_problems(label, parse_zd2(data), f, HEADER_KEYS)
                zd2_icon(data)
            except (ValueError, struct.error, IndexError) as e:
                headers.append(f"{label}: {path}: {e}")
        icons += bundles.picture(f.get("iconFile", ""), label)

        for kind, key in ((1, "singleZic"), (2, "dualZic")):
            path = f.get(key + "File")
            if path is None:
                counts[f"default {'single' if kind == 1 else 'dual'} ZIC"] += 1
                path = DEFAULT_SINGLE_ZIC if kind == 1 else DEFAULT_DUAL_ZIC
                size = PROGRAM_NAMED[path[2:]]
                found = bundles.sized(path, size, pages(size), label)
            else:
                found = bundles.sized(path, f.get(key + "FileByteSize"), f.get(key + "FilePageSize"), label)
            zics += found
            if not found:
                try:
                    if zic_kind(bundles.files[resource_path(path)]) != kind:
                        zics.append(f"{label}: {path} does not hold {kind} icon(s)")
                except ValueError as e:
                    zics.append(f"{label}: {path}: {e}")
            icon = f.get(key + "IconFile") or (DEFAULT_SINGLE_ZIC_ICON if kind == 1 else "")
            if not icon:
                icons.append(f"{label}: no picture for the dual-icon ZIC")
            else:
                icons += bundles.picture(icon, label)

        if f.get("needZir"):
            counts["needZir"] += 1
            found = bundles.sized(f.get("zirFile", ""), f.get("zirFileByteSize"), f.get("zirFilePageSize"),
                                  label)
            zirs += found
            if not found and not 1 <= f.get("zirFileByteSize") <= 102400:
                zirs.append(f"{label}: ZIR file of {f.get('zirFileByteSize')} bytes")
        elif "zirFile" in f:
            zirs.append(f"{label}: a ZIR file without needZir")

        entries = f.get("supportedDevices", {}).values()
        counts["alternative index"] += any(e.get("useAlternativeIndex") for e in entries)
        counts["type override"] += any(e.get("typeInDeviceOverride") for e in entries)
        counts["priority 255"] += any(e.get("priority") == 255 for e in entries)
        counts["special description"] += "special" in f
        priorities |= {e.get("priority") for e in entries}
        for e in entries:
            override = e.get("typeInDeviceOverride")
            if override and override not in GEN2_TYPES:
                headers.append(f"{label}: override {override!r} is no generation-2 type code")
    counts["effects with several files"] = sum(len(e.get("effectFiles", [])) > 1 for e in catalogue)

    report.check("generation 2: every effect and shrinked file lies in its bundle with the stated size "
                 "and pages", sizes)
    report.check("generation 2: every ZD2 header agrees with its row; TXE1, ICON and ELF picture present",
                 headers)
    report.check("generation 2: every single and dual ZIC file is present, sized and of its kind", zics)
    report.check("generation 2: every icon file is a PNG picture", icons)
    report.check("generation 2: every ZIR file is present and sized", zirs)

    problems = [f"type code {c} has no effect" for c in GEN2_TYPES if c not in codes]
    problems += [f"no file with {what}" for what, n in counts.items() if n == 0]
    if len(priorities) < 3:
        problems.append(f"only the priorities {sorted(priorities)}")
    if not 2_500_000 <= json_bytes <= 4_000_000:
        problems.append(f"the catalogue holds {json_bytes} bytes of JSON, not about 3 MB")
    names = [n for e in catalogue for n in legacy_names(e)]
    problems += [f"legacy name {n!r} names several effects" for n in set(names) if names.count(n) > 1]
    report.check("generation 2: all 22 type codes, shrinked, ZIR, default ZIC, priority and index variants",
                 problems)

    problems = []
    for c in common:
        label = c.get("inDeviceFileName")
        problems += bundles.sized(c.get("fileName", ""), c.get("byteSize"), c.get("pageSize"), label)
        if (c.get("byteSize", 0) + 4095) // 4096 != c.get("pageSize"):
            problems.append(f"{label}: pages disagree with 4096-byte pages")
    present = sorted(c.get("inDeviceFileName") for c in common)
    if present != ["B_OUT_EQ.BDL", "GUARDZDL.ZT2", "G_OUT_EQ.BDL"]:
        problems.append(f"common files {present}")
    # A Four-series pedal's image has fixed directory entries for them: any other size fails the write.
    fixed = {"B_OUT_EQ.BDL": 22739, "G_OUT_EQ.BDL": 22837, "GUARDZDL.ZT2": 1040}
    for c in common:
        label = c.get("inDeviceFileName")
        if label in fixed and c.get("byteSize") != fixed[label]:
            problems.append(f"{label}: {c.get('byteSize')} bytes, a Four-series image needs {fixed[label]}")
    report.check("generation 2: the common files are present with their sizes", problems)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--catalogues", required=True, help="folder holding effects_zdl/ and effects_zd2/")
    ap.add_argument("--bundles", required=True, help="the installation's Resources/data folder")
    ap.add_argument("--source", required=True, help="source tree (for the generator's legacy name list)")
    args = ap.parse_args()
    report = Report()

    bundles = Bundles(pathlib.Path(args.bundles))
    report.check("the eleven effect bundles are readable resource files", bundles.errors)

    folder = pathlib.Path(args.catalogues)
    docs, problems = {}, []
    for name in ("effects_zdl/effects_zdl.json", "effects_zdl/dependencies_zdl.json",
                 "effects_zd2/effects_zd2.json", "effects_zd2/common_zd2.json"):
        try:
            raw = (folder / name).read_bytes()
            docs[name] = (json.loads(raw), len(raw))
            if not isinstance(docs[name][0], list):
                problems.append(f"{name}: root is not an array")
        except (OSError, ValueError) as e:
            problems.append(f"{name}: {e}")
    report.check("the four catalogues are JSON arrays", problems)
    if problems:
        print(f"{report.passed} passed, {report.failed} failed")
        return 1

    sys.dont_write_bytecode = True
    sys.path.insert(0, str(pathlib.Path(args.source) / "sampledata"))
    from effect_catalogues import LEGACY_NAMES  # noqa: E402  (checked against its CRC above)

    gen1, gen2 = docs["effects_zdl/effects_zdl.json"][0], docs["effects_zd2/effects_zd2.json"][0]
    check_rows_common(report, 1, gen1, GEN1_MODELS, GEN1_TYPES, GEN1_TYPE_FILTERS, GEN1_DEVICE_FILTERS)
    check_gen1(report, bundles, gen1, docs["effects_zdl/dependencies_zdl.json"][0], LEGACY_NAMES)
    check_rows_common(report, 2, gen2, GEN2_MODELS, GEN2_TYPES, GEN2_TYPE_FILTERS, GEN2_DEVICE_FILTERS)
    check_gen2(report, bundles, gen2, docs["effects_zd2/common_zd2.json"][0],
               docs["effects_zd2/effects_zd2.json"][1])

    problems = []
    for path, size in PROGRAM_NAMED.items():
        if size is None:
            problems += bundles.picture(path, "default")
        else:
            problems += bundles.sized(path, size, pages(size), "default")
    report.check("the default pictures and ZIC files that the program names are present", problems)

    stray = sorted(p for p in bundles.files if p not in bundles.named and not p.startswith("sample/"))
    report.check("every file of the effect bundles is named by a catalogue or the program",
                 [f"{p} ({bundles.bundle_of[p]})" for p in stray])

    print(f"{report.passed} passed, {report.failed} failed")
    return 1 if report.failed else 0


if __name__ == "__main__":
    sys.exit(main())
