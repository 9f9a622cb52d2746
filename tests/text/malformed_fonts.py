#!/usr/bin/env python3
"""Writes small TrueType fonts into the directory given, made with fontTools: one good font and
fonts broken in one way each.

good.ttf     .notdef, A (a triangle 700 units tall), B (a square with an off-curve start), C (A
             scaled by 0.5 across and 1.5 up, a composite), D (a composite of C), E (flags whose
             repeat count runs past the glyph's points), Z (in a segment of its own)
platform1.ttf      the character map's only subtables are of platform 1
noglyf.ttf         no glyf table
truncated.ttf      cut off within its tables
shortloca.ttf      a loca table of one entry
badrange.ttf       the segment of Z has an idRangeOffset far beyond the glyph array
"""
import struct
import sys

from fontTools.fontBuilder import FontBuilder
from fontTools.pens.ttGlyphPen import TTGlyphPen


def polygon(points, off_curve_start=False):
    pen = TTGlyphPen(None)
    if off_curve_start:
        # A quadratic contour whose first point is off-curve (fontTools writes a qCurveTo
        # closing onto its own start as points that begin off-curve).
        pen.qCurveTo(*points, None)
    else:
        pen.moveTo(points[0])
        for p in points[1:]:
            pen.lineTo(p)
    pen.closePath()
    return pen.glyph()


def composite(component, transform):
    pen = TTGlyphPen({component: None})
    pen.addComponent(component, transform)
    return pen.glyph()


def bad_flags(data):
    # E becomes one contour of three points whose first flag (on-curve, repeated) is repeated
    # five times.
    out = bytearray(data)
    glyf, _ = table(data, b"glyf")
    loca, _ = table(data, b"loca")
    head, _ = table(data, b"head")
    e = 5
    if struct.unpack_from(">h", data, head + 50)[0] == 0:
        start = 2 * struct.unpack_from(">H", data, loca + 2 * e)[0]
    else:
        start = struct.unpack_from(">I", data, loca + 4 * e)[0]
    bad = struct.pack(">hhhhhHH", 1, 0, 0, 100, 100, 2, 0) + bytes([0x09, 5])
    out[glyf + start:glyf + start + len(bad)] = bad
    return bytes(out)


def build():
    order = [".notdef", "A", "B", "C", "D", "E", "Z"]
    fb = FontBuilder(1000, isTTF=True)
    fb.setupGlyphOrder(order)
    fb.setupCharacterMap({65: "A", 66: "B", 67: "C", 68: "D", 69: "E", 90: "Z"})
    glyphs = {
        ".notdef": polygon([(50, 0), (450, 0), (450, 600), (50, 600)]),
        "A": polygon([(0, 0), (600, 0), (300, 700)]),
        "B": polygon([(0, 250), (0, 500), (250, 500), (500, 500), (500, 250), (500, 0),
                      (250, 0), (0, 0)], off_curve_start=True),
        "C": composite("A", (0.5, 0, 0, 1.5, 0, 0)),
        "D": composite("C", (1, 0, 0, 1, 0, 0)),
        "E": polygon([(0, 0), (600, 0), (300, 700)]),
        "Z": polygon([(0, 0), (500, 0), (500, 700), (0, 700)]),
    }
    fb.setupGlyf(glyphs)
    fb.setupHorizontalMetrics({name: (700, 0) for name in order})
    fb.setupHorizontalHeader(ascent=800, descent=-200)
    fb.setupNameTable({"familyName": "Broken", "styleName": "Regular"})
    fb.setupOS2()
    fb.setupPost()
    fb.font.recalcBBoxes = False
    fb.font["head"].xMin, fb.font["head"].yMin = 0, 0
    fb.font["head"].xMax, fb.font["head"].yMax = 600, 1050
    fb.font["maxp"].recalc = lambda font: None
    return fb.font


def table_directory(data):
    count = struct.unpack_from(">H", data, 4)[0]
    return {data[12 + 16 * i:16 + 16 * i]: 12 + 16 * i for i in range(count)}


def table(data, tag):
    record = table_directory(data)[tag]
    offset, length = struct.unpack_from(">II", data, record + 8)
    return offset, length


def platform1(data):
    out = bytearray(data)
    offset, _ = table(data, b"cmap")
    count = struct.unpack_from(">H", data, offset + 2)[0]
    for i in range(count):
        struct.pack_into(">H", out, offset + 4 + 8 * i, 1)
    return bytes(out)


def renamed(data, tag, new_tag):
    out = bytearray(data)
    record = table_directory(data)[tag]
    out[record:record + 4] = new_tag
    return bytes(out)


def short_loca(data):
    out = bytearray(data)
    record = table_directory(data)[b"loca"]
    struct.pack_into(">I", out, record + 12, 2)
    return bytes(out)


def bad_range(data):
    out = bytearray(data)
    offset, _ = table(data, b"cmap")
    count = struct.unpack_from(">H", data, offset + 2)[0]
    for i in range(count):
        platform, encoding, sub = struct.unpack_from(">HHI", data, offset + 4 + 8 * i)
        if (platform, encoding) != (3, 1):
            continue
        base = offset + sub
        segments = struct.unpack_from(">H", data, base + 6)[0] // 2
        for s in range(segments):
            start = struct.unpack_from(">H", data, base + 16 + 2 * segments + 2 * s)[0]
            if start == 90:
                struct.pack_into(">H", out, base + 16 + 6 * segments + 2 * s, 0x7FFE)
                return bytes(out)
    raise SystemExit("no segment of its own for Z")


def main():
    directory = sys.argv[1]
    font = build()
    path = directory + "/good.ttf"
    font.save(path)
    with open(path, "rb") as f:
        good = bad_flags(f.read())
    with open(path, "wb") as f:
        f.write(good)
    glyf_offset, _ = table(good, b"glyf")
    variants = {
        "platform1.ttf": platform1(good),
        "noglyf.ttf": renamed(good, b"glyf", b"glyx"),
        "truncated.ttf": good[:glyf_offset + 4],
        "shortloca.ttf": short_loca(good),
        "badrange.ttf": bad_range(good),
    }
    for name, data in variants.items():
        with open(directory + "/" + name, "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
