#!/usr/bin/env python3
"""Draws the level backgrounds (sharp and blurred) and the tutorial key caps as small PNG files.

Standard library only. Run from anywhere: python3 tools/make-backgrounds.py
"""
import math
import struct
import zlib
from pathlib import Path

ASSETS = Path(__file__).resolve().parent.parent / "assets"
BACKGROUND_SIZE = (256, 144)
CAP_SIZE = 64


def write_png(path, width, height, pixels):
    """pixels: rows of (r, g, b, a) tuples, 0-255."""
    raw = b"".join(b"\x00" + bytes(c for px in row for c in px) for row in pixels)

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0)
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
                     + chunk(b"IEND", b""))


def mix(a, b, t):
    t = min(max(t, 0.0), 1.0)
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def to_bytes(colour):
    return tuple(int(round(min(max(c, 0.0), 255.0))) for c in colour)


def meadow(x, y, w, h):
    sky = mix((120, 180, 235), (215, 235, 245), y / (h * 0.6))
    far = h * 0.58 + 8 * math.sin(x / w * math.pi * 2.0)
    near = h * 0.72 + 10 * math.sin(x / w * math.pi * 3.0 + 1.3)
    if y > near:
        return mix((110, 175, 85), (70, 130, 55), (y - near) / (h - near))
    if y > far:
        return mix((150, 195, 120), (120, 170, 100), (y - far) / (near - far + 1))
    sun = math.hypot(x - w * 0.78, y - h * 0.22)
    return mix((255, 250, 220), sky, sun / 22.0)


def dusk_lake(x, y, w, h):
    horizon = h * 0.55
    if y < horizon:
        return mix((70, 50, 110), (245, 150, 90), y / horizon)
    depth = (y - horizon) / (h - horizon)
    mirrored = mix((70, 50, 110), (245, 150, 90), 1.0 - depth)
    ripple = 0.08 * math.sin(y * 0.9 + x * 0.05)
    return mix(mirrored, (30, 35, 70), 0.45 + 0.4 * depth + ripple)


def render(shade, w, h):
    return [[shade(x, y, w, h) for x in range(w)] for y in range(h)]


def blur(image, radius, passes=3):
    """Repeated box blur, separable, with clamped edges."""
    h, w = len(image), len(image[0])
    for _ in range(passes):
        image = [[tuple(sum(row[min(max(x + d, 0), w - 1)][c] for d in range(-radius, radius + 1))
                        / (2 * radius + 1) for c in range(3)) for x in range(w)] for row in image]
        image = [[tuple(sum(image[min(max(y + d, 0), h - 1)][x][c] for d in range(-radius, radius + 1))
                        / (2 * radius + 1) for c in range(3)) for x in range(w)] for y in range(h)]
    return image


def save_rgb(path, image):
    write_png(path, len(image[0]), len(image), [[to_bytes(px) + (255,) for px in row] for row in image])


# 5 x 7 glyphs, '#' is ink.
GLYPHS = {
    "W": ["#...#", "#...#", "#...#", "#.#.#", "#.#.#", "##.##", "#...#"],
    "A": [".###.", "#...#", "#...#", "#####", "#...#", "#...#", "#...#"],
    "S": [".####", "#....", "#....", ".###.", "....#", "....#", "####."],
    "D": ["####.", "#...#", "#...#", "#...#", "#...#", "#...#", "####."],
    "Q": [".###.", "#...#", "#...#", "#...#", "#.#.#", "#..#.", ".##.#"],
    "E": ["#####", "#....", "#....", "####.", "#....", "#....", "#####"],
    # an open box under the line: the space bar
    "Space": [".......", ".......", ".......", ".......", "#.....#", "#.....#", "#######"],
    # two footprints: the step counter
    "Steps": ["....##.", "...####", "...####", ".##.##.", "####...", "####...", ".##...."],
}


def key_cap(glyph):
    size = CAP_SIZE
    rows = [[(0, 0, 0, 0)] * size for _ in range(size)]
    margin, corner = 3, 9
    for y in range(size):
        for x in range(size):
            dx = max(margin + corner - x, x - (size - 1 - margin - corner), 0)
            dy = max(margin + corner - y, y - (size - 1 - margin - corner), 0)
            edge = math.hypot(dx, dy)
            if edge > corner:
                continue
            face = mix((250, 250, 250), (200, 204, 212), y / size)
            colour = (90, 95, 110) if edge > corner - 2.5 else face
            rows[y][x] = to_bytes(colour) + (255,)
    scale = 5 if len(glyph[0]) == 5 else 4
    gw, gh = len(glyph[0]) * scale, len(glyph) * scale
    ox, oy = (size - gw) // 2, (size - gh) // 2
    for gy, line in enumerate(glyph):
        for gx, ink in enumerate(line):
            if ink != "#":
                continue
            for y in range(oy + gy * scale, oy + (gy + 1) * scale):
                for x in range(ox + gx * scale, ox + (gx + 1) * scale):
                    rows[y][x] = (40, 44, 56, 255)
    return rows


def main():
    w, h = BACKGROUND_SIZE
    for name, shade in (("Meadow", meadow), ("Dusk_Lake", dusk_lake)):
        sharp = render(shade, w, h)
        save_rgb(ASSETS / "Sprites" / "Background" / f"{name}.png", sharp)
        save_rgb(ASSETS / "Sprites" / "Background" / f"{name}_blur.png", blur(sharp, 4))
    for name, glyph in GLYPHS.items():
        write_png(ASSETS / "TutorialImages" / f"Button_{name}.png", CAP_SIZE, CAP_SIZE, key_cap(glyph))


if __name__ == "__main__":
    main()
