#!/usr/bin/env python3
"""Writes the program icon (16, 32 and 48 pixels, 32-bit with alpha) to the
file named on the command line: a rounded blue tile with a white printed
layer stack."""
import struct
import sys


def pixel(x, y, size):
    """BGRA of one pixel, sampled 4 x 4 for smooth edges."""
    total = [0.0, 0.0, 0.0]
    covered = 0
    for sy in range(4):
        for sx in range(4):
            u = (x + (sx + 0.5) / 4) / size
            v = (y + (sy + 0.5) / 4) / size
            colour = sample(u, v)
            if colour:
                covered += 1
                for i in range(3):
                    total[i] += colour[i]
    if not covered:
        return [0, 0, 0, 0]
    # Straight (not premultiplied) alpha, as icons store it.
    return [int(round(c / covered)) for c in total] + [int(round(255 * covered / 16))]


def sample(u, v):
    radius = 0.2
    cx = min(max(u, radius), 1 - radius)
    cy = min(max(v, radius), 1 - radius)
    if (u - cx) ** 2 + (v - cy) ** 2 > radius ** 2:
        return None
    # Three layers of a print, narrowing towards the top.
    for top, half in ((0.62, 0.30), (0.45, 0.23), (0.28, 0.16)):
        if top <= v < top + 0.12 and abs(u - 0.5) <= half:
            return (255, 255, 255)
    shade = int(200 - 60 * v)
    return (shade, int(shade * 0.55), 30)


def image(size):
    rows = []
    for y in reversed(range(size)):  # bottom-up rows
        row = b"".join(struct.pack("BBBB", *pixel(x, y, size)) for x in range(size))
        rows.append(row)
    xor = b"".join(rows)
    mask_row = ((size + 31) // 32) * 4
    mask = b"\0" * (mask_row * size)
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, len(xor) + len(mask), 0, 0, 0, 0)
    return header + xor + mask


def main():
    sizes = (16, 32, 48)
    images = [image(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for s, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", s, s, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    with open(sys.argv[1], "wb") as f:
        f.write(out + b"".join(images))


if __name__ == "__main__":
    main()
