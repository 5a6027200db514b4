"""Writers of the file formats that the sample effects use: ZDL and ZD2 effect modules with their ELF
images, ZIC icon files, BMP and PNG pictures.

Every writer that takes a target size returns exactly that many bytes (the rest is filler inside the
ELF image's code section), so the catalogue rows can state sizes and page counts up front and the
files still come out of the same code.
"""

import random
import struct
import zlib

PAGE_BYTES = 4090  # flash page payload of an effect file and its companions
ELF_MAGIC = b"\x7fELF"

ZDL_LABEL = b"ZOOM EFFECT DLL SYSTEM VER 1.00"
ZDL_ELF_START = 128
ZD2_LABEL = b"ZDLFx"
ZD2_HEADER_BYTES = 128

# Type byte of a ZDL header for each type code text (BASS DRIVE and BASS PREAMP have two bytes each).
ZDL_TYPE_BYTES = {
    "DYNAMICS": (1,), "FILTER": (2,), "DRIVE": (3,), "AMP": (4,), "BASS AMP": (5,), "MODULATION": (6,),
    "SFX": (7,), "DELAY": (8,), "REVERB": (9,), "PEDAL": (11,), "BASS DRIVE": (12, 20),
    "BASS PREAMP": (13, 22), "MICROPHONE": (16,), "ACOUSTIC GUITAR": (17,), "UNKNOWN": (0,),
}

# Addresses of the image's two loaded sections; far apart, so no pixel address falls into the code.
TEXT_ADDR = 0x00001000
RODATA_ADDR = 0x00400000


def pages(byte_size):
    return (byte_size + PAGE_BYTES - 1) // PAGE_BYTES


