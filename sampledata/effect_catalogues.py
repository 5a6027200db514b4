#!/usr/bin/env python3
"""The sample effect catalogues: the rows of the four built-in catalogues and every file they name.

`build()` makes both in one pass, so a row can never name a missing file or state another size than
the file has: the JSON written at configure time (`--out`) and the bundles packed at build time
(contrib_effects.py) come from the same deterministic run.

Everything here is synthetic: effect names ("Comp 01"), descriptions, model lists, indexes and sizes
are invented stand-ins. Only the 234 legacy names of generation 1 are fixed, since old effect-list
files name effects by them.
"""

import argparse
import json
import pathlib
import random
import sys
import zlib

# The build runs this from the source tree, which it must not write to.
sys.dont_write_bytecode = True
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
import effect_formats as fmt  # noqa: E402

GEN1_MODELS = ["MS-50G", "MS-60B", "MS-70CDR", "G1on", "G1Xon", "B1on", "B1Xon", "G1on-AK", "G1Xon-K"]
GEN1_FILTERED = GEN1_MODELS[:7]  # the models that have a device filter
GEN2_MODELS = ["G1 Four", "G1X Four", "B1 Four", "B1X Four", "A1 Four", "A1X Four", "G3n", "G3Xn", "B3n",
               "G5n", "MS-50G+", "MS-60B+", "MS-70CDR+", "MS-200D+", "MS-80IR+"]
GEN2_FILTERED = GEN2_MODELS[:13]
MS_PLUS = ["MS-50G+", "MS-60B+", "MS-70CDR+", "MS-200D+", "MS-80IR+"]

GEN1_DISPLAY = {
    "DYNAMICS": "Dynamics", "FILTER": "Filter", "DRIVE": "Drive", "AMP": "AMP Simulator",
    "BASS DRIVE": "Bass Drive", "BASS PREAMP": "Bass Drive", "BASS AMP": "Bass AMP Simulator",
    "MODULATION": "Modulation", "SFX": "SFX", "DELAY": "Delay", "REVERB": "Reverb", "PEDAL": "Pedal",
    "ACOUSTIC GUITAR": "Acoustic guitar", "MICROPHONE": "Microphone", "UNKNOWN": "Other",
}
GEN2_DISPLAY = {
    "DYNAMICS": "Dynamics", "FILTER": "Filter", "DRIVE": "Drive", "PREAMP": "Drive", "AMP": "AMP Simulator",
    "BASS AMP": "AMP Simulator", "CABINET": "Cabinet", "MODULATION": "Modulation",
    "PITCH SHIFT": "Modulation", "SFX": "SFX", "DELAY": "Delay", "REVERB": "Reverb", "PEDAL": "Pedal",
    "AG MODEL": "Acoustic guitar", "BOOSTER": "Drive", "OVERDRIVE": "Drive", "DISTORTION": "Drive", "FUZZ": "Drive", "SYNTH": "SFX",
    "TOOL": "Other", "AMBIENCE": "Reverb", "UNKNOWN": "Other",
}

