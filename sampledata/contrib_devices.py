"""Device and drum data of the sample installation: firmware parts, device pictures, drum samples.

Every path and byte size comes from the program's own catalogues (resources/devices/devices.json and
resources/drums/drums.json), so a catalogue row and its file can never disagree. The contents are
synthetic: firmware parts are stamped filler pages, drum samples are decaying tones in 16-bit PCM,
and the pictures are small PNGs drawn here.
"""

import hashlib
import json
import math
import struct
import zlib

FLASH_PAGE = 4096
# Parts whose files the installation carries; "fs" names the file-system area, never a file.
FIRMWARE_PARTS = ("boot", "main", "main_info", "preset")


def _load(installation, relative):
    with open(installation.source / relative, encoding="utf-8") as f:
        return json.load(f)


class _Once:
    """Adds each path once; a path the catalogue names again must name the same size."""

    def __init__(self, installation, bundle):
        self.installation = installation
        self.bundle = bundle
        self.sizes = {}

    def add(self, path, size, make):
        if path in self.sizes:
            if self.sizes[path] != size:
                raise ValueError(f"{path} is named with sizes {self.sizes[path]} and {size}")
            return
        data = make(path, size)
        if len(data) != size:
            raise ValueError(f"{path}: made {len(data)} bytes, not {size}")
        self.sizes[path] = size
        self.installation.add(self.bundle, path, data)


# --- firmware -------------------------------------------------------------------------------------

def firmware_part(path, size):
    """A header naming the part, then 4096-byte pages that differ only in their stamped index."""
    seed = hashlib.sha256(path.encode()).digest()
    page = bytearray()
    while len(page) < FLASH_PAGE:
        seed = hashlib.sha256(seed).digest()
        page += seed
    page = bytes(page[:FLASH_PAGE])
    out = bytearray()
    index = 0
    while len(out) < size:
        out += struct.pack("<I", index) + page[4:]
        index += 1
    header = f"KELVARA SAMPLE FIRMWARE {path}\n".encode()
    out[: len(header)] = header
    return bytes(out[:size])


# --- drum samples ---------------------------------------------------------------------------------

def drum_sample(path, size):
    """A decaying tone as signed 16-bit little-endian PCM; an odd size ends in one padding byte."""
    digest = hashlib.sha256(path.encode()).digest()
    frequency = 60 + digest[0] * 4  # Hz at 44.1 kHz
    decay = 3.0 + digest[1] / 32.0
    count = size // 2
    frames = []
    for n in range(count):
        t = n / 44100.0
        level = math.exp(-decay * n / max(count, 1))
        frames.append(int(20000 * level * math.sin(2 * math.pi * frequency * t)))
    data = struct.pack(f"<{count}h", *frames)
    return data + b"\0" * (size - len(data))


# --- pictures -------------------------------------------------------------------------------------

def png(width, height, pixels):
    """Encodes rows of RGBA tuples as a PNG (8-bit RGBA, no filtering)."""

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    raw = b"".join(b"\0" + b"".join(bytes(p) for p in row) for row in pixels)
    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


def _canvas(width, height):
    return [[(0, 0, 0, 0)] * width for _ in range(height)]


def _fill(canvas, inside, colour):
    for y, row in enumerate(canvas):
        for x in range(len(row)):
            if inside(x + 0.5, y + 0.5):
                row[x] = colour


def _rect(x0, y0, x1, y1):
    return lambda x, y: x0 <= x < x1 and y0 <= y < y1


def _disc(cx, cy, r):
    return lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def _ring(cx, cy, r, width):
    return lambda x, y: (r - width) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def pedal_picture(stem, variant):
    """A pedal seen from above: body in a colour of its own, a display, knobs and footswitches.

    The firmware-change picture adds an arrow into the pedal, the factory-reset one a ring."""
    digest = hashlib.sha256(stem.encode()).digest()
    body = (60 + digest[0] % 150, 60 + digest[1] % 150, 60 + digest[2] % 150, 255)
    dark = tuple(c // 3 for c in body[:3]) + (255,)
    w, h = 96, 64
    c = _canvas(w, h)
    _fill(c, _rect(4, 4, w - 4, h - 4), dark)
    _fill(c, _rect(6, 6, w - 6, h - 6), body)
    _fill(c, _rect(12, 10, 44, 22), (20, 30, 40, 255))
    knobs = 2 + digest[3] % 4
    for k in range(knobs):
        _fill(c, _disc(52 + k * 10, 16, 4), (230, 230, 230, 255))
    switches = 1 + digest[4] % 3
    for s in range(switches):
        cx = w * (s + 1) / (switches + 1)
        _fill(c, _disc(cx, 44, 7), (200, 200, 200, 255))
        _fill(c, _disc(cx, 44, 4), (120, 120, 120, 255))
    if variant == "firmwareChange":
        _fill(c, _rect(84, 2, 90, 20), (220, 40, 40, 255))
        _fill(c, lambda x, y: 20 <= y < 28 and abs(x - 87) <= (28 - y), (220, 40, 40, 255))
    elif variant == "factoryReset":
        _fill(c, _ring(w / 2, h / 2, 28, 4), (40, 120, 220, 255))
    return png(w, h, c)


def picture(path, size=None):
    name = path.rsplit("/", 1)[-1][: -len(".png")]
    if name == "empty":
        return png(16, 16, _canvas(16, 16))
    for variant in ("firmwareChange", "factoryReset"):
        if name.endswith("_" + variant):
            return pedal_picture(name[: -len(variant) - 1], variant)
    return pedal_picture(name, "")


# --- contribution ---------------------------------------------------------------------------------

def contribute(installation):
    devices = _load(installation, "resources/devices/devices.json")
    drums = _load(installation, "resources/drums/drums.json")

    firmware = _Once(installation, "firmware")
    icons = {}
    for record in devices:
        for key in ("icon", "iconFirmwareChange", "iconFactoryReset"):
            path = record.get(key, "")
            if path:
                icons[path] = True
        parts = record.get("firmware", {})
        for key in FIRMWARE_PARTS:
            part = parts.get(key, {})
            if part.get("file"):
                firmware.add(part["file"], part["byteSize"], firmware_part)

    for path in sorted(icons):
        installation.add("icons_devices", path, picture(path))

    samples = _Once(installation, "drums")
    for name in sorted(drums):
        for sample in drums[name].get("sampleFiles", []):
            samples.add(sample["fileName"], sample["byteSize"], drum_sample)
