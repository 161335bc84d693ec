#!/usr/bin/env python3
"""Draws the web page's home-screen icons into src/web/site/icons/: the game's
plane flying a dotted route over an island in the map's own colours, with the
same signed-distance shapes and PNG writer as tools/gen_sprites.py.

    python3 tools/gen_icons.py [site_dir]

icon-192.png and icon-512.png are named by the page's manifest, and
apple-touch-icon.png (180 px) by index.html for iPhones. Each fills its whole
square (a phone may cut it to a circle or a rounded square), with everything
that matters inside the middle 80 % circle, and is drawn at its own size, so
the small ones stay sharp. The output is byte-identical on every run.
"""

import math
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from gen_sprites import (INK, Canvas, capsule, circle, hexc, mix, plane_parts,  # noqa: E402
                         polygon, subtract, union)

# The map's colours (tools/gen_world.py): the open sea, the first area's land
# and beach, and the shallow water along the coast.
SEA = hexc("#3C91D6")
SEA_DEEP = hexc("#2F7CC0")
SHALLOW = hexc("#62AEE6")
LAND = hexc("#8CCB68")
INNER = hexc("#9FD67A")
BEACH = hexc("#F3E6AE")


def island(s):
    """The island's outline: a blob of a few overlapping circles along the
    route, in pixels of an s-sized icon."""
    u = s / 512.0
    parts = [circle(240 * u, 280 * u, 140 * u), circle(345 * u, 190 * u, 80 * u),
             circle(310 * u, 345 * u, 85 * u), circle(150 * u, 350 * u, 85 * u),
             circle(200 * u, 170 * u, 70 * u)]
    return union(*parts)


def placed(f, cx, cy, k, angle):
    """A shape drawn in the 128-pixel plane sprite's frame, centred at (cx, cy)
    of the icon, k icon pixels per sprite pixel, turned `angle` degrees
    clockwise from pointing up."""
    ca, sa = math.cos(math.radians(angle)), math.sin(math.radians(angle))

    def g(x, y):
        dx, dy = (x - cx) / k, (y - cy) / k
        return f(64 + dx * ca + dy * sa, 64 - dx * sa + dy * ca) * k
    return g


def draw_icon(s):
    c = Canvas(s, s)
    u = s / 512.0
    # The sea, a little deeper towards the bottom right, fills the square.
    c.fill(lambda x, y: -1.0, lambda x, y: mix(SEA, SEA_DEEP, (x + y) / (2.0 * s)))
    land = island(s)
    c.fill(lambda x, y: land(x, y) - 22 * u, SHALLOW, aa=max(1.0, 2 * u))
    c.fill(lambda x, y: land(x, y) - 7 * u, BEACH)
    c.fill(land, LAND)
    c.fill(lambda x, y: land(x, y) + 26 * u, INNER, aa=max(1.0, 8 * u))
    # Two airports and the dotted route between them, the plane half way along.
    a, b = (128 * u, 372 * u), (378 * u, 132 * u)
    for p in (a, b):
        c.fill(circle(p[0], p[1], 22 * u), INK)
        c.fill(circle(p[0], p[1], 15 * u), hexc("#FFFFFF"))
    dots = 11
    for i in range(1, dots):
        t = i / dots
        if 0.3 < t < 0.7:
            continue  # under the plane
        x, y = a[0] + (b[0] - a[0]) * t, a[1] + (b[1] - a[1]) * t
        c.fill(circle(x, y, 8 * u), INK)
        c.fill(circle(x, y, 5.5 * u), hexc("#FFFFFF"))
    # The plane, heading from the first airport to the second.
    cx, cy = (a[0] + b[0]) / 2, (a[1] + b[1]) / 2
    k = 1.4 * u
    heading = 45.0
    fuselage, wings, tailplane, eng_l, eng_r = (placed(f, cx, cy, k, heading) for f in plane_parts())
    body = union(fuselage, wings, tailplane, eng_l, eng_r)
    shadow = placed(union(*plane_parts()), cx + 14 * u, cy + 18 * u, k, heading)
    c.fill(shadow, (0, 0, 0, 0.22), aa=max(1.0, 6 * u))
    c.fill(lambda x, y: body(x, y) - 2.5 * k, INK)
    white, grey = hexc("#F7F9FC"), hexc("#D5DCE5")
    livery, livery_dark = hexc("#FF8A1E"), hexc("#D9641A")
    c.fill(wings, lambda x, y: mix(grey, white, 0.5 + 0.5 * (y - x) / (60 * k)))
    m = 64
    for tip in ([(m - 58, 84), (m - 58, 92), (m - 46, 88), (m - 46, 80)],
                [(m + 58, 84), (m + 58, 92), (m + 46, 88), (m + 46, 80)]):
        c.fill(placed(polygon(tip), cx, cy, k, heading), livery)
    c.fill(tailplane, grey)
    for e in (eng_l, eng_r):
        c.fill(e, hexc("#8C96A3"))
    c.fill(fuselage, lambda x, y: mix(white, grey, 0.3))
    c.fill(placed(capsule(m, 92, m, 116, 3.2), cx, cy, k, heading), livery_dark)
    c.fill(placed(capsule(m, 24, m, 92, 2.0), cx, cy, k, heading), livery)
    c.fill(placed(subtract(circle(m, 22, 8), circle(m, 27, 8.5)), cx, cy, k, heading), hexc("#2A5DA8"))
    return c


ICONS = [("icon-512.png", 512), ("icon-192.png", 192), ("apple-touch-icon.png", 180)]


def main():
    site = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                                              "src", "web", "site")
    out = os.path.join(site, "icons")
    os.makedirs(out, exist_ok=True)
    for name, size in ICONS:
        data = draw_icon(size).png()
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)
        print(f"wrote icons/{name}, {size} x {size}, {len(data)} bytes")


if __name__ == "__main__":
    main()
