#!/usr/bin/env python3
"""Writes assets/meshes/Coin.obj: a coin turned on a lathe, with a raised rim, a bevelled edge and
a sunken face on both sides. It spans the built-in cylinder's box (radius 0.5, y from -1 to 1), so
the prefabs that scale a cylinder into a coin keep their scale. Run it after changing the profile
and commit the output.
"""
import math
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "assets", "meshes", "Coin.obj")
SEGMENTS = 28
# The top half of the profile, (radius, height), from the centre of the face out to the edge;
# the bottom half mirrors it. Each step is its own band, so the rim's edges stay sharp.
TOP = [(0.0, 0.55), (0.37, 0.55), (0.41, 1.0), (0.47, 1.0), (0.5, 0.65)]


def main():
    profile = TOP + [(r, -y) for r, y in reversed(TOP)]
    vertices, normals, uvs, faces = [], [], [], []
    for k in range(len(profile) - 1):
        (r0, y0), (r1, y1) = profile[k], profile[k + 1]
        if r0 == r1 and y0 == y1:
            continue
        # The band's outward normal in the profile plane: along (dy, -dr) turned outwards.
        dr, dy = r1 - r0, y1 - y0
        length = math.hypot(dr, dy)
        nr, ny = -dy / length, dr / length
        if nr * (r0 + r1) + ny * (y0 + y1) < 0:  # points inwards: turn it round
            nr, ny = -nr, -ny
        base = len(vertices)
        for s in range(SEGMENTS + 1):
            a = 2 * math.pi * s / SEGMENTS
            c, sn = math.cos(a), math.sin(a)
            for r, y in ((r0, y0), (r1, y1)):
                vertices.append((r * c, y, r * sn))
                normals.append((nr * c, ny, nr * sn))
                # Faces show the texture across them; the edge wraps it round.
                uvs.append((0.5 + r * c, 0.5 + r * sn) if abs(ny) > 0.5 else (s / SEGMENTS, 0.5 + y * 0.5))
        for s in range(SEGMENTS):
            a0, a1 = base + 2 * s, base + 2 * s + 1
            b0, b1 = a0 + 2, a1 + 2
            for tri in ((a0, b0, a1), (a1, b0, b1)):
                # Counter-clockwise seen from outside, as the file format's fronts are.
                p = [vertices[i] for i in tri]
                u = [p[1][j] - p[0][j] for j in range(3)]
                v = [p[2][j] - p[0][j] for j in range(3)]
                cross = (u[1] * v[2] - u[2] * v[1], u[2] * v[0] - u[0] * v[2], u[0] * v[1] - u[1] * v[0])
                n = normals[tri[0]]
                if sum(cross[j] * n[j] for j in range(3)) < 0:
                    tri = (tri[0], tri[2], tri[1])
                if len({vertices[i] for i in tri}) == 3:
                    faces.append(tri)
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "w", encoding="ascii") as f:
        f.write("# A coin; made by scripts/make-coin-mesh.py\n")
        for x, y, z in vertices:
            f.write(f"v {x:.4f} {y:.4f} {z:.4f}\n")
        for x, y, z in normals:
            f.write(f"vn {x:.4f} {y:.4f} {z:.4f}\n")
        for u, v in uvs:
            f.write(f"vt {u:.4f} {v:.4f}\n")
        for a, b, c in faces:
            f.write(f"f {a + 1}/{a + 1}/{a + 1} {b + 1}/{b + 1}/{b + 1} {c + 1}/{c + 1}/{c + 1}\n")
    print(f"{OUT}: {len(vertices)} vertices, {len(faces)} triangles")


if __name__ == "__main__":
    main()