# The effect names that version 1.0 and 2.0 effect lists and the old INI lists use, in their order.
LEGACY_NAMES = [
    "160 Comp", "Comp", "D Comp", "DirtyGate", "DualComp", "GrayComp", "Limiter", "M Comp", "NoiseGate",
    "OptComp", "OrangeLim", "RackComp", "SlowATTCK", "ZNR", "A-Filter", "AutoWah", "Ba Cry", "Ba GEQ",
    "Ba PEQ", "BaAutoWah", "Bottom B", "CombFLTR", "Cry", "Exciter", "fCycle", "GraphicEQ", "LineSel",
    "M-Filter", "ParaEQ", "Resonance", "RndmFLTR", "SeqFLTR", "SlowFLTR", "Splitter", "St Bs GEQ",
    "St Gt GEQ", "Step", "Z Tron", "Aco.Sim", "BG GRID", "BG THROTTLE", "Booster", "CentaGold", "Dist 1",
    "Dist+", "DYNAMIC DRIVE", "ExtremeDS", "FuzzSmile", "Governor", "GreatMuff", "HotBox", "Lead",
    "MetalWRLD", "NYC Muff", "OctFuzz", "OverDrive", "RC Boost", "RED CRUNCH", "Squeak", "Sweet Drive",
    "T Scream", "TB MK1.5", "TS Drive", "Z Bottom", "Z Clean", "Z Dream", "Z MP1", "Z Neos", "Z Scream",
    "Z Wild", "ALIEN", "B-BREAKER", "BG CRUNCH", "BG DRIVE", "BGN DRIVE", "CAR DRIVE", "DELUXE-R",
    "DZ DRIVE", "FD COMBO", "FD VIBRO", "HW STACK", "MATCH 30", "MS 1959", "MS CRUNCH", "MS DRIVE", "REVO-1",
    "TANGERINE", "TONE CITY", "TW ROCK", "US BLUES", "VX COMBO", "VX JMI", "Ba Boost", "Bass OD",
    "Bass Muff", "TS+DRY", "Ba Dist 1", "Ba Squeak", "BaFzSmile", "Ba Metal", "BassDrive", "D.I Plus",
    "Bass BB", "DI5", "Bass Pre", "AC Bs Pre", "acoustic", "Ag Amp", "B-Man", "Flip Top", "G-Krueger",
    "Heaven", "HRT3500", "Mark B", "Monotone", "SMR", "SuperB", "SVT", "ANA234Cho", "Ba Chorus", "Ba Detune",
    "Ba Ensmbl", "Ba Octave", "Ba Pitch", "BaFlanger", "BendCho", "BF FLG 2", "CE-Cho5", "Chorus",
    "CloneCho", "CoronaCho", "CoronaTri", "Detune", "DuoPhase", "DuoTrem", "DynaFLNGR", "Ensemble",
    "Flanger", "HPS", "MirageCho", "MojoRolle", "MonoPitch", "Octave", "Phaser", "PitchSHFT", "RingMod",
    "SilkyCho", "Slicer", "StereoCho", "StonePha", "SuperCho", "TheVibe", "Tremolo", "Vibrato", "VinFLNGR",
    "VintageCE", "WarpPhase", "4VoiceSyn", "AutoPan", "Ba Synth", "BitCrush", "Bomber", "Defret",
    "MonoSynth", "Rt Closet", "StdSyn", "SynTlk", "V-Syn", "Z-Organ", "Z-Syn", "A-Pan DLY", "AnalogDly",
    "CarbonDly", "Delay", "DriveEcho", "DualDigiD", "DynaDelay", "FilterDly", "FLTR PPD", "ICE Delay",
    "LO-FI Dly", "ModDelay", "ModDelay2", "MultiTapD", "PhaseDly", "PitchDly", "ReverseDL", "SlapBackD",
    "SlwAtkDly", "SmoothDly", "StereoDly", "StompDly", "TapeEcho", "TapeEcho3", "TremDelay", "TrgHldDly",
    "Air", "Ambience", "Arena", "Cave", "Chamber", "Church", "DualRev", "DynaRev", "EarlyRef", "Echo",
    "GateRev", "Hall", "HD Hall", "HD Reverb", "HolyFLERB", "LOFI Rev", "MangledSp", "ModReverb",
    "ParticleR", "Plate", "ReverseRv", "Room", "ShimmerRv", "SlapBack", "SpaceHole", "Spring", "Spring63",
    "TiledRoom", "TremoloRv", "PedalVx", "PedalCry", "WAH100", "PDL Pitch", "PDL MnPit", "PedalWah",
    "PDL Reso", "BaPDLPit", "BaPDLMnP",
]

