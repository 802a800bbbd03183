"""Draws a scene or prefab file from above into a PNG, to check layouts without the game:
every drawn shape as its footprint in its own colour, trigger volumes outlined in magenta,
each Route as a white line through its waypoints (reverse legs in blue).

    python3 tools/scenes/plot_topdown.py assets/prefabs/level_parking_03.json /tmp/l3.png [metres-across]
"""
import json
import math
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
PREFABS = os.path.join(HERE, "..", "..", "assets", "prefabs")


def load(path):
    with open(path) as f:
        return json.load(f)


def compose(parent, local):
    px, pz, pyaw, py = parent
    x, y, z, yaw = local
    a = math.radians(pyaw)
    # yaw about +y: x' = x cos + z sin, z' = -x sin + z cos
    wx = px + x * math.cos(a) + z * math.sin(a)
    wz = pz - x * math.sin(a) + z * math.cos(a)
    return (wx, wz, pyaw + yaw, py + y)


def walk(node, frame, out, depth=0):
    if "prefab" in node and depth < 8:
        path = os.path.join(PREFABS, node["prefab"] + ".json")
        if os.path.exists(path):
            base = load(path)
            merged = dict(base)
            for k in ("position", "rotation", "scale", "active", "name"):
                if k in node:
                    merged[k] = node[k]
            comps = list(base.get("components", []))
            for c in node.get("components", []):
                comps = [b for b in comps if b["type"] != c["type"]] + [c]
            merged["components"] = comps
            merged["children"] = base.get("children", []) + node.get("children", [])
            merged.pop("prefab", None)
            walk(merged, frame, out, depth + 1)
            return
        out.append(("missing", frame_of(node, frame), (0.3, 0.3), (1.0, 0.5, 0.0), node["prefab"]))
        return
    f = frame_of(node, frame)
    scale = node.get("scale", [1, 1, 1])
    for c in node.get("components", []):
        t = c["type"]
        if t == "MeshRenderer":
            out.append((c.get("mesh", "box"), f, (scale[0], scale[2]), tuple(c.get("color", [0.8] * 3)[:3]), ""))
        elif t == "BoxCollider" and c.get("isTrigger"):
            out.append(("trigger", f, (c["size"][0], c["size"][2]), (1, 0, 1), ""))
        elif t == "Route":
            out.append(("route", f, (0, 0), (1, 1, 1), node))
    for child in node.get("children", []):
        walk(child, f, out, depth)


def frame_of(node, parent):
    p = node.get("position", [0, 0, 0])
    r = node.get("rotation", [0, 0, 0])
    return compose(parent, (p[0], p[1], p[2], r[1]))


class Canvas:
    def __init__(self, size, centre, metres):
        self.n = size
        self.cx, self.cz = centre
        self.k = size / metres
        self.px = bytearray([40, 40, 40] * size * size)

    def to_px(self, x, z):
        return ((x - self.cx) * self.k + self.n / 2, (z - self.cz) * self.k + self.n / 2)

    def dot(self, i, j, colour):
        if 0 <= i < self.n and 0 <= j < self.n:
            o = (j * self.n + i) * 3
            self.px[o:o + 3] = bytes(int(max(0, min(1, c)) * 255) for c in colour)

    def rect(self, f, w, d, colour, outline=False):
        x0, z0, yaw, _ = f
        a = math.radians(yaw)
        ca, sa = math.cos(a), math.sin(a)
        corners = [(x0 + u * ca + v * sa, z0 - u * sa + v * ca) for u, v in
                   ((-w / 2, -d / 2), (w / 2, -d / 2), (w / 2, d / 2), (-w / 2, d / 2))]
        pts = [self.to_px(*c) for c in corners]
        if outline:
            for a_, b_ in zip(pts, pts[1:] + pts[:1]):
                self.line(a_, b_, colour)
            return
        xs = [p[0] for p in pts]
        zs = [p[1] for p in pts]
        for j in range(max(0, int(min(zs))), min(self.n, int(max(zs)) + 1)):
            for i in range(max(0, int(min(xs))), min(self.n, int(max(xs)) + 1)):
                if inside((i + 0.5, j + 0.5), pts):
                    self.dot(i, j, colour)

    def circle(self, f, diameter, colour):
        cx, cz = self.to_px(f[0], f[1])
        rr = max(1.0, diameter * self.k / 2)
        for j in range(int(cz - rr), int(cz + rr) + 1):
            for i in range(int(cx - rr), int(cx + rr) + 1):
                if (i - cx) ** 2 + (j - cz) ** 2 <= rr * rr:
                    self.dot(i, j, colour)

    def line(self, a, b, colour):
        steps = int(max(abs(b[0] - a[0]), abs(b[1] - a[1]))) + 1
        for s in range(steps + 1):
            t = s / steps
            self.dot(int(a[0] + (b[0] - a[0]) * t), int(a[1] + (b[1] - a[1]) * t), colour)

    def png(self, path):
        raw = b"".join(b"\x00" + bytes(self.px[j * self.n * 3:(j + 1) * self.n * 3]) for j in range(self.n))

        def chunk(kind, data):
            return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xffffffff)
        with open(path, "wb") as f:
            f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", self.n, self.n, 8, 2, 0, 0, 0)) +
                    chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def inside(p, poly):
    x, y = p
    hit = False
    for (x1, y1), (x2, y2) in zip(poly, poly[1:] + poly[:1]):
        if (y1 > y) != (y2 > y) and x < (x2 - x1) * (y - y1) / (y2 - y1) + x1:
            hit = not hit
    return hit


def main():
    src, dst = sys.argv[1], sys.argv[2]
    metres = float(sys.argv[3]) if len(sys.argv) > 3 else 60.0
    data = load(src)
    roots = data["objects"] if "objects" in data else [dict(data, position=[0, 0, 0])]
    items = []
    for root in roots:
        walk(root, (0.0, 0.0, 0.0, 0.0), items)
    xs = [i[1][0] for i in items if i[0] not in ("route",)]
    zs = [i[1][1] for i in items if i[0] not in ("route",)]
    centre = ((min(xs) + max(xs)) / 2, (min(zs) + max(zs)) / 2) if len(sys.argv) <= 4 else \
        (float(sys.argv[4]), float(sys.argv[5]))
    cv = Canvas(900, centre, metres)
    items.sort(key=lambda i: i[1][3])
    for kind, f, (w, d), colour, extra in items:
        if kind in ("box", "plane"):
            cv.rect(f, w, d, colour)
        elif kind in ("cylinder", "sphere", "cone", "capsule"):
            cv.circle(f, w, colour)
        elif kind == "missing":
            cv.circle(f, 0.5 if extra == "cone" else 1.5, (1, 0.45, 0) if extra == "cone" else (1, 0, 0))
    for kind, f, (w, d), colour, extra in items:
        if kind == "trigger":
            cv.rect(f, w, d, colour, outline=True)
        if kind == "route":
            pts = []
            for child in extra.get("children", []):
                pf = frame_of(child, f)
                rev = any(c.get("reverse") for c in child.get("components", []))
                pts.append((cv.to_px(pf[0], pf[1]), rev))
            for (a, _), (b, rev) in zip(pts, pts[1:]):
                cv.line(a, b, (0.3, 0.6, 1) if rev else (1, 1, 1))
            for p, _ in pts:
                cv.circle((0, 0, 0, 0), 0, (1, 1, 1))
                cv.dot(int(p[0]), int(p[1]), (1, 0, 0))
    cv.png(dst)


if __name__ == "__main__":
    main()
