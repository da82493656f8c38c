#!/usr/bin/env python3
"""Paints the rolling ball's six skin textures, their thumbnails and the HUD's life icons into
assets/textures/rollingball/ (PNG).

Every picture is a procedural pattern (bands, grids, plates, grain, spikes, veins) computed per
pixel from this script alone, so the files are reproducible: run it again after changing a recipe
and commit the output. Skin textures wrap a sphere: u runs round it, v from pole to pole.
"""
import math
import os
import random
import struct
import zlib

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "textures", "rollingball")


def write_png(path, width, height, pixel):
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            r, g, b, a = pixel(x, y)
            rows += bytes((clamp(r), clamp(g), clamp(b), clamp(a)))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    png = b"\x89PNG\r\n\x1a\n"
    png += chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(bytes(rows), 9))
    png += chunk(b"IEND", b"")
    with open(path, "wb") as f:
        f.write(png)


def clamp(v):
    return max(0, min(255, int(round(v))))


def mix(a, b, t):
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(3))


def smooth(t):
    t = max(0.0, min(1.0, t))
    return t * t * (3 - 2 * t)


class Noise:
    """Value noise on a wrapping grid, summed over a few octaves."""

    def __init__(self, seed, cells=8):
        rnd = random.Random(seed)
        self.cells = cells
        self.grid = [[rnd.random() for _ in range(64)] for _ in range(64)]

    def value(self, u, v, cells):
        x, y = u * cells, v * cells
        x0, y0 = int(math.floor(x)), int(math.floor(y))
        fx, fy = smooth(x - x0), smooth(y - y0)

        def g(i, j):
            return self.grid[j % cells % 64][i % cells % 64]

        top = g(x0, y0) + (g(x0 + 1, y0) - g(x0, y0)) * fx
        bottom = g(x0, y0 + 1) + (g(x0 + 1, y0 + 1) - g(x0, y0 + 1)) * fx
        return top + (bottom - top) * fy

    def fbm(self, u, v, octaves=4):
        total, amp, cells = 0.0, 0.5, self.cells
        for _ in range(octaves):
            total += amp * self.value(u, v, cells)
            amp *= 0.5
            cells *= 2
        return total


NOISE = Noise(7)


def ancient(u, v):
    # Weathered bronze with engraved bands and a row of glyph notches.
    base = mix((150, 104, 52), (196, 150, 84), NOISE.fbm(u, v))
    band = min(abs(v - 0.35), abs(v - 0.65))
    if band < 0.018:
        base = mix(base, (84, 56, 28), 0.8)
    if abs(v - 0.5) < 0.08 and (u * 24) % 1.0 < 0.18:
        base = mix(base, (96, 64, 30), 0.75)
    patina = max(0.0, NOISE.fbm(u * 2 + 0.3, v * 2) - 0.55) * 2.4
    return mix(base, (80, 150, 126), min(1.0, patina))


def frame(u, v):
    # A light ball held in a dark frame of meridians and parallels.
    du = min((u * 12) % 1.0, 1 - (u * 12) % 1.0)
    dv = min((v * 8) % 1.0, 1 - (v * 8) % 1.0)
    inside = mix((238, 244, 250), (170, 214, 245), v)
    if du < 0.07 or dv < 0.09:
        return (34, 44, 70)
    return inside


def armour(u, v):
    # Steel plates with dark seams and rivets at their corners.
    pu, pv = (u * 8) % 1.0, (v * 6) % 1.0
    steel = mix((122, 132, 146), (186, 194, 206), NOISE.fbm(u * 3, v * 3) * 0.9)
    shade = 0.85 + 0.15 * math.sin(pu * math.pi)
    steel = tuple(c * shade for c in steel)
    if pu < 0.05 or pv < 0.06:
        return (52, 56, 64)
    for cu in (0.15, 0.85):
        for cv in (0.18, 0.82):
            if (pu - cu) ** 2 + ((pv - cv) * 0.75) ** 2 < 0.0045:
                return (226, 230, 236)
    return steel


