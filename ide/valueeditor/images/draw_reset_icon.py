#!/usr/bin/env python3
# Writes reset.png (run in this folder); the PNG is committed, so the build does not need Python.
# Draws a 16x16 reset icon: a circular arrow (three quarters of a ring with an arrow head), RGBA.
import math, struct, zlib
N = 16
px = [[(0, 0, 0, 0)] * N for _ in range(N)]
col = (32, 96, 176)
cx = cy = 7.5
for y in range(N):
    for x in range(N):
        # supersample 4x4
        cover = 0
        for sy in range(4):
            for sx in range(4):
                fx = x + (sx + 0.5) / 4; fy = y + (sy + 0.5) / 4
                dx, dy = fx - 8, fy - 8.5
                r = math.hypot(dx, dy)
                a = math.degrees(math.atan2(-dy, dx)) % 360
                ring = 3.6 <= r <= 5.8 and not (40 < a < 110)
                # arrow head at the ring's end near angle 110 deg (top left), pointing right
                hx, hy = fx - 6.0, fy - 2.3
                head = hx >= -0.2 and abs(hy) <= 3.2 - hx * 1.05 and hx <= 3.2
                if ring or head:
                    cover += 1
        if cover:
            px[y][x] = col + (int(255 * cover / 16),)
raw = b''.join(b'\0' + b''.join(struct.pack('4B', *p) for p in row) for row in px)
def chunk(t, d):
    return struct.pack('>I', len(d)) + t + d + struct.pack('>I', zlib.crc32(t + d) & 0xffffffff)
png = b'\x89PNG\r\n\x1a\n' + chunk(b'IHDR', struct.pack('>IIBBBBB', N, N, 8, 6, 0, 0, 0)) + chunk(b'IDAT', zlib.compress(raw, 9)) + chunk(b'IEND', b'')
open('reset.png', 'wb').write(png)
