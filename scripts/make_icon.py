#!/usr/bin/env python3
"""Draws the Ai's own icon (a green ring with a dot on a dark rounded square) and writes it as
image/VantrelAiIcon.ico with 32x32 and 16x16 entries (32-bit colour with alpha, no compression).
Run from the repository root; the icon it makes is committed."""
import math
import struct


def pixel(size, x, y):
    """BGRA of one pixel; coordinates sampled at the pixel's centre."""
    c = (size - 1) / 2.0
    dx, dy = x - c, y - c
    r = math.hypot(dx, dy) / (size / 2.0)
    corner = size * 0.2
    # Rounded square: outside the rounded corners is transparent.
    qx = max(abs(dx) - (size / 2.0 - corner), 0)
    qy = max(abs(dy) - (size / 2.0 - corner), 0)
    if math.hypot(qx, qy) > corner:
        return (0, 0, 0, 0)
    if 0.55 <= r <= 0.8:
        return (40, 220, 60, 255)       # ring
    if r <= 0.22:
        return (90, 255, 120, 255)      # dot
    return (24, 40, 16, 255)            # background


def dib(size):
    header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 32, 0, 0, 0, 0, 0, 0)
    rows = []
    for y in range(size - 1, -1, -1):   # bottom-up
        rows.append(b"".join(struct.pack("BBBB", *pixel(size, x, y)) for x in range(size)))
    mask_row = ((size + 31) // 32) * 4
    mask = b"\0" * (mask_row * size)    # alpha decides; the AND mask lets everything through
    return header + b"".join(rows) + mask


def main():
    sizes = [32, 16]
    images = [dib(s) for s in sizes]
    out = struct.pack("<HHH", 0, 1, len(sizes))
    offset = 6 + 16 * len(sizes)
    for s, data in zip(sizes, images):
        out += struct.pack("<BBBBHHII", s, s, 0, 0, 1, 32, len(data), offset)
        offset += len(data)
    out += b"".join(images)
    with open("image/VantrelAiIcon.ico", "wb") as f:
        f.write(out)


if __name__ == "__main__":
    main()