def wooden(u, v):
    # Growth rings bent by the grain.
    n = NOISE.fbm(u * 2, v, 3)
    rings = math.sin((v * 14 + n * 3.5) * math.pi * 2) * 0.5 + 0.5
    grain = NOISE.fbm(u * 8, v * 40, 2)
    light, dark = (206, 150, 92), (138, 88, 46)
    return mix(dark, light, rings * 0.75 + grain * 0.25)


def spike(u, v):
    # Red with dark star points round it.
    base = mix((200, 40, 46), (236, 82, 70), NOISE.fbm(u, v))
    cu, cv = (u * 8) % 1.0 - 0.5, (v * 5) % 1.0 - 0.5
    r = math.hypot(cu, cv * 1.3)
    a = math.atan2(cv, cu)
    star = 0.18 + 0.1 * math.cos(a * 4)
    if r < star:
        return mix((40, 30, 34), (92, 80, 84), r / star)
    return base


def marble(u, v):
    # White stone with grey-green veins.
    n = NOISE.fbm(u * 2, v * 2, 5)
    vein = abs(math.sin((u * 3 + v * 5 + n * 4) * math.pi))
    t = smooth(1 - vein * 6)
    return mix((246, 244, 238), (96, 120, 112), t * 0.85)


SKINS = [("AncientBall", ancient), ("FrameBall", frame), ("ArmourBall", armour), ("WoodenBall", wooden),
         ("SpikeBall", spike), ("MarbleBall", marble)]


def texture(fn, w=256, h=128):
    return lambda x, y: fn((x + 0.5) / w, (y + 0.5) / h) + (255,)


def thumbnail(fn, size=128):
    """The skin on a lit ball, as the skin page shows it."""
    light = (-0.45, 0.55, 0.7)
    ln = math.sqrt(sum(c * c for c in light))
    light = tuple(c / ln for c in light)

    def pixel(x, y):
        nx = (x + 0.5) / size * 2 - 1
        ny = 1 - (y + 0.5) / size * 2
        r2 = nx * nx + ny * ny
        if r2 > 1:
            return (0, 0, 0, 0)
        nz = math.sqrt(1 - r2)
        u = (math.atan2(nx, nz) / (2 * math.pi) + 0.5) % 1.0
        v = math.acos(max(-1.0, min(1.0, ny))) / math.pi
        c = fn(u, v)
        d = max(0.0, nx * light[0] + ny * light[1] + nz * light[2])
        shade = 0.35 + 0.75 * d
        shine = max(0.0, d) ** 24 * 120
        alpha = 255 * min(1.0, (1 - math.sqrt(r2)) * size / 2 + 0.5)
        return tuple(ch * shade + shine for ch in c) + (alpha,)

    return pixel


def life_icon(size=64):
    return thumbnail(lambda u, v: (255, 196, 61), size)


def cross_icon(size=64):
    def pixel(x, y):
        nx = (x + 0.5) / size * 2 - 1
        ny = (y + 0.5) / size * 2 - 1
        r2 = nx * nx + ny * ny
        if r2 > 1:
            return (0, 0, 0, 0)
        d = min(abs(nx - ny), abs(nx + ny)) / math.sqrt(2)
        if d < 0.14 and r2 < 0.72:
            return (235, 64, 64, 255)
        return (70, 74, 92, 200)

    return pixel


def main():
    os.makedirs(ROOT, exist_ok=True)
    for name, fn in SKINS:
        write_png(os.path.join(ROOT, name + ".png"), 256, 128, texture(fn))
        write_png(os.path.join(ROOT, name + "Thumb.png"), 128, 128, thumbnail(fn))
    write_png(os.path.join(ROOT, "Life.png"), 64, 64, life_icon())
    write_png(os.path.join(ROOT, "LifeLost.png"), 64, 64, cross_icon())


if __name__ == "__main__":
    main()
