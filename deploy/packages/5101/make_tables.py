#!/usr/bin/env python3
"""Writes lib/slicing-tables.bin: lookup tables the slicer loads at start.

Layout, little-endian: "VLTB", version (u16), entry count N (u16), then N
float32 sines over a full turn and N u16 layer-height steps in micrometres.
"""

import math
import struct
import sys

N = 512


def main(path):
    sines = [math.sin(2 * math.pi * i / N) for i in range(N)]
    steps = [50 + (i * 350) // (N - 1) for i in range(N)]
    with open(path, "wb") as f:
        f.write(b"VLTB" + struct.pack("<HH", 1, N))
        f.write(struct.pack("<%df" % N, *sines))
        f.write(struct.pack("<%dH" % N, *steps))


if __name__ == "__main__":
    main(sys.argv[1])