# Generation-1 type codes of the legacy names, by their position (1-based, inclusive ranges).
LEGACY_TYPES = [
    (1, 14, "DYNAMICS"), (15, 38, "FILTER"), (39, 39, "ACOUSTIC GUITAR"), (40, 70, "DRIVE"), (71, 92, "AMP"),
    (93, 101, "BASS DRIVE"), (102, 106, "BASS PREAMP"), (107, 108, "ACOUSTIC GUITAR"), (109, 118, "BASS AMP"),
    (119, 157, "MODULATION"), (158, 170, "SFX"), (171, 196, "DELAY"), (197, 225, "REVERB"),
    (226, 234, "PEDAL"),
]

_G1_GUITAR = ["MS-50G", "G1on", "G1Xon", "G1on-AK", "G1Xon-K"]
_G1_BASS = ["MS-60B", "B1on", "B1Xon"]
GEN1_TYPE_MODELS = {
    "DYNAMICS": GEN1_MODELS, "FILTER": GEN1_MODELS, "DRIVE": _G1_GUITAR, "AMP": _G1_GUITAR,
    "BASS DRIVE": _G1_BASS, "BASS PREAMP": _G1_BASS, "BASS AMP": _G1_BASS, "MODULATION": GEN1_MODELS,
    "SFX": GEN1_MODELS, "DELAY": GEN1_MODELS, "REVERB": GEN1_MODELS,
    "PEDAL": ["G1Xon", "B1Xon", "G1Xon-K"], "ACOUSTIC GUITAR": ["MS-50G", "MS-70CDR", "G1on", "G1Xon"],
    "MICROPHONE": ["MS-50G", "MS-70CDR", "G1Xon"],
}

_G2_GUITAR = ["G1 Four", "G1X Four", "G3n", "G3Xn", "G5n", "MS-50G+"]
_G2_BASS = ["B1 Four", "B1X Four", "B3n", "MS-60B+"]
_G2_ACOUSTIC = ["A1 Four", "A1X Four"]
_G2_COMMON = _G2_GUITAR + _G2_BASS + _G2_ACOUSTIC + ["MS-70CDR+"]

# Generation 2: type code -> (name stem, number of effects, the models its effects come from).
GEN2_PLAN = [
    ("DYNAMICS", "Comp", 62, _G2_COMMON),
    ("FILTER", "Filter", 62, _G2_COMMON),
    ("DRIVE", "Drive", 56, _G2_GUITAR + _G2_BASS + ["MS-200D+"]),
    ("PREAMP", "Preamp", 31, _G2_BASS + ["G1 Four", "G5n", "MS-200D+"]),
    ("AMP", "Amp", 53, _G2_GUITAR + ["MS-80IR+"]),
    ("BASS AMP", "BassAmp", 28, _G2_BASS + ["MS-80IR+"]),
    ("CABINET", "Cab", 31, _G2_GUITAR + _G2_BASS + ["MS-80IR+"]),
    ("MODULATION", "Mod", 68, _G2_COMMON),
    ("PITCH SHIFT", "Pitch", 31, _G2_COMMON),
    ("SFX", "Sfx", 37, _G2_GUITAR + _G2_BASS + ["MS-70CDR+"]),
    ("DELAY", "Delay", 62, _G2_COMMON + ["MS-80IR+"]),
    ("REVERB", "Reverb", 62, _G2_COMMON + ["MS-80IR+"]),
    ("PEDAL", "Pedal", 28, ["G1X Four", "B1X Four", "A1X Four", "G3Xn", "G5n"]),
    ("AG MODEL", "AgModel", 19, _G2_ACOUSTIC + ["G1 Four", "G5n"]),
    ("BOOSTER", "Boost", 22, _G2_GUITAR + ["MS-200D+"]),
    ("OVERDRIVE", "OvrDrv", 28, _G2_GUITAR + ["MS-200D+"]),
    ("DISTORTION", "Dist", 28, _G2_GUITAR + ["MS-200D+", "B1 Four"]),
    ("FUZZ", "Fuzz", 22, _G2_GUITAR + ["MS-200D+"]),
    ("SYNTH", "Synth", 22, _G2_GUITAR + _G2_BASS + ["MS-70CDR+"]),
    ("TOOL", "Tool", 12, _G2_COMMON),
    ("AMBIENCE", "Ambient", 22, ["MS-70CDR+", "MS-80IR+"] + _G2_GUITAR),
    ("UNKNOWN", "Misc", 6, _G2_GUITAR),
]

