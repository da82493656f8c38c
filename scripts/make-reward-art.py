#!/usr/bin/env python3
"""Writes the vector art of the merge-mode skins, the skin shop's slots and the age-rating badges
into assets/art/rewards/ (SVG) and rasterises it with rsvg-convert into assets/textures/.

Each of the nine skins is one repeating pattern: the same pattern wraps the 3D ball (a 256 x 128
texture, u round the ball, v pole to pole) and fills the shop's round thumbnail. Run it again after
changing a recipe and commit both the SVGs and the PNGs.
"""
import os
import subprocess

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets")
ART = os.path.join(ROOT, "art", "rewards")
TEX = os.path.join(ROOT, "textures")

# name, background, pattern body drawn in a 64 x 64 tile
SKINS = [
    ("Candy", "#FFFFFF", "".join(f'<path d="M{c} 0 L{c + 16} 0 L{c + 80} 64 L{c + 64} 64 Z" fill="#E63946"/>'
                                 for c in (-64, -32, 0, 32))),
    ("Dots", "#1D3557", '<circle cx="16" cy="16" r="9" fill="#F1FAEE"/><circle cx="48" cy="48" r="9" fill="#F1FAEE"/>'),
    ("Checker", "#FFD23F", '<rect width="32" height="32" fill="#222222"/><rect x="32" y="32" width="32" height="32" fill="#222222"/>'),
    ("Zebra", "#FAFAFA", '<path d="M0 10 Q16 2 32 10 T64 10 L64 22 Q48 30 32 22 T0 22 Z M0 42 Q16 34 32 42 T64 42 L64 54 Q48 62 32 54 T0 54 Z" fill="#1B1B1B"/>'),
    ("Lava", "#D62828", '<circle cx="14" cy="18" r="12" fill="#F77F00"/><circle cx="46" cy="44" r="14" fill="#FCBF49"/><circle cx="50" cy="10" r="6" fill="#F77F00"/>'),
    ("Mint", "#2A9D8F", '<rect y="0" width="64" height="11" fill="#A8E6CF"/><rect y="32" width="64" height="11" fill="#DCEDC1"/>'),
    ("Galaxy", "#2E1A47", '<circle cx="10" cy="12" r="2.5" fill="#FFFFFF"/><circle cx="40" cy="8" r="1.6" fill="#FFFFFF"/><circle cx="28" cy="36" r="3" fill="#F9C80E"/><circle cx="54" cy="50" r="2" fill="#FFFFFF"/><circle cx="12" cy="54" r="1.6" fill="#B8F2E6"/><path d="M0 40 Q32 20 64 40" stroke="#7B2CBF" stroke-width="8" fill="none" opacity="0.7"/>'),
    ("Melon", "#2D6A4F", '<rect x="0" width="12" height="64" fill="#95D5B2"/><rect x="32" width="12" height="64" fill="#95D5B2"/>'),
    ("Gold", "#E9B824", '<path d="M0 0 L64 0 L0 64 Z" fill="#F5D061"/><path d="M32 20 L35 29 L44 32 L35 35 L32 44 L29 35 L20 32 L29 29 Z" fill="#FFFFFF"/>'),
]


def pattern(i, bg, body, scale=1.0):
    return (f'<pattern id="p{i}" width="{64 * scale}" height="{64 * scale}" patternUnits="userSpaceOnUse">'
            f'<g transform="scale({scale})"><rect width="64" height="64" fill="{bg}"/>{body}</g></pattern>')


def write(path, text):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w", encoding="utf-8") as f:
        f.write(text)


def raster(svg, png, width, height):
    os.makedirs(os.path.dirname(png), exist_ok=True)
    subprocess.run(["rsvg-convert", "-w", str(width), "-h", str(height), "-o", png, svg], check=True)


