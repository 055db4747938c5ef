#!/usr/bin/env python3
# Writes forbidden.png (run in this folder); the PNG is committed, so the build does not need Python.
# Draws the 20x20 sign of a refused drop: a red ring with a bar from top left to bottom right over
# a white disc, RGBA with a transparent corner.
import math, struct, zlib
N = 20
cx = cy = 9.5
rows = []
for y in range(N):
    row = bytearray([0])
    for x in range(N):
        dx, dy = x - cx, y - cy
        r = math.hypot(dx, dy)
        ring = 7.0 <= r <= 9.5
        bar = r < 7.5 and abs(dx - dy) / math.sqrt(2) <= 1.6
        if ring or bar:
            row += bytes([220, 0, 0, 255])
        elif r < 7.0:
            row += bytes([255, 255, 255, 230])
        else:
            row += bytes([0, 0, 0, 0])
    rows.append(bytes(row))
raw = b''.join(rows)
def chunk(t, d):
    return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', N, N, 8, 6, 0, 0, 0)) + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
open('forbidden.png', 'wb').write(png)
