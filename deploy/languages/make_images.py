#!/usr/bin/env python3
"""Draws the installer's pictures: one 24 x 24 flag per language
(LANGUAGE_<SUFFIX>.png) and the 190 x 65 header banner (INSTALLER.png).

Usage: make_images.py OUTPUT_DIRECTORY

Every picture is a scene function that gives the colour at a point; each pixel
averages a grid of samples, so edges come out smooth, and the result is written
as an 8-bit RGBA PNG with the standard library only.
"""
import math
import os
import struct
import sys
import zlib

SAMPLES = 4  # samples per pixel along each axis


def hex_rgb(text):
    return tuple(int(text[i:i + 2], 16) / 255 for i in (0, 2, 4))


def render(width, height, scene):
    """Samples scene(x, y) -> (r, g, b, a) or None over the picture; rows of RGBA bytes."""
    rows = []
    step = 1 / SAMPLES
    count = SAMPLES * SAMPLES
    for py in range(height):
        row = bytearray()
        for px in range(width):
            r = g = b = a = 0.0
            for sy in range(SAMPLES):
                for sx in range(SAMPLES):
                    c = scene(px + (sx + 0.5) * step, py + (sy + 0.5) * step)
                    if c:
                        r += c[0] * c[3]
                        g += c[1] * c[3]
                        b += c[2] * c[3]
                        a += c[3]
            if a > 0:
                row += bytes((round(255 * r / a), round(255 * g / a), round(255 * b / a),
                              round(255 * a / count)))
            else:
                row += bytes(4)
        rows.append(bytes(row))
    return rows


def write_png(path, width, height, rows):
    def chunk(kind, data):
        return (struct.pack(">I", len(data)) + kind + data
                + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF))

    raw = b"".join(b"\x00" + row for row in rows)  # filter type 0 on every row
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(raw, 9)))
        f.write(chunk(b"IEND", b""))


# ---- geometry ---------------------------------------------------------------

def rounded_box_distance(x, y, x0, y0, x1, y1, radius):
    """Signed distance to a rounded rectangle: negative inside."""
    cx, cy = (x0 + x1) / 2, (y0 + y1) / 2
    qx = abs(x - cx) - ((x1 - x0) / 2 - radius)
    qy = abs(y - cy) - ((y1 - y0) / 2 - radius)
    outside = math.hypot(max(qx, 0), max(qy, 0))
    return outside + min(max(qx, qy), 0) - radius


def segment_distance(x, y, ax, ay, bx, by):
    dx, dy = bx - ax, by - ay
    t = ((x - ax) * dx + (y - ay) * dy) / (dx * dx + dy * dy)
    t = max(0.0, min(1.0, t))
    return math.hypot(x - ax - t * dx, y - ay - t * dy)


def arc_distance(x, y, cx, cy, radius, start, end):
    """Distance to a circular arc; angles in degrees, counter-clockwise, y axis up."""
    angle = math.degrees(math.atan2(cy - y, x - cx)) % 360
    if (angle - start) % 360 <= (end - start) % 360 or (end - start) % 360 == 0:
        return abs(math.hypot(x - cx, y - cy) - radius)
    ends = [(cx + radius * math.cos(math.radians(a)), cy - radius * math.sin(math.radians(a)))
            for a in (start, end)]
    return min(math.hypot(x - ex, y - ey) for ex, ey in ends)


def inside_star(x, y, cx, cy, radius, tip_angle):
    """A five-pointed star; tip_angle in degrees, y axis down."""
    r = math.hypot(x - cx, y - cy)
    if r > radius:
        return False
    a = (math.degrees(math.atan2(y - cy, x - cx)) - tip_angle) % 72
    a = math.radians(min(a, 72 - a))
    px, py = r * math.cos(a), r * math.sin(a)
    inner = radius * 0.382
    ix, iy = inner * math.cos(math.radians(36)), inner * math.sin(math.radians(36))
    # inside when on the same side of the tip-to-notch edge as the centre
    return (ix - radius) * py - iy * (px - radius) >= 0


def inside_polygon(x, y, points):
    inside = False
    j = len(points) - 1
    for i, (xi, yi) in enumerate(points):
        xj, yj = points[j]
        if (yi > y) != (yj > y) and x < (xj - xi) * (y - yi) / (yj - yi) + xi:
            inside = not inside
        j = i
    return inside


# ---- flags ------------------------------------------------------------------

WHITE = (1.0, 1.0, 1.0)