# Code numbers inside the effect indexes (top byte), fixed per type code.
GEN2_CODE_NUMBER = {code: 0x11 + i for i, (code, *_rest) in enumerate(GEN2_PLAN)}

DEFAULT_SINGLE_ZIC = "effects_zd2/zic_single/defaultSingleIcon.ZIC"
DEFAULT_DUAL_ZIC = "effects_zd2/zic_dual/defaultDualIcon.ZIC"
DEFAULT_SINGLE_ZIC_ICON = "effects_zd2/zic_single_icons/defaultSingleIcon.png"
DEFAULT_DUAL_ZIC_ICON = "effects_zd2/zic_dual_icons/defaultDualIcon.png"

CATALOGUES = ["effects_zdl/effects_zdl.json", "effects_zdl/dependencies_zdl.json",
              "effects_zd2/effects_zd2.json", "effects_zd2/common_zd2.json"]


def seed_of(*parts):
    return zlib.crc32("|".join(str(p) for p in parts).encode("utf-8"))


def index_hex(index):
    return f"0x{index:08X}"


def dir_name(type_code):
    return type_code.replace(" ", "_")


def file_stem(name):
    return "".join(c if c.isalnum() else "_" for c in name)


class Sample:
    """The files of the sample installation's effect bundles and the rows of the four catalogues."""

    def __init__(self):
        self.files = {}  # path -> (bundle, bytes)
        self.effects_zdl, self.dependencies_zdl, self.effects_zd2, self.common_zd2 = [], [], [], []
        self._in_device_names = set()

    def put(self, bundle, path, data):
        """Adds a file once; a path named again must carry the same bytes. Returns its byte size."""
        known = self.files.get(path)
        if known is not None:
            if known != (bundle, data):
                raise ValueError(f"{path} is generated twice with different content")
        else:
            self.files[path] = (bundle, data)
        return len(data)

    def in_device_name(self, stem, suffix):
        """A free 8.3 name: the stem cut to 8 characters, a counter replacing its tail when taken."""
        base = "".join(c for c in stem.upper() if c.isalnum())[:8] or "FX"
        name, n = base, 1
        while f"{name}.{suffix}" in self._in_device_names:
            tail = str(n)
            name, n = base[:8 - len(tail)] + tail, n + 1
        self._in_device_names.add(f"{name}.{suffix}")
        return f"{name}.{suffix}"

    def texts(self):
        """The four catalogues as the program embeds them."""
        docs = [self.effects_zdl, self.dependencies_zdl, self.effects_zd2, self.common_zd2]
        return {name: json.dumps(doc, indent=4, ensure_ascii=False) + "\n"
                for name, doc in zip(CATALOGUES, docs)}


def pick_models(rnd, candidates, filtered, keep=0.7):
    """A random subset of the candidates that holds at least one model with a device filter."""
    chosen = [m for m in candidates if rnd.random() < keep]
    if not any(m in filtered for m in chosen):
        chosen.append(rnd.choice([m for m in candidates if m in filtered]))
    return [m for m in candidates if m in chosen]


def module_size(rnd, low, high, skew):
    return int(low + (high - low) * rnd.random() ** skew)


def same_page_rules(byte_size):
    """Dependency and common files are counted in 4090-byte pages by the catalogue and in 4096-byte
    pages when read from a folder; sizes where both agree keep either reading right."""
    while (byte_size + 4089) // 4090 != (byte_size + 4095) // 4096:
        byte_size += 7
    return byte_size


