#!/usr/bin/env python3
"""Rasterises the vector art in assets/art/ into PNGs under assets/textures/ with librsvg's
rsvg-convert, as listed in assets/art/sprites.json, and writes NAME.sprite.json beside each
picture that has a nine-slice border. Commit the output with the SVG that changed.

    scripts/make-art.py            # every picture
    scripts/make-art.py ui/Coin    # only these
"""
import json
import os
import shutil
import subprocess
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), ".."))
ART = os.path.join(ROOT, "assets", "art")
TEXTURES = os.path.join(ROOT, "assets", "textures")


def main():
    tool = shutil.which("rsvg-convert")
    if not tool:
        sys.exit("rsvg-convert not found: install librsvg2-bin (scripts/setup.sh does)")
    with open(os.path.join(ART, "sprites.json"), encoding="utf-8") as f:
        entries = json.load(f)["sprites"]
    wanted = set(sys.argv[1:])
    unknown = wanted - {e["name"] for e in entries}
    if unknown:
        sys.exit("not in assets/art/sprites.json: " + ", ".join(sorted(unknown)))
    for e in entries:
        if wanted and e["name"] not in wanted:
            continue
        width, height = e["size"]
        out = os.path.join(TEXTURES, e["name"] + ".png")
        os.makedirs(os.path.dirname(out), exist_ok=True)
        subprocess.run([tool, "--width", str(width), "--height", str(height), "--format", "png",
                        "--output", out, os.path.join(ART, e["svg"])], check=True)
        meta = os.path.join(TEXTURES, e["name"] + ".sprite.json")
        if "border" in e:
            with open(meta, "w", encoding="utf-8") as f:
                json.dump({"border": e["border"]}, f)
                f.write("\n")
        elif os.path.exists(meta):
            os.remove(meta)
        print(e["name"], f"{width}x{height}")


if __name__ == "__main__":
    main()
