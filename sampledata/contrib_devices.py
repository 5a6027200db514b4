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


# A shape is the boxes (x0, y0, x1, y1) that hold it and a test of a point inside it. Each pixel of the
# boxes is sampled 4 x 4 times, so edges get partial cover and the drawing stays smooth when it is scaled.
_SAMPLES = [(i + 0.5) / 4 for i in range(4)]


def _paint(canvas, shape, colour):
    """Draws `colour` over the canvas where `shape` covers it ("over" compositing, straight alpha)."""
    boxes, inside = shape
    height, width = len(canvas), len(canvas[0])
    pixels = set()
    for x0, y0, x1, y1 in boxes:
        pixels.update((x, y) for y in range(max(0, math.floor(y0)), min(height, math.ceil(y1)))
                      for x in range(max(0, math.floor(x0)), min(width, math.ceil(x1))))
    for x, y in sorted(pixels):
        cover = sum(inside(x + sx, y + sy) for sx in _SAMPLES for sy in _SAMPLES) / 16
        if not cover:
            continue
        top = cover * colour[3] / 255
        r, g, b, a = canvas[y][x]
        under = a / 255 * (1 - top)
        alpha = top + under
        mixed = tuple(round((colour[i] * top + (r, g, b)[i] * under) / alpha) for i in range(3))
        canvas[y][x] = mixed + (round(alpha * 255),)


def _rounded(x0, y0, x1, y1, radius):
    def inside(x, y):
        if not (x0 <= x < x1 and y0 <= y < y1):
            return False
        cx = min(max(x, x0 + radius), x1 - radius)
        cy = min(max(y, y0 + radius), y1 - radius)
        return (x - cx) ** 2 + (y - cy) ** 2 <= radius * radius
    return [(x0, y0, x1, y1)], inside


def _outline(x0, y0, x1, y1, radius, width):
    """The border of a rounded rectangle, `width` thick, inside its edges."""
    _, outer = _rounded(x0, y0, x1, y1, radius)
    _, inner = _rounded(x0 + width, y0 + width, x1 - width, y1 - width, max(radius - width, 0))
    band, corner = width + 1, radius + width + 1
    boxes = [(x0, y0, x1, y0 + band), (x0, y1 - band, x1, y1), (x0, y0, x0 + band, y1), (x1 - band, y0, x1, y1)]
    boxes += [(x, y, x + corner, y + corner) for x in (x0, x1 - corner) for y in (y0, y1 - corner)]
    return boxes, lambda x, y: outer(x, y) and not inner(x, y)