def union_flag(u, v):
    X, Y = u * 60, v * 30
    diag = math.hypot(60, 30)
    d1 = (X * 30 - Y * 60) / diag          # signed distance to the hoist-top diagonal
    d2 = (X * 30 + Y * 60 - 1800) / diag   # signed distance to the other diagonal
    if abs(X - 30) < 3 or abs(Y - 15) < 3:
        return hex_rgb("C8102E")
    if abs(X - 30) < 5 or abs(Y - 15) < 5:
        return WHITE
    # the red diagonals lie beside the centre line, turning like a pinwheel
    left, top = X < 30, Y < 15
    if left == top:
        red = 0 < d1 < 2 if left else -2 < d1 < 0
    else:
        red = 0 < d2 < 2 if not left else -2 < d2 < 0
    if red:
        return hex_rgb("C8102E")
    if abs(d1) < 3 or abs(d2) < 3:
        return WHITE
    return hex_rgb("012169")


def stripes(colours, along_u=False):
    def flag(u, v):
        t = u if along_u else v
        return hex_rgb(colours[min(int(t * len(colours)), len(colours) - 1)])
    return flag


def czech_flag(u, v):
    # the blue wedge reaches half the flag's length
    if u < min(v, 1 - v):
        return hex_rgb("11457E")
    return WHITE if v < 0.5 else hex_rgb("D7141A")


def chinese_flag(u, v):
    X, Y = u * 30, v * 20
    if inside_star(X, Y, 5, 5, 3, -90):
        return hex_rgb("FFDE00")
    for sx, sy in ((10, 2), (12, 4), (12, 7), (10, 9)):
        towards = math.degrees(math.atan2(5 - sy, 5 - sx))
        if inside_star(X, Y, sx, sy, 1.25, towards):
            return hex_rgb("FFDE00")
    return hex_rgb("EE1C25")


FLAGS = {
    "ENGLISH": union_flag,
    "GERMAN": stripes(["000000", "DD0000", "FFCE00"]),
    "RUSSIAN": stripes(["FFFFFF", "0039A6", "D52B1E"]),
    "FRENCH": stripes(["002395", "FFFFFF", "ED2939"], along_u=True),
    "CZECH": czech_flag,
    "CHINESE_S": chinese_flag,
}


def flag_scene(flag):
    x0, y0, x1, y1 = 0.5, 4.0, 23.5, 20.0  # 3:2 flag in the middle, clear margin above and below

    def scene(x, y):
        d = rounded_box_distance(x, y, x0, y0, x1, y1, 2.5)
        if d > 0:
            return None
        r, g, b = flag((x - x0) / (x1 - x0), (y - y0) / (y1 - y0))
        if d > -1:  # a soft dark rim keeps white stripes visible on white
            r, g, b = (c * 0.7 for c in (r, g, b))
        return (r, g, b, 1.0)
    return scene


# ---- header banner ----------------------------------------------------------

TEAL_DARK = hex_rgb("0E5F6E")
TEAL = hex_rgb("17A398")
TEAL_LIGHT = hex_rgb("7FDCCF")
GREY = hex_rgb("6B7278")


def cube(cx, cy, edge):
    """An isometric cube whose side faces show the layers of a printed part."""
    c30 = math.cos(math.radians(30))
    top = (cx, cy - edge)
    left = (cx - edge * c30, cy - edge / 2)
    right = (cx + edge * c30, cy - edge / 2)
    centre = (cx, cy)
    bottom = (cx, cy + edge)
    low_left = (cx - edge * c30, cy + edge / 2)
    low_right = (cx + edge * c30, cy + edge / 2)
    faces = [
        ([top, right, centre, left], TEAL_LIGHT, False),
        ([left, centre, bottom, low_left], TEAL, True),
        ([centre, right, low_right, bottom], TEAL_DARK, True),
    ]

    def scene(x, y):
        for points, colour, layered in faces:
            if inside_polygon(x, y, points):
                if layered:
                    # depth below the face's upper edge, counted in layers
                    depth = (y - cy + abs(x - cx) * math.tan(math.radians(30))) / edge
                    if (depth * 8) % 1 < 0.22:
                        colour = tuple(c * 0.82 for c in colour)
                return colour + (1.0,)
        return None
    return scene