def filler(seed, length, forbidden=()):
    """Deterministic code-like bytes that hold none of the `forbidden` byte strings.

    Built from a small pool of random words, so it compresses about as well as machine code does and
    the bundles stay small."""
    rnd = random.Random(seed)
    pool = [rnd.randbytes(64) for _ in range(64)]
    data = bytearray(b"".join(rnd.choices(pool, k=length // 64 + 1))[:length])
    for word in forbidden:
        pos = data.find(word)
        while pos >= 0:
            data[pos] ^= 0x20
            pos = data.find(word, pos)
    # Flipping a byte may form another forbidden word across the seam; scrub until clean.
    if any(data.find(w) >= 0 for w in forbidden):
        return filler(seed + 7919, length, forbidden)
    return bytes(data)


# --- 1-bit pictures -------------------------------------------------------------------------------------

class Bitmap:
    """A 1-bit picture, drawn from a seed so every effect gets its own recognisable pattern."""

    def __init__(self, width, height):
        self.width, self.height = width, height
        self.rows = [bytearray(width) for _ in range(height)]

    @classmethod
    def pattern(cls, width, height, seed):
        """A frame with a bar graph: plainly a stand-in picture."""
        bmp = cls(width, height)
        rnd = random.Random(seed)
        bars = max(2, width // 8)
        step = (width - 4) / bars
        starts = {}
        for i in range(bars):
            x0 = 2 + int(i * step)
            x1 = max(x0, 2 + int((i + 1) * step) - 2)
            starts.setdefault(2 + rnd.randrange(max(1, height // 2)), []).append((x0, min(x1, width - 2)))
        # Rows change only where a bar starts, so each row is a copy of the running one.
        edge = b"\x01" * width
        current = bytearray(width)
        current[0] = current[-1] = 1
        for y in range(height):
            for x0, x1 in starts.get(y, ()):
                current[x0:x1 + 1] = b"\x01" * (x1 - x0 + 1)
            if y == height - 2:
                current = bytearray(width)
                current[0] = current[-1] = 1
            bmp.rows[y] = bytearray(edge) if y in (0, height - 1) else bytearray(current)
        return bmp

    def strips(self):
        """The strip layout of ZIC files and ELF pictures: strips of 8 rows, one byte per column, bit k
        the pixel of row 8s + k."""
        out = bytearray()
        for s in range((self.height + 7) // 8):
            # Bit k of every column at once: the 8 rows' 0/1 bytes scaled by 1 << k never carry when added.
            total = 0
            for k in range(8):
                y = s * 8 + k
                if y < self.height:
                    total += int.from_bytes(bytes(self.rows[y]).translate(_SCALE[k]), "big")
            out += total.to_bytes(self.width, "big")
        return bytes(out)

    def packed_rows(self, stride):
        """Each row as 1-bit pixels, most significant bit first, padded to `stride` bytes."""
        out = []
        for row in self.rows:
            bits = bytes(row).translate(_DIGITS) + b"0" * (stride * 8 - self.width)
            out.append(int(bits, 2).to_bytes(stride, "big"))
        return out


_SCALE = [bytes(((v & 1) << k) for v in range(256)) for k in range(8)]
_DIGITS = bytes((0x30 + (v & 1)) for v in range(256))


def png(bitmap):
    """A 1-bit palette PNG: index 0 transparent, index 1 opaque black."""
    raw = b"".join(b"\0" + line for line in bitmap.packed_rows((bitmap.width + 7) // 8))

    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))

    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", bitmap.width, bitmap.height, 1, 3, 0, 0, 0))
            + chunk(b"PLTE", b"\xff\xff\xff\x00\x00\x00")
            + chunk(b"tRNS", b"\x00\xff")
            + chunk(b"IDAT", zlib.compress(raw, 1))
            + chunk(b"IEND", b""))


def bmp(bitmap):
    """A 1-bit BMP, white background and black pixels, as the ICON section of a ZD2 file holds it."""
    stride = ((bitmap.width + 31) // 32) * 4
    pixels = b"".join(reversed(bitmap.packed_rows(stride)))  # bottom-up
    palette = b"\xff\xff\xff\x00" + b"\x00\x00\x00\x00"
    offset = 14 + 40 + len(palette)
    info = struct.pack("<IiiHHIIiiII", 40, bitmap.width, bitmap.height, 1, 1, 0, len(pixels), 2835, 2835,
                       2, 2)
    header = b"BM" + struct.pack("<IHHI", offset + len(pixels), 0, 0, offset)
    return header + info + palette + bytes(pixels)


def zic(icon1, icon2=None):
    """A ZIC icon file: "ZBMP", the icon sizes, then the strip bitmap of each icon."""
    head = bytearray(b"ZBMP") + bytes(12)
    head[4] = 1 if icon2 is None else 2
    head[8], head[10] = icon1.width, icon1.height
    if icon2 is None:
        return bytes(head) + icon1.strips()
    head[12], head[14] = icon2.width, icon2.height
    return bytes(head) + bytes(16) + icon1.strips() + icon2.strips()


def zic_size(width1, height1, width2=0, height2=0):
    m1 = (height1 + 7) // 8 * width1
    if not width2:
        return 16 + m1
    return 32 + m1 + (height2 + 7) // 8 * width2


# --- ELF images -----------------------------------------------------------------------------------------

def rle(data):
    """The ZDL icon compression: two equal bytes and a count byte m stand for m + 2 copies."""
    out = bytearray()
    i = 0
    while i < len(data):
        c = data[i]
        run = 1
        while i + run < len(data) and data[i + run] == c and run < 257:
            run += 1
        if run >= 2:
            out += bytes((c, c, run - 2))
        else:
            out.append(c)
        i += run
    return bytes(out)


def elf(code, rodata, symbols):
    """A 32-bit little-endian ELF image with .text, .rodata, .dynsym, .dynstr and .shstrtab.

    `symbols` are (name, offset into .rodata, size); each is a data object of .rodata (section 2)."""
    dynstr = bytearray(b"\0")
    dynsym = bytearray(16)  # the null symbol
    for name, offset, size in symbols:
        dynsym += struct.pack("<IIIBBH", len(dynstr), RODATA_ADDR + offset, size, 0x11, 0, 2)
        dynstr += name.encode("ascii") + b"\0"
    names = [b"", b".text", b".rodata", b".dynsym", b".dynstr", b".shstrtab"]
    shstrtab = bytearray()
    name_offsets = []
    for n in names:
        name_offsets.append(len(shstrtab))
        shstrtab += n + b"\0"

    # Tables first, the section headers next, the code last: the code's length is then free, so an
    # image can be made to any size.
    body = bytearray(52)
    placed = {}
    for key, data in (("rodata", bytes(rodata)), ("dynsym", bytes(dynsym)), ("dynstr", bytes(dynstr)),
                      ("shstrtab", bytes(shstrtab))):
        while len(body) % 4:
            body.append(0)
        placed[key] = (len(body), len(data))
        body += data
    while len(body) % 4:
        body.append(0)
    shoff = len(body)
    placed["text"] = (shoff + 6 * 40, len(code))
    # (name, type, flags, addr, link, info, entsize) per section after the null one
    layout = [("text", 1, 1, 6, TEXT_ADDR, 0, 0, 0), ("rodata", 2, 1, 2, RODATA_ADDR, 0, 0, 0),
              ("dynsym", 3, 11, 2, 0, 4, 1, 16), ("dynstr", 4, 3, 2, 0, 0, 0, 0),
              ("shstrtab", 5, 3, 0, 0, 0, 0, 0)]
    body += bytes(40)
    for key, name, kind, flags, addr, link, info, entsize in layout:
        offset, size = placed[key]
        body += struct.pack("<10I", name_offsets[name], kind, flags, addr, offset, size, link, info, 4,
                            entsize)
    body += code
    ident = ELF_MAGIC + bytes((1, 1, 1)) + bytes(9)
    body[0:52] = ident + struct.pack("<HHIIIIIHHHHHH", 3, 0, 1, 0, 0, shoff, 0, 52, 0, 0, 40, 6, 5)
    return bytes(body)


def elf_overhead(rodata, symbols):
    """Bytes an ELF image of `elf` takes besides its code."""
    return len(elf(b"", rodata, symbols))


def _sized_elf(target, seed, rodata, symbols, forbidden):
    overhead = elf_overhead(rodata, symbols)
    code_len = target - overhead
    if code_len < 4:
        raise ValueError(f"{target} bytes cannot hold the ELF image ({overhead} bytes)")
    return elf(filler(seed, code_len, forbidden), rodata, symbols)


# --- effect modules -------------------------------------------------------------------------------------

def zdl(name, type_byte, index, version, byte_size, seed, icon=True):
    """A ZDL module of exactly `byte_size` bytes.

    Header: the effect name (bytes 0-27, zero-padded; the program does not read them), the start label
    at 28, the type byte at 60, the effect index at 64, the version text at 68; the ELF image at 128,
    whose .rodata holds the run-length compressed 128 x 64 icon under a "picEffectType_" symbol."""
    head = bytearray(ZDL_ELF_START)
    raw_name = name.encode("latin-1")[:28]
    head[0:len(raw_name)] = raw_name
    head[28:28 + len(ZDL_LABEL)] = ZDL_LABEL
    head[60] = type_byte & 0xFF
    struct.pack_into("<I", head, 64, index)
    raw_version = version.encode("latin-1")
    head[68:68 + len(raw_version)] = raw_version
    if ELF_MAGIC in head:
        raise ValueError(f"ZDL header of {name} holds the ELF magic")
    rodata, symbols = b"", []
    if icon:
        picture = rle(Bitmap.pattern(128, 64, seed).strips())
        rodata = picture
        symbols = [("picEffectType_" + _symbol(name), 0, len(picture))]
    body = bytes(head) + _sized_elf(byte_size - len(head), seed, rodata, symbols, ())
    assert len(body) == byte_size
    return body


def zd2(name, type_code, index, version, description, byte_size, seed, family=1):
    """A ZD2 module of exactly `byte_size` bytes: the 128-byte header, the TXE1 and ICON sections, then
    the ELF image with an "effectTypeImageInfo" record pointing at a "picEffectType_" strip bitmap."""
    head = bytearray(ZD2_HEADER_BYTES)
    head[0:5] = ZD2_LABEL
    struct.pack_into("<I", head, 12, family)
    raw_version = version.encode("latin-1")[:5]
    head[89:89 + len(raw_version)] = raw_version
    struct.pack_into("<I", head, 96, index)
    raw_name = name.encode("latin-1")
    if not 0 < len(raw_name) <= 11:
        raise ValueError(f"ZD2 name {name!r} must hold 1 to 11 bytes")
    head[100:100 + len(raw_name)] = raw_name
    raw_code = type_code.encode("ascii")
    if not 0 < len(raw_code) <= 16:
        raise ValueError(f"type code {type_code!r} must hold 1 to 16 bytes")
    head[111:111 + len(raw_code)] = raw_code

    text = description.encode("latin-1") + b"\0"
    picture = bmp(Bitmap.pattern(48, 32, seed))
    sections = (b"TXE1" + struct.pack("<I", len(text)) + text
                + b"ICON" + struct.pack("<I", len(picture)) + picture)
    while (len(head) + len(sections)) % 4:
        sections += b"\0"

    icon = Bitmap.pattern(64, 24, seed + 1)
    pixels = icon.strips()
    rodata = struct.pack("<III", icon.width, icon.height, RODATA_ADDR + 16) + bytes(4) + pixels
    symbols = [("effectTypeImageInfo", 0, 12), ("picEffectType_" + _symbol(name), 16, len(pixels))]
    prefix = bytes(head) + sections
    image = _sized_elf(byte_size - len(prefix), seed, rodata, symbols, (b"TXE1", b"ICON"))
    body = prefix + image
    assert len(body) == byte_size
    if body.find(ELF_MAGIC) != len(prefix) or body.rfind(b"ICON") != len(head) + 8 + len(text) \
            or body.rfind(b"TXE1") != len(head):
        raise ValueError(f"ZD2 file of {name} has an ambiguous section or image start")
    return body


def _symbol(name):
    return "".join(c if c.isalnum() else "_" for c in name)