def _disc(cx, cy, r):
    return [(cx - r, cy - r, cx + r, cy + r)], lambda x, y: (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def _ring(cx, cy, r, width):
    return [(cx - r, cy - r, cx + r, cy + r)], \
        lambda x, y: (r - width) ** 2 <= (x - cx) ** 2 + (y - cy) ** 2 <= r * r


def _segment(ax, ay, bx, by, width):
    """A straight stroke from a to b with round ends."""
    length2 = (bx - ax) ** 2 + (by - ay) ** 2
    half = width / 2

    def inside(x, y):
        t = 0 if not length2 else max(0, min(1, ((x - ax) * (bx - ax) + (y - ay) * (by - ay)) / length2))
        return (x - ax - t * (bx - ax)) ** 2 + (y - ay - t * (by - ay)) ** 2 <= half * half
    return [(min(ax, bx) - half, min(ay, by) - half, max(ax, bx) + half, max(ay, by) + half)], inside


def _triangle(points):
    (ax, ay), (bx, by), (cx, cy) = points

    def side(px, py, qx, qy, x, y):
        return (qx - px) * (y - py) - (qy - py) * (x - px)

    def inside(x, y):
        d = (side(ax, ay, bx, by, x, y), side(bx, by, cx, cy, x, y), side(cx, cy, ax, ay, x, y))
        return all(v >= 0 for v in d) or all(v <= 0 for v in d)
    xs, ys = (ax, bx, cx), (ay, by, cy)
    return [(min(xs), min(ys), max(xs), max(ys))], inside


PICTURE_SIZE = (120, 80)
LINE = (40, 40, 40, 255)
MARK = (220, 60, 30, 255)


def pedal_layout(stem):
    """Where a model's parts lie, from its picture's stem: the same for the picture and its overlays."""
    digest = hashlib.sha256(stem.encode()).digest()
    w, h = PICTURE_SIZE
    display = (14, 12, 36 + digest[5] % 10, 30)
    knob_x0 = display[2] + 10
    # The knobs leave the right end free for the firmware-change arrow; each takes 13 pixels.
    room = w - 26 - knob_x0
    knobs = max(2, min(2 + digest[3] % 3, int(room // 13)))
    switches = 1 + digest[4] % 3
    step = room / knobs
    return {
        "body": (4, 4, w - 4, h - 4),
        "display": display,
        "knobs": [(knob_x0 + step * (k + 0.5), 21) for k in range(knobs)],
        "knobRadius": 5.0,
        "switches": [(w * (s + 1) / (switches + 1), 55) for s in range(switches)],
    }


def pedal_picture(stem):
    """A pedal seen from above, drawn in lines on a transparent background: the body, a display, a row of
    knobs (each with its pointer) and the footswitches. The program tints it, so only its shape counts."""
    layout = pedal_layout(stem)
    c = _canvas(*PICTURE_SIZE)
    _paint(c, _outline(*layout["body"], 8, 2.5), LINE)
    x0, y0, x1, y1 = layout["display"]
    _paint(c, _outline(x0, y0, x1, y1, 2, 1.5), LINE)
    _paint(c, _rounded(x0 + 4, y0 + 5, x1 - 4, y0 + 8, 1), LINE[:3] + (120,))
    _paint(c, _rounded(x0 + 4, y0 + 10, (x0 + x1) / 2, y0 + 13, 1), LINE[:3] + (120,))
    r = layout["knobRadius"]
    for cx, cy in layout["knobs"]:
        _paint(c, _ring(cx, cy, r, 1.5), LINE)
        _paint(c, _segment(cx, cy, cx + r * 0.45, cy - r * 0.55, 1.5), LINE)
    for cx, cy in layout["switches"]:
        _paint(c, _ring(cx, cy, 9, 2), LINE)
        _paint(c, _disc(cx, cy, 4.5), LINE)
    return png(*PICTURE_SIZE, c)


def pedal_overlay(stem, variant):
    """What the program draws over a model's picture, in its own tint, on a transparent background.

    Factory reset: the first knob's button (held while the pedal is switched on) and the first
    footswitch (pressed afterwards) are marked. Firmware change: the first footswitch is marked and an
    arrow points into the pedal from above."""
    layout = pedal_layout(stem)
    c = _canvas(*PICTURE_SIZE)
    sx, sy = layout["switches"][0]
    _paint(c, _disc(sx, sy, 6.5), MARK)
    _paint(c, _ring(sx, sy, 13, 2), MARK)
    if variant == "factoryReset":
        kx, ky = layout["knobs"][0]
        r = layout["knobRadius"]
        _paint(c, _disc(kx, ky, r - 1.5), MARK)
        _paint(c, _ring(kx, ky, r + 3, 1.5), MARK)
    else:
        x = layout["body"][2] - 11
        _paint(c, _segment(x, 0, x, 16, 3), MARK)
        _paint(c, _triangle([(x - 6, 14), (x + 6, 14), (x, 22)]), MARK)
    return png(*PICTURE_SIZE, c)


def picture(path, size=None):
    name = path.rsplit("/", 1)[-1][: -len(".png")]
    if name == "empty":
        return png(16, 16, _canvas(16, 16))
    for variant in ("firmwareChange", "factoryReset"):
        if name.endswith("_" + variant):
            return pedal_overlay(name[: -len(variant) - 1], variant)
    return pedal_picture(name)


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