def word_strokes(x0, baseline, height, text):
    """Centre lines of a geometric lower-case alphabet; returns (strokes, width, end x)."""
    w = 0.24  # stroke width in x-heights
    h = w / 2
    gap = 0.2
    glyphs = {
        "o": (1.0, [("arc", 0.5, 0.5, 0.5 - h, 0, 360)]),
        "e": (1.0, [("arc", 0.5, 0.5, 0.5 - h, 0, 315), ("seg", h, 0.5, 1 - h, 0.5)]),
        "v": (0.9, [("seg", h, h, 0.45, 1 - h), ("seg", 0.45, 1 - h, 0.9 - h, h)]),
        "l": (w, [("seg", h, -0.5 + h, h, 1 - h)]),
        "r": (0.68, [("seg", h, h, h, 1 - h), ("arc", h + 0.36, 0.36 + h, 0.36, 55, 180)]),
        "u": (0.86, [("seg", h, h, h, 0.57), ("arc", 0.43, 0.57, 0.43 - h, 180, 360),
                     ("seg", 0.86 - h, h, 0.86 - h, 1 - h)]),
    }
    r = (0.7 - h) / 2
    glyphs["m"] = (1.4, [("seg", h, h, h, 1 - h),
                         ("arc", h + r, r + h, r, 0, 180), ("seg", 0.7, r + h, 0.7, 1 - h),
                         ("arc", 0.7 + r, r + h, r, 0, 180), ("seg", 1.4 - h, r + h, 1.4 - h, 1 - h)])
    strokes = []
    x = 0.0
    top = baseline - height
    for ch in text:
        advance, parts = glyphs[ch]
        for p in parts:
            if p[0] == "seg":
                strokes.append(("seg", x0 + (x + p[1]) * height, top + p[2] * height,
                                x0 + (x + p[3]) * height, top + p[4] * height))
            else:
                strokes.append(("arc", x0 + (x + p[1]) * height, top + p[2] * height,
                                p[3] * height, p[4], p[5]))
        x += advance + gap
    return strokes, w * height, x0 + (x - gap) * height


# 5 x 7 capitals for the tag line, one string of five bits per row
PIXEL_FONT = {
    "3": ["11110", "00001", "00001", "01110", "00001", "00001", "11110"],
    "D": ["11110", "10001", "10001", "10001", "10001", "10001", "11110"],
    "P": ["11110", "10001", "10001", "11110", "10000", "10000", "10000"],
    "R": ["11110", "10001", "10001", "11110", "10100", "10010", "10001"],
    "I": ["01110", "00100", "00100", "00100", "00100", "00100", "01110"],
    "N": ["10001", "11001", "10101", "10011", "10001", "10001", "10001"],
    "T": ["11111", "00100", "00100", "00100", "00100", "00100", "00100"],
    "G": ["01111", "10000", "10000", "10011", "10001", "10001", "01111"],
    "S": ["01111", "10000", "10000", "01110", "00001", "00001", "11110"],
    "O": ["01110", "10001", "10001", "10001", "10001", "10001", "01110"],
    "F": ["11111", "10000", "10000", "11110", "10000", "10000", "10000"],
    "W": ["10001", "10001", "10001", "10101", "10101", "10101", "01010"],
    "A": ["01110", "10001", "10001", "11111", "10001", "10001", "10001"],
    "E": ["11111", "10000", "10000", "11110", "10000", "10000", "11111"],
    " ": ["00000"] * 7,
}


def pixel_text(x0, y0, text):
    pixels = set()
    for i, ch in enumerate(text):
        for row, bits in enumerate(PIXEL_FONT[ch]):
            for col, bit in enumerate(bits):
                if bit == "1":
                    pixels.add((x0 + i * 6 + col, y0 + row))
    return pixels


def banner_scene():
    icon = cube(31, 33, 19)
    strokes, width, right = word_strokes(57, 39, 17, "vorlume")
    tag = pixel_text(58, 46, "3D PRINTING SOFTWARE")
    half = width / 2

    def scene(x, y):
        c = icon(x, y)
        if c:
            return c
        if (int(x), int(y)) in tag:
            return GREY + (1.0,)
        for s in strokes:
            d = segment_distance(x, y, *s[1:]) if s[0] == "seg" else arc_distance(x, y, *s[1:])
            if d <= half:
                t = max(0.0, min(1.0, (x - 57) / (right - 57)))
                return tuple(a + (b - a) * t for a, b in zip(TEAL_DARK, TEAL)) + (1.0,)
        return None
    return scene


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_images.py OUTPUT_DIRECTORY")
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    for suffix, flag in FLAGS.items():
        write_png(os.path.join(out, f"LANGUAGE_{suffix}.png"), 24, 24, render(24, 24, flag_scene(flag)))
    write_png(os.path.join(out, "INSTALLER.png"), 190, 65, render(190, 65, banner_scene()))


if __name__ == "__main__":
    main()