def description_eng(name):
    return f"Synthetic sample effect {name}; not a real effect."


def description_rus(name):
    return f"Синтетический образец эффекта {name}; не настоящий эффект."


def base_file(path, in_device, data):
    """A row of the dependency or common-file catalogue."""
    return {"fileName": path, "inDeviceFileName": in_device, "byteSize": len(data),
            "pageSize": fmt.pages(len(data))}


def icon_png(sample, bundle, path, width, height, seed):
    sample.put(bundle, path, fmt.png(fmt.Bitmap.pattern(width, height, seed)))
    return path


# --- generation 1 ---------------------------------------------------------------------------------------

def build_gen1(sample):
    sample.put("icons_zdl", "effects_zdl/icons/default.png", fmt.png(fmt.Bitmap.pattern(128, 64, 1)))
    for in_device, size in (("CMN_DRV.ZDL", 14000), ("CMN_BASS.ZDL", 9500)):
        size = same_page_rules(size)
        path = f"effects_zdl/dependencies/{in_device}"
        data = fmt.zdl(in_device[:-4], 0, 0, "1.00", size, seed_of(in_device), icon=False)
        sample.put("dependencies_zdl", path, data)
        sample.dependencies_zdl.append(base_file(path, in_device, data))

    effects = []
    for position, name in enumerate(LEGACY_NAMES, 1):
        code = next(t for lo, hi, t in LEGACY_TYPES if lo <= position <= hi)
        effects.append((name, code, None))
    for n in range(1, 4):
        effects.append((f"Mic Sim {n:02d}", "MICROPHONE", ["Unit-X"] if n == 3 else None))
    for n in range(1, 3):
        effects.append((f"AcoSample {n:02d}", "ACOUSTIC GUITAR", []))

    serial = {}
    for name, code, devices in effects:
        rnd = random.Random(seed_of("zdl", name))
        serial[code] = serial.get(code, 0) + 1
        type_bytes = fmt.ZDL_TYPE_BYTES[code]
        type_byte = type_bytes[serial[code] % len(type_bytes)]
        index = (type_byte << 24) | (serial[code] << 4)
        models = pick_models(rnd, GEN1_TYPE_MODELS[code], GEN1_FILTERED)
        if devices is None:
            devices = [m for m in models if m in GEN1_FILTERED]
        stem = file_stem(name)
        folder = dir_name(code)
        icon = icon_png(sample, "icons_zdl", f"effects_zdl/icons/{folder}/{stem}.png", 128, 64,
                        seed_of("zdl-icon", name))
        in_device = sample.in_device_name(name, "ZDL")
        dependencies = []
        if code in ("DRIVE", "AMP") and serial[code] % 2:
            dependencies.append("CMN_DRV.ZDL")
        if code in ("BASS DRIVE", "BASS PREAMP", "BASS AMP") and serial[code] % 3:
            dependencies.append("CMN_BASS.ZDL")
        # A few effects come in an older and a newer version; the newer one is preferred where offered.
        versions = [(f"1.{rnd.randrange(0, 4)}0", 1, models)]
        if serial[code] % 9 == 0:
            newer = models[: max(1, len(models) // 2)]
            versions = [("1.00", 2, models), ("1.10", 1, newer)]
        files = []
        for version, priority, supported in versions:
            size = module_size(rnd, 3000, 42000, 2.0)
            path = f"effects_zdl/effects/{folder}/{stem}-v{version}.ZDL"
            data = fmt.zdl(name, type_byte, index, version, size, seed_of("zdl", name, version))
            sample.put("effects_zdl", path, data)
            row = {
                "name": name, "typeInDevice": code, "inDeviceFileName": in_device, "effectIndex": index,
                "effectIndexHex": index_hex(index), "fileName": path, "iconFile": icon, "version": version,
                "byteSize": len(data), "pageSize": fmt.pages(len(data)),
            }
            if dependencies:
                row["dependencies"] = dependencies
            row["supportedDevices"] = {m: {"priority": priority, "useAlternativeIndex": False}
                                       for m in supported}
            files.append(row)
        sample.effects_zdl.append({
            "names": [name], "type": GEN1_DISPLAY[code],
            "descriptionEng": description_eng(name), "descriptionRus": description_rus(name),
            "devicesContain": devices, "effectFiles": files,
        })


# --- generation 2 ---------------------------------------------------------------------------------------

def family_of(model):
    """The device-family code of a ZD2 header (the writers put the target model's in its place)."""
    if "Four" in model:
        return 1
    if model in MS_PLUS:
        return 4
    return 3 if model == "G5n" else 2


def zic_pair(sample, folder, stem, seed):
    """The effect's single-icon and dual-icon ZIC files with their pictures, as catalogue keys."""
    rnd = random.Random(seed)
    w1, h1 = rnd.randrange(48, 110), rnd.choice((64, 72, 88, 96))
    single = fmt.Bitmap.pattern(w1, h1, seed)
    single_path = f"effects_zd2/zic_single/{folder}/{stem}.ZIC"
    single_size = sample.put("zic_single", single_path, fmt.zic(single))
    assert single_size == fmt.zic_size(w1, h1)
    sample.put("zic_single_icons", f"effects_zd2/zic_single_icons/{folder}/{stem}.png", fmt.png(single))

    w2 = rnd.randrange(64, 128)
    first, second = fmt.Bitmap.pattern(w2, 96, seed + 1), fmt.Bitmap.pattern(w2, 96, seed + 2)
    dual_path = f"effects_zd2/zic_dual/{folder}/{stem}.ZIC"
    dual_size = sample.put("zic_dual", dual_path, fmt.zic(first, second))
    sample.put("zic_dual_icons", f"effects_zd2/zic_dual_icons/{folder}/{stem}.png", fmt.png(first))
    return {
        "singleZicFile": single_path, "singleZicFileByteSize": single_size,
        "singleZicFilePageSize": fmt.pages(single_size),
        "singleZicIconFile": f"effects_zd2/zic_single_icons/{folder}/{stem}.png",
        "dualZicFile": dual_path, "dualZicFileByteSize": dual_size,
        "dualZicFilePageSize": fmt.pages(dual_size),
        "dualZicIconFile": f"effects_zd2/zic_dual_icons/{folder}/{stem}.png",
    }


def default_zics(sample):
    single = fmt.Bitmap.pattern(78, 96, 11)
    first, second = fmt.Bitmap.pattern(107, 96, 12), fmt.Bitmap.pattern(107, 96, 13)
    size = sample.put("zic_single", DEFAULT_SINGLE_ZIC, fmt.zic(single))
    dual = sample.put("zic_dual", DEFAULT_DUAL_ZIC, fmt.zic(first, second))
    # The program's constants for the default ZIC files (952 and 2600 bytes) hold for these files.
    assert (size, dual) == (952, 2600), (size, dual)
    sample.put("zic_single_icons", DEFAULT_SINGLE_ZIC_ICON, fmt.png(single))
    sample.put("zic_dual_icons", DEFAULT_DUAL_ZIC_ICON, fmt.png(first))


def build_common(sample):
    # A Four-series pedal's image gives these files fixed directory entries: they must have those sizes.
    for in_device, size in (("B_OUT_EQ.BDL", 22739), ("G_OUT_EQ.BDL", 22837), ("GUARDZDL.ZT2", 1040)):
        size = same_page_rules(size)
        marker = f"Kelvara sample installation: {in_device} (synthetic)\n".encode()
        data = marker + fmt.filler(seed_of("common", in_device), size - len(marker))
        path = f"effects_zd2/common/{in_device}"
        sample.put("common_zd2", path, data)
        sample.common_zd2.append(base_file(path, in_device, data))


def zd2_module(sample, name, code, index, version, description, size, seed, family, path):
    data = fmt.zd2(name, code, index, version, description, size, seed, family)
    sample.put("effects_zd2", path, data)
    return len(data)


def build_gen2(sample):
    sample.put("icons_zd2", "effects_zd2/icons/default.png", fmt.png(fmt.Bitmap.pattern(128, 96, 2)))
    default_zics(sample)
    build_common(sample)

    for code, stem_text, count, candidates in GEN2_PLAN:
        folder = dir_name(code)
        display = GEN2_DISPLAY[code]
        for serial in range(1, count + 1):
            name = f"{stem_text} {serial:02d}"
            stem = file_stem(name)
            rnd = random.Random(seed_of("zd2", name))
            models = pick_models(rnd, candidates, GEN2_FILTERED)
            devices = [m for m in models]
            if serial % 37 == 5:
                devices = ["Unit-X"]  # an effect known from a model the program does not support
            index = (GEN2_CODE_NUMBER[code] << 24) | (serial << 8)
            description, description_ru = description_eng(name), description_rus(name)
            icon = icon_png(sample, "icons_zd2", f"effects_zd2/icons/{folder}/{stem}.png", 128, 96,
                            seed_of("zd2-icon", name))
            in_device = sample.in_device_name(stem_text[:6] + f"{serial:02d}", "ZD2")
            zics = None if serial % 11 == 3 else zic_pair(sample, folder, stem, seed_of("zic", name))
            need_zir = (code == "CABINET" or (code in ("AMP", "BASS AMP") and serial % 3 == 0)
                        or (code in ("AG MODEL", "AMBIENCE") and serial % 2 == 0)
                        or (code == "REVERB" and serial % 5 == 0))
            zir = None
            if need_zir:
                zir_size = module_size(rnd, 2000, 60000, 1.5)
                zir_path = f"effects_zd2/zir/{folder}/{stem}.ZIR"
                zir_data = b"ZIRS" + fmt.filler(seed_of("zir", name), zir_size - 4)
                sample.put("zir", zir_path, zir_data)
                zir = {"zirFile": zir_path, "zirFileByteSize": len(zir_data),
                       "zirFilePageSize": fmt.pages(len(zir_data))}

            major = rnd.randrange(1, 3)
            base_version = f"{major}.{rnd.randrange(0, 5)}0"
            variants = [{"suffix": "", "version": base_version, "index": index, "priority": 10,
                         "models": models}]
            if serial % 3 == 1 and len(models) > 1:
                # A newer version for part of the models; one of them never takes it (priority 255).
                newer = f"{major}.{int(base_version[2]) + 5}0"
                part = models[: max(1, (len(models) + 1) // 2)]
                variants.append({"suffix": "", "version": newer, "index": index, "priority": 5,
                                 "models": part, "never": part[-1] if len(part) > 1 else None,
                                 "special": serial % 2 == 1})
            plus_models = [m for m in models if m in MS_PLUS]
            if serial % 4 == 2 and plus_models:
                # A build of its own for the MS Plus models, preferred there over the main file.
                variants.append({"suffix": "-PLUS", "version": base_version, "index": index | 0x10,
                                 "priority": 1, "models": plus_models})
            # Per-model alternative indexes: some models know a module by another index.
            alternative = index | 0x00800000
            alt_models = set()
            if serial % 5 == 0:
                alt_models = {m for m in models if m in ("B1 Four", "B1X Four", "B3n", "MS-60B+", "G5n")}

            files = []
            for variant in variants:
                version = variant["version"]
                file_index = variant["index"]
                base = f"effects_zd2/effects/{folder}/{stem}{variant['suffix']}-v{version}"
                seed = seed_of("zd2", name, variant["suffix"], version)
                size = module_size(rnd, 3000, 64000, 2.4)
                path = base + ".ZD2"
                family = family_of(variant["models"][0])
                byte_size = zd2_module(sample, name, code, file_index, version, description, size, seed,
                                       family, path)
                row = {
                    "name": name, "typeInDevice": code, "inDeviceFileName": in_device,
                    "effectIndex": file_index, "effectIndexHex": index_hex(file_index),
                }
                if alt_models:
                    row["alternativeEffectIndex"] = alternative | (file_index & 0xFF)
                    row["alternativeEffectIndexHex"] = index_hex(alternative | (file_index & 0xFF))
                row.update({"fileName": path, "iconFile": icon, "version": version,
                            "byteSize": byte_size, "pageSize": fmt.pages(byte_size)})
                if fmt.pages(byte_size) >= 2 and rnd.random() < 0.35:
                    # The smaller build takes at least one page less.
                    low = max(2500, byte_size * 45 // 100)
                    high = (fmt.pages(byte_size) - 1) * fmt.PAGE_BYTES
                    small = rnd.randrange(low, max(low + 1, high))
                    small_path = base + "_SH.ZD2"
                    small_size = zd2_module(sample, name, code, file_index, version, description, small,
                                            seed + 1, family, small_path)
                    row["shrinkedFile"] = {"fileName": small_path, "byteSize": small_size,
                                           "pageSize": fmt.pages(small_size)}
                if zics:
                    row.update(zics)
                else:
                    # The default ZIC files: once by leaving the keys out, once by null.
                    if serial % 2:
                        row["dualZicFile"] = None
                    row["dualZicIconFile"] = DEFAULT_DUAL_ZIC_ICON
                row["needZir"] = need_zir
                if zir:
                    row.update(zir)
                supported = {}
                for m in variant["models"]:
                    entry = {"priority": 255 if m == variant.get("never") else variant["priority"],
                             "useAlternativeIndex": m in alt_models}
                    override = type_override(code, m, serial)
                    if override:
                        entry["typeInDeviceOverride"] = override
                    supported[m] = entry
                if variant["suffix"] == "" and variant["priority"] == 10 and len(variants) > 1:
                    for m in plus_models:
                        if any(v["suffix"] == "-PLUS" for v in variants):
                            supported[m]["priority"] = 20
                row["supportedDevices"] = supported
                if variant.get("special"):
                    row["special"] = {"descriptionEng": f"{description[:-1]}, revised build for some models.",
                                      "descriptionRus": f"{description_ru[:-1]}, новая сборка."}
                files.append(row)

            sample.effects_zd2.append({
                "names": [name], "type": display, "descriptionEng": description,
                "descriptionRus": description_ru,
                "devicesContain": devices, "effectFiles": files,
            })


def type_override(code, model, serial):
    """A few models file some effects under another type code."""
    if model == "MS-60B+":
        if code == "DRIVE" and serial % 2 == 0:
            return "PREAMP"
        if code == "MODULATION" and serial % 4 == 0:
            return "PITCH SHIFT"
        if code == "SFX" and serial % 3 == 0:
            return "SYNTH"
    if model == "MS-200D+" and code == "DRIVE" and serial % 3 == 0:
        return "DISTORTION"
    return ""


def build():
    sample = Sample()
    build_gen1(sample)
    build_gen2(sample)
    return sample


def write_catalogues(out):
    """Writes the four catalogues below `out`, touching only files whose content changed."""
    out = pathlib.Path(out)
    for name, text in build().texts().items():
        target = out / name
        data = text.encode("utf-8")
        if target.exists() and target.read_bytes() == data:
            continue
        target.parent.mkdir(parents=True, exist_ok=True)
        target.write_bytes(data)


def main():
    ap = argparse.ArgumentParser(description="Writes the sample effect catalogues.")
    ap.add_argument("--out", required=True, help="folder that receives effects_zdl/ and effects_zd2/")
    write_catalogues(ap.parse_args().out)


if __name__ == "__main__":
    main()