def skins():
    for i, (name, bg, body) in enumerate(SKINS):
        texture = (f'<svg xmlns="http://www.w3.org/2000/svg" width="256" height="128">'
                   f'<defs>{pattern(i, bg, body)}</defs><rect width="256" height="128" fill="url(#p{i})"/></svg>')
        thumb = (f'<svg xmlns="http://www.w3.org/2000/svg" width="160" height="160"><defs>{pattern(i, bg, body, 0.75)}'
                 '<radialGradient id="shine" cx="0.35" cy="0.3" r="0.75">'
                 '<stop offset="0" stop-color="#FFFFFF" stop-opacity="0.55"/>'
                 '<stop offset="0.45" stop-color="#FFFFFF" stop-opacity="0"/>'
                 '<stop offset="1" stop-color="#000000" stop-opacity="0.35"/></radialGradient></defs>'
                 f'<circle cx="80" cy="80" r="74" fill="url(#p{i})"/><circle cx="80" cy="80" r="74" fill="url(#shine)"/>'
                 '<circle cx="80" cy="80" r="74" fill="none" stroke="#000000" stroke-opacity="0.25" stroke-width="3"/></svg>')
        for kind, text, size in (("", texture, (256, 128)), ("Thumb", thumb, (160, 160))):
            svg = os.path.join(ART, f"Skin{i}{kind}.svg")
            write(svg, text)
            raster(svg, os.path.join(TEX, "skins", f"Skin{i}{kind}.png"), *size)
        write(os.path.join(ROOT, "materials", "skins", f"Skin{i}.json"),
              f'{{ "texture": "skins/Skin{i}" }}\n')


def slots():
    for name, stroke, width in (("SkinSlot", "#3B4C7A", 4), ("SkinSlotSelected", "#FFD23F", 10)):
        svg = os.path.join(ART, f"{name}.svg")
        write(svg, '<svg xmlns="http://www.w3.org/2000/svg" width="150" height="170">'
                   f'<rect x="{width / 2}" y="{width / 2}" width="{150 - width}" height="{170 - width}" rx="22" '
                   f'fill="#2B3A67" stroke="{stroke}" stroke-width="{width}"/></svg>')
        raster(svg, os.path.join(TEX, "ui", f"{name}.png"), 150, 170)


# The age-rating badge the host's rating picks: a rounded square in the rating's colour, captioned
# in Chinese (the channel badge) and in English (the age screen's picture in English).
AGES = [(8, "#3FA34D"), (12, "#2D7DD2"), (16, "#F28C28"), (18, "#D7263D")]


def ages():
    for (age, colour), (suffix, caption, size) in ((a, c) for a in AGES for c in (("", "适龄提示", 26), ("_en", "AGE RATING", 17))):
        svg = os.path.join(ART, f"Age{age}{suffix}.svg")
        write(svg, '<svg xmlns="http://www.w3.org/2000/svg" width="120" height="150">'
                   f'<rect x="4" y="4" width="112" height="142" rx="16" fill="#FFFFFF" stroke="{colour}" stroke-width="8"/>'
                   f'<rect x="4" y="104" width="112" height="42" rx="0" fill="{colour}"/>'
                   f'<text x="60" y="86" font-family="Noto Sans CJK SC" font-weight="bold" font-size="64" '
                   f'text-anchor="middle" fill="{colour}">{age}+</text>'
                   f'<text x="60" y="135" font-family="Noto Sans CJK SC" font-weight="bold" font-size="{size}" '
                   f'text-anchor="middle" fill="#FFFFFF">{caption}</text></svg>')
        raster(svg, os.path.join(TEX, "My", "Textrues", f"{age}{suffix}.png"), 120, 150)


STAR = "M50 6 L62 38 L96 38 L69 59 L79 92 L50 72 L21 92 L31 59 L4 38 L38 38 Z"


def rating():
    """The rate-us stars (empty and lit) and the hint hand pointing at them."""
    for name, fill, stroke in (("StarEmpty", "#3B4C7A", "#8FA3D9"), ("StarLit", "#FFD23F", "#E0A100")):
        svg = os.path.join(ART, f"{name}.svg")
        write(svg, '<svg xmlns="http://www.w3.org/2000/svg" width="100" height="100">'
                   f'<path d="{STAR}" fill="{fill}" stroke="{stroke}" stroke-width="5" stroke-linejoin="round"/></svg>')
        raster(svg, os.path.join(TEX, "rewards", f"{name}.png"), 100, 100)
    svg = os.path.join(ART, "Hand.svg")
    write(svg, '<svg xmlns="http://www.w3.org/2000/svg" width="80" height="80">'
               '<path d="M30 8 Q38 4 40 12 L42 36 L58 34 Q70 34 70 46 L66 64 Q62 74 50 74 L34 74 Q24 74 20 64 '
               'L12 46 Q10 38 18 38 L26 46 L24 14 Q24 9 30 8 Z" fill="#FFFFFF" stroke="#2B3A67" stroke-width="4" '
               'stroke-linejoin="round"/></svg>')
    raster(svg, os.path.join(TEX, "rewards", "Hand.png"), 80, 80)


if __name__ == "__main__":
    skins()
    slots()
    ages()
    rating()
