#!/usr/bin/env python3
"""Draws the world's sprites and writes them as PNG files under resources/Atlas/.

Every picture is built from signed-distance shapes (circles, capsules, rounded
boxes, polygons) with anti-aliased edges, so the set can be rebuilt at any time
and comes out byte-identical. Only the standard library is used (zlib + struct
for the PNG encoder):

    python3 tools/gen_sprites.py [resources_dir]

Sprites are small (the runway strip, 32 x 224, is the largest); the map draws them scaled.
Pictures meant to be tinted at run time (track dots, icons, facades) are
white or grey so the renderer's colour shows through.
"""

import math
import os
import struct
import sys
import zlib

# Where the hand's index fingertip lies in the "hand" sprite, as a fraction of
# the picture (x from the left, y from the top). tools/gen_world.py places the
# hand so that this point sits on the object's origin.
HAND_SIZE = 96
HAND_ANGLE = 35.0           # degrees the pointing-up glove is turned clockwise
HAND_PIVOT = (48.0, 52.0)   # pixel it is turned about
HAND_TIP_UP = (44.0, 6.0)   # fingertip pixel before the turn


def hand_tip():
    ca, sa = math.cos(math.radians(HAND_ANGLE)), math.sin(math.radians(HAND_ANGLE))
    dx, dy = HAND_TIP_UP[0] - HAND_PIVOT[0], HAND_TIP_UP[1] - HAND_PIVOT[1]
    return ((HAND_PIVOT[0] + dx * ca - dy * sa) / HAND_SIZE, (HAND_PIVOT[1] + dx * sa + dy * ca) / HAND_SIZE)


# --------------------------------------------------------------------------
# Canvas and PNG writer

class Canvas:
    def __init__(self, w, h):
        self.w, self.h = w, h
        self.px = [0.0] * (w * h * 4)  # straight alpha, 0..1

    def blend(self, x, y, r, g, b, a):
        if a <= 0.0:
            return
        i = (y * self.w + x) * 4
        p = self.px
        da = p[i + 3]
        oa = a + da * (1.0 - a)
        if oa <= 0.0:
            return
        for k, c in enumerate((r, g, b)):
            p[i + k] = (c * a + p[i + k] * da * (1.0 - a)) / oa
        p[i + 3] = oa

    def fill(self, sdf, color, bbox=None, aa=1.0, alpha=1.0):
        """Paints where sdf(x, y) < 0; `color` is an (r, g, b[, a]) tuple or a
        function of (x, y) giving one."""
        x0, y0, x1, y1 = bbox if bbox else (0, 0, self.w, self.h)
        x0, y0 = max(0, int(x0)), max(0, int(y0))
        x1, y1 = min(self.w, int(math.ceil(x1))), min(self.h, int(math.ceil(y1)))
        for y in range(y0, y1):
            for x in range(x0, x1):
                cx, cy = x + 0.5, y + 0.5
                d = sdf(cx, cy)
                cov = 0.5 - d / aa
                if cov <= 0.0:
                    continue
                if cov > 1.0:
                    cov = 1.0
                c = color(cx, cy) if callable(color) else color
                a = (c[3] if len(c) > 3 else 1.0) * cov * alpha
                self.blend(x, y, c[0], c[1], c[2], a)

    def shape(self, sdf, color, outline=None, width=0.0, aa=1.0):
        """Fill with an optional outline drawn outside the edge."""
        if outline is not None and width > 0:
            self.fill(lambda x, y: sdf(x, y) - width, outline, aa=aa)
        self.fill(sdf, color, aa=aa)

    def png(self):
        raw = bytearray()
        for y in range(self.h):
            raw.append(0)
            row = self.px[y * self.w * 4:(y + 1) * self.w * 4]
            raw.extend(max(0, min(255, int(round(v * 255.0)))) for v in row)

        def chunk(tag, data):
            body = tag + data
            return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

        head = struct.pack(">IIBBBBB", self.w, self.h, 8, 6, 0, 0, 0)
        return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", head) + chunk(b"IDAT", zlib.compress(bytes(raw), 9)) +
                chunk(b"IEND", b""))


def hexc(s, a=None):
    s = s.lstrip("#")
    c = [int(s[i:i + 2], 16) / 255.0 for i in (0, 2, 4)]
    if len(s) == 8:
        c.append(int(s[6:8], 16) / 255.0)
    elif a is not None:
        c.append(a)
    return tuple(c)


def mix(a, b, t):
    t = max(0.0, min(1.0, t))
    return tuple(x + (y - x) * t for x, y in zip(a, b))


# --------------------------------------------------------------------------
# Signed distance shapes (pixel units, y down)

def circle(cx, cy, r):
    return lambda x, y: math.hypot(x - cx, y - cy) - r


def ellipse(cx, cy, rx, ry):
    m = min(rx, ry)
    return lambda x, y: (math.hypot((x - cx) / rx, (y - cy) / ry) - 1.0) * m


def rbox(cx, cy, hw, hh, r=0.0, angle=0.0):
    ca, sa = math.cos(math.radians(angle)), math.sin(math.radians(angle))

    def f(x, y):
        dx, dy = x - cx, y - cy
        lx, ly = dx * ca + dy * sa, -dx * sa + dy * ca
        qx, qy = abs(lx) - hw + r, abs(ly) - hh + r
        return math.hypot(max(qx, 0.0), max(qy, 0.0)) + min(max(qx, qy), 0.0) - r
    return f


def capsule(ax, ay, bx, by, r):
    def f(x, y):
        px, py, vx, vy = x - ax, y - ay, bx - ax, by - ay
        vv = vx * vx + vy * vy
        t = 0.0 if vv == 0 else max(0.0, min(1.0, (px * vx + py * vy) / vv))
        return math.hypot(px - vx * t, py - vy * t) - r
    return f


def polygon(pts):
    n = len(pts)

    def f(x, y):
        d = float("inf")
        inside = False
        for i in range(n):
            ax, ay = pts[i]
            bx, by = pts[(i + 1) % n]
            vx, vy, px, py = bx - ax, by - ay, x - ax, y - ay
            vv = vx * vx + vy * vy
            t = 0.0 if vv == 0 else max(0.0, min(1.0, (px * vx + py * vy) / vv))
            d = min(d, math.hypot(px - vx * t, py - vy * t))
            if (ay > y) != (by > y) and x < ax + (y - ay) * (bx - ax) / (by - ay):
                inside = not inside
        return -d if inside else d
    return f


def union(*fs):
    return lambda x, y: min(f(x, y) for f in fs)


def subtract(a, b):
    return lambda x, y: max(a(x, y), -b(x, y))


def ring(cx, cy, r, t):
    return lambda x, y: abs(math.hypot(x - cx, y - cy) - r) - t


def rotated(f, cx, cy, angle):
    ca, sa = math.cos(math.radians(angle)), math.sin(math.radians(angle))

    def g(x, y):
        dx, dy = x - cx, y - cy
        return f(cx + dx * ca + dy * sa, cy - dx * sa + dy * ca)
    return g


def star(cx, cy, r_out, r_in, points=5, angle=-90.0):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = math.radians(angle + i * 180.0 / points)
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    return polygon(pts)


def vgrad(top, bottom, y0, y1):
    return lambda x, y: mix(top, bottom, (y - y0) / max(1e-6, y1 - y0))


INK = hexc("#27303A")


# --------------------------------------------------------------------------
# World pieces

def plane_parts(m=64):
    """The map's plane on a 128-pixel square centred at (m, m), nose up:
    fuselage, wings, tailplane and the two engines (the app icon draws it too)."""
    fuselage = capsule(m, 12, m, 112, 9.5)
    wings = polygon([(m - 8, 50), (m - 58, 84), (m - 58, 92), (m - 8, 76),
                     (m + 8, 76), (m + 58, 92), (m + 58, 84), (m + 8, 50)])
    tailplane = polygon([(m - 6, 98), (m - 26, 112), (m - 26, 117), (m - 5, 113),
                         (m + 5, 113), (m + 26, 117), (m + 26, 112), (m + 6, 98)])
    eng_l = capsule(m - 28, 62, m - 28, 76, 5)
    eng_r = capsule(m + 28, 62, m + 28, 76, 5)
    return fuselage, wings, tailplane, eng_l, eng_r


def draw_plane(shadow=False):
    s = 128
    c = Canvas(s, s)
    m = s / 2
    fuselage, wings, tailplane, eng_l, eng_r = plane_parts(m)
    body = union(fuselage, wings, tailplane, eng_l, eng_r)
    if shadow:
        c.fill(body, (0, 0, 0, 1.0), aa=2.0)
        return c
    c.fill(lambda x, y: body(x, y) - 2.5, INK)
    white, grey = hexc("#F7F9FC"), hexc("#D5DCE5")
    livery, livery_dark = hexc("#FF8A1E"), hexc("#D9641A")
    c.fill(wings, lambda x, y: mix(grey, white, (92 - y) / 42))
    # Wing tip marks in the airline colour.
    c.fill(polygon([(m - 58, 84), (m - 58, 92), (m - 46, 88), (m - 46, 80)]), livery)
    c.fill(polygon([(m + 58, 84), (m + 58, 92), (m + 46, 88), (m + 46, 80)]), livery)
    c.fill(tailplane, grey)
    for e in (eng_l, eng_r):
        c.fill(e, hexc("#8C96A3"))
    c.fill(capsule(m - 28, 61, m - 28, 63, 3.2), hexc("#3B4450"))
    c.fill(capsule(m + 28, 61, m + 28, 63, 3.2), hexc("#3B4450"))
    c.fill(fuselage, lambda x, y: mix(white, grey, abs(x - m) / 10))
    # Fin seen from above and a stripe down the back.
    c.fill(capsule(m, 92, m, 116, 3.2), livery_dark)
    c.fill(capsule(m, 24, m, 92, 2.0), livery)
    # Cockpit windows.
    c.fill(subtract(circle(m, 22, 8), circle(m, 27, 8.5)), hexc("#2A5DA8"))
    return c


def draw_track_dot():
    c = Canvas(16, 32)
    dash = rbox(8, 16, 6.5, 14.5, 6.5)
    c.fill(dash, (0.45, 0.45, 0.45))
    c.fill(rbox(8, 16, 4.5, 12.5, 4.5), (1, 1, 1))
    c.fill(rbox(7, 12, 1.5, 5.0, 1.5), (1, 1, 1, 0.6))
    return c


def draw_skull():
    c = Canvas(64, 64)
    bone = hexc("#F3EEDC")
    bones = union(capsule(10, 12, 54, 56, 3.5), capsule(54, 12, 10, 56, 3.5),
                  circle(8, 10, 4.5), circle(13, 7, 4.5), circle(56, 10, 4.5), circle(51, 7, 4.5),
                  circle(8, 58, 4.5), circle(13, 61, 4.5), circle(56, 58, 4.5), circle(51, 61, 4.5))
    c.shape(bones, bone, INK, 2.5)
    head = union(circle(32, 27, 18), rbox(32, 44, 11, 8, 4))
    c.shape(head, lambda x, y: mix(hexc("#FFFFFF"), bone, (y - 10) / 40), INK, 2.5)
    for ex in (24.5, 39.5):
        c.fill(ellipse(ex, 30, 5.5, 6.5), hexc("#3A1F1F"))
    c.fill(polygon([(32, 35), (29, 41), (35, 41)]), hexc("#3A1F1F"))
    for tx in (27, 32, 37):
        c.fill(rbox(tx, 48.5, 0.8, 3.5), INK)
    return c


def draw_hand():
    s = HAND_SIZE
    c = Canvas(s, s)
    # Drawn pointing straight up, then turned so the finger points up and right.
    angle, pivot = HAND_ANGLE, HAND_PIVOT
    index = capsule(44, 14, 44, 44, 7.5)
    palm = rbox(50, 60, 17, 15, 8)
    curled = union(circle(57, 45, 7), circle(65, 50, 6.5), circle(68, 59, 6))
    thumb = capsule(34, 64, 28, 50, 6.5)
    cuff = rbox(52, 82, 15, 7, 3)
    glove = union(index, palm, curled, thumb)
    white, shade = hexc("#FFFFFF"), hexc("#D9E2EC")
    r = lambda f: rotated(f, pivot[0], pivot[1], angle)
    c.fill(lambda x, y: r(union(glove, cuff))(x, y) - 3.0, INK)
    c.fill(r(cuff), hexc("#3D8BFF"))
    c.fill(r(glove), lambda x, y: mix(white, shade, (x - 30) / 60))
    # Knuckle creases.
    for f in (capsule(55, 49, 60, 53, 0.8), capsule(63, 55, 67, 58, 0.8)):
        c.fill(r(f), INK)
    return c


def draw_coin(size=64):
    c = Canvas(size, size)
    k = size / 64.0
    m = size / 2
    c.fill(circle(m, m, 30 * k), hexc("#A8650F"))
    c.fill(circle(m, m - 1 * k, 28 * k), vgrad(hexc("#FFE27A"), hexc("#F2A413"), 4 * k, 58 * k))
    c.fill(ring(m, m - 1 * k, 21 * k, 1.6 * k), hexc("#D98C0E"))
    c.fill(star(m, m, 14 * k, 6 * k), hexc("#FFF3B8"))
    c.fill(subtract(star(m, m, 14 * k, 6 * k), star(m - 1.5 * k, m - 1.5 * k, 14 * k, 6 * k)),
           hexc("#D98C0E"))
    c.fill(ellipse(m - 12 * k, m - 14 * k, 6 * k, 3.5 * k), (1, 1, 1, 0.55))
    return c


def draw_diamond(size=64):
    c = Canvas(size, size)
    k = size / 64.0
    P = lambda x, y: (x * k, y * k)
    outline = polygon([P(14, 22), P(22, 10), P(42, 10), P(50, 22), P(32, 56)])
    c.fill(lambda x, y: outline(x, y) - 2.5 * k, hexc("#133A73"))
    facets = [
        ([P(14, 22), P(22, 10), P(26, 22)], "#7FD6FF"),
        ([P(22, 10), P(42, 10), P(38, 22), P(26, 22)], "#B8ECFF"),
        ([P(42, 10), P(50, 22), P(38, 22)], "#5AB8F5"),
        ([P(14, 22), P(26, 22), P(32, 56)], "#3D9BEA"),
        ([P(26, 22), P(38, 22), P(32, 56)], "#66C2FF"),
        ([P(38, 22), P(50, 22), P(32, 56)], "#2A7BD6"),
    ]
    for pts, col in facets:
        c.fill(polygon(pts), hexc(col))
    c.fill(polygon([P(24, 13), P(30, 13), P(27, 19)]), (1, 1, 1, 0.8))
    return c


def draw_runway():
    c = Canvas(32, 224)
    c.fill(rbox(16, 112, 16, 112, 3), hexc("#4B515B"))
    white = hexc("#F4F4F0")
    for x in (3.0, 29.0):
        c.fill(rbox(x, 112, 0.9, 104), white)
    for end in (12.0, 212.0):
        for x in (7.0, 11.5, 20.5, 25.0):
            c.fill(rbox(x, end, 1.4, 6.5), white)
    for y in range(34, 196, 20):
        c.fill(rbox(16, y + 5, 1.1, 5.5), white)
    return c


def draw_tree(kind):
    if kind in ("pine", "pine_snow"):
        c = Canvas(40, 64)
        c.fill(rbox(20, 57, 3, 6), hexc("#6B4425"))
        tiers = [(34, 54, 17), (24, 44, 14), (12, 32, 10)]
        dark, light = hexc("#1F6B45"), hexc("#35925E")
        for top, bottom, half in tiers:
            tri = polygon([(20, top - 20 + (half - 10) * 0.2), (20 - half, bottom - 4), (20 + half, bottom - 4)])
            c.fill(lambda x, y, t=tri: t(x, y) - 1.8, hexc("#123B27"))
            c.fill(tri, lambda x, y: mix(light, dark, (x - 10) / 22))
            if kind == "pine_snow":
                cap = polygon([(20, top - 20 + (half - 10) * 0.2), (20 - half * 0.45, top - 11), (20 + half * 0.45, top - 11)])
                c.fill(cap, hexc("#FFFFFF"))
        return c
    if kind == "cactus":
        c = Canvas(40, 64)
        g, d = hexc("#5DAA4A"), hexc("#2F6B2A")
        body = union(capsule(20, 14, 20, 60, 6), capsule(9, 28, 9, 40, 4), capsule(9, 40, 20, 42, 4),
                     capsule(31, 22, 31, 34, 4), capsule(31, 34, 20, 36, 4))
        c.shape(body, lambda x, y: mix(g, d, (x - 14) / 22), hexc("#1E4A1C"), 1.8)
        c.fill(capsule(18, 18, 18, 56, 1.0), (1, 1, 1, 0.35))
        return c
    if kind == "palm":
        c = Canvas(56, 64)
        trunk = union(*[circle(28 + math.sin(i / 3.0) * 2 - i * 0.25, 62 - i * 3.0, 3.2) for i in range(14)])
        c.shape(trunk, hexc("#9A6A3A"), hexc("#4B3018"), 1.5)
        for ang in (-160, -120, -60, -20, 20, 200):
            a = math.radians(ang)
            x1, y1 = 25 + math.cos(a) * 22, 22 + math.sin(a) * 12 + 6
            leaf = capsule(25, 20, x1, y1, 4.0)
            c.shape(leaf, hexc("#3E9B48"), hexc("#1C5226"), 1.4)
        c.fill(circle(25, 21, 3.5), hexc("#6B4425"))
        return c
    if kind == "rock":
        c = Canvas(48, 36)
        r = polygon([(4, 32), (8, 14), (18, 6), (30, 8), (42, 16), (45, 32)])
        c.shape(r, lambda x, y: mix(hexc("#B9B2A8"), hexc("#7D766E"), (x - 8) / 36), hexc("#4A4540"), 1.8)
        c.fill(polygon([(18, 8), (24, 18), (30, 9)]), (1, 1, 1, 0.35))
        return c
    if kind == "bush":
        c = Canvas(40, 28)
        b = union(circle(12, 17, 9), circle(22, 13, 10), circle(30, 18, 8))
        c.shape(b, lambda x, y: mix(hexc("#5FB34F"), hexc("#3C8A3A"), (y - 4) / 22), hexc("#24552A"), 1.8)
        return c
    # Round broad-leaved tree, in green or blossom pink.
    palettes = {
        "round": ("#6CC04A", "#3E8E3A", "#24552A"),
        "blossom": ("#FFC4DD", "#F07FB0", "#8E3B63"),
    }
    light, dark, ink = (hexc(v) for v in palettes[kind])
    c = Canvas(48, 64)
    c.shape(rbox(24, 54, 3.5, 9, 1.5), hexc("#7A4A26"), hexc("#3E2612"), 1.5)
    crown = union(circle(24, 22, 15), circle(13, 32, 10), circle(35, 32, 10), circle(24, 36, 11))
    c.fill(lambda x, y: crown(x, y) - 1.8, ink)
    c.fill(crown, lambda x, y: mix(light, dark, (y - 8) / 40 + (x - 24) / 80))
    c.fill(ellipse(18, 17, 5, 3.5), (1, 1, 1, 0.35))
    return c


def draw_mountain(kind):
    c = Canvas(96, 64)
    if kind == "mesa":
        body = polygon([(4, 62), (20, 20), (34, 16), (62, 16), (76, 22), (92, 62)])
        c.shape(body, lambda x, y: mix(hexc("#E58B4E"), hexc("#A8502A"), (y - 16) / 46), hexc("#5A2810"), 2.0)
        for y in (30, 42, 52):
            c.fill(rbox(48, y, 44 - (62 - y) * 0.5, 1.0), (0.55, 0.25, 0.1, 0.45))
        c.fill(polygon([(20, 20), (34, 16), (62, 16), (76, 22)]), hexc("#F3B27A"))
        return c
    body = polygon([(2, 62), (34, 10), (46, 22), (58, 6), (94, 62)])
    c.shape(body, lambda x, y: mix(hexc("#9DB0C8"), hexc("#5E7290"), (x - 20) / 70), hexc("#2E3A4E"), 2.0)
    c.fill(polygon([(58, 6), (94, 62), (58, 62)]), (0.1, 0.15, 0.3, 0.25))
    snow = union(polygon([(34, 10), (25, 25), (31, 23), (36, 28), (42, 20)]),
                 polygon([(58, 6), (48, 22), (55, 20), (60, 25), (66, 19), (70, 24)]))
    c.fill(snow, hexc("#FFFFFF"))
    return c


def draw_wave():
    c = Canvas(32, 12)
    arc = subtract(circle(16, 18, 13), circle(16, 21, 13))
    c.fill(arc, (1, 1, 1, 0.9))
    return c


def draw_facade():
    c = Canvas(32, 32)
    c.fill(rbox(16, 16, 16, 16), (1, 1, 1))
    for row in range(3):
        for col in range(3):
            c.fill(rbox(6 + col * 10, 7 + row * 9.5, 3, 3.2, 0.8), (0.62, 0.72, 0.82))
            c.fill(rbox(5 + col * 10, 5.5 + row * 9.5, 1.2, 1.2), (0.9, 0.95, 1.0))
    return c


def draw_glow():
    c = Canvas(32, 32)
    c.fill(circle(16, 16, 16), lambda x, y: (1, 1, 1, max(0.0, 1.0 - math.hypot(x - 16, y - 16) / 16) ** 1.6))
    return c


def draw_sparkle():
    c = Canvas(32, 32)
    c.fill(circle(16, 16, 16), lambda x, y: (1, 1, 1, 0.5 * max(0.0, 1.0 - math.hypot(x - 16, y - 16) / 12) ** 2))
    c.fill(star(16, 16, 15, 3.2, 4), (1, 1, 1))
    return c


# --------------------------------------------------------------------------
# Icons (white, tinted by the UI image colour)

def icon(kind):
    c = Canvas(48, 48)
    w = (1, 1, 1)
    if kind == "up":
        c.fill(union(polygon([(24, 6), (42, 26), (31, 26), (31, 42), (17, 42), (17, 26), (6, 26)])), w)
    elif kind == "down":
        c.fill(polygon([(24, 44), (42, 24), (31, 24), (31, 6), (17, 6), (17, 24), (6, 24)]), w)
    elif kind == "info":
        c.fill(subtract(circle(24, 24, 21), union(circle(24, 13, 3.5), rbox(24, 29, 3.2, 10, 1.5))), w)
    elif kind == "lock":
        c.fill(union(rbox(24, 31, 15, 12, 3), subtract(ring(24, 19, 9, 3.2), rbox(24, 26, 14, 7))), w)
        c.fill(union(circle(24, 29, 3.5), rbox(24, 34, 1.6, 4)), (0.2, 0.3, 0.45))
    elif kind == "clear":
        c.fill(union(capsule(12, 12, 36, 36, 4.5), capsule(36, 12, 12, 36, 4.5)), w)
    elif kind == "plane":
        body = union(capsule(24, 4, 24, 44, 4), polygon([(20, 18), (2, 30), (2, 34), (20, 28), (28, 28), (46, 34),
                                                          (46, 30), (28, 18)]),
                     polygon([(21, 36), (13, 43), (13, 45), (24, 42), (35, 45), (35, 43), (27, 36)]))
        c.fill(body, w)
    elif kind == "reset":
        arc = subtract(ring(24, 24, 15, 4), polygon([(24, 24), (48, 6), (48, 24)]))
        c.fill(arc, w)
        c.fill(polygon([(31, 2), (42, 16), (27, 19)]), w)
    elif kind == "ring":
        c.fill(ring(24, 24, 20, 3.2), w)
    return c


def draw_ranking(stage):
    c = Canvas(48, 48)
    metals = {1: ("#E6A76A", "#9C5B27"), 2: ("#E9EEF3", "#8B97A5"), 3: ("#FFE070", "#C58B12"),
              4: ("#8CF0D0", "#1F9A7A"), 5: ("#FF9BC0", "#C0305F")}
    light, dark = (hexc(v) for v in metals.get(stage, metals[5]))
    c.shape(polygon([(14, 26), (8, 46), (16, 42), (20, 47), (24, 30)]), hexc("#D83A3A"), INK, 1.5)
    c.shape(polygon([(34, 26), (40, 46), (32, 42), (28, 47), (24, 30)]), hexc("#3A6FD8"), INK, 1.5)
    c.shape(circle(24, 20, 16), lambda x, y: mix(light, dark, (y - 4) / 32), INK, 2.0)
    n = max(1, min(stage, 5))
    if n == 1:
        c.fill(star(24, 21, 9, 4), (1, 1, 1, 0.9))
    else:
        for i in range(n):
            a = math.radians(-90 + i * 360.0 / n)
            c.fill(star(24 + math.cos(a) * 7.5, 21 + math.sin(a) * 7.5, 4.8, 2.1), (1, 1, 1, 0.95))
    return c



# --------------------------------------------------------------------------
# Main-screen buttons (full colour, drawn on the round button face)

def draw_view_icon(kind):
    """upgrade_1: the airport-upgrade view (a rising arrow over a runway
    block); upgrade_2: the route view (two airports joined by a dashed line)."""
    c = Canvas(64, 64)
    if kind == 1:
        c.shape(rbox(32, 46, 20, 9, 3), hexc("#3D8BFF"), INK, 2.0)
        c.shape(polygon([(32, 6), (50, 26), (39, 26), (39, 40), (25, 40), (25, 26), (14, 26)]),
                hexc("#FFC845"), INK, 2.0)
    else:
        for i in range(5):
            t = (i + 0.5) / 5.0
            c.fill(circle(14 + t * 36, 46 - t * 28, 2.4), hexc("#FFFFFF"))
        c.shape(circle(12, 48, 8), hexc("#3D8BFF"), INK, 2.0)
        c.shape(circle(52, 16, 8), hexc("#FFC845"), INK, 2.0)
    return c


def draw_hud_icon(kind):
    c = Canvas(64, 64)
    if kind == "shop":
        c.shape(rbox(32, 40, 20, 16, 4), hexc("#FF8A3D"), INK, 2.0)
        c.fill(subtract(ring(32, 24, 10, 3), rbox(32, 32, 14, 8)), INK)
        c.fill(star(32, 40, 8, 3.5), hexc("#FFF3B8"))
    elif kind == "mission":
        c.shape(rbox(32, 34, 18, 24, 4), hexc("#F4F4F0"), INK, 2.0)
        c.shape(rbox(32, 11, 9, 4, 2), hexc("#8B97A5"), INK, 1.5)
        for y in (24, 34, 44):
            c.fill(capsule(21, y, 25, y + 4, 1.6), hexc("#2FB36B"))
            c.fill(capsule(25, y + 4, 31, y - 3, 1.6), hexc("#2FB36B"))
            c.fill(rbox(39, y, 6, 1.6, 1), hexc("#8B97A5"))
    elif kind == "spin":
        cols = ["#FF5A5A", "#FFC845", "#3D8BFF", "#2FB36B", "#B46CFF", "#FF8A3D"]
        c.fill(circle(32, 32, 26), INK)
        for i, col in enumerate(cols):
            a0 = math.radians(i * 60.0)
            a1 = math.radians(i * 60.0 + 60.0)
            pts = [(32, 32)] + [(32 + math.cos(a0 + (a1 - a0) * k / 6) * 24, 32 + math.sin(a0 + (a1 - a0) * k / 6) * 24)
                                for k in range(7)]
            c.fill(polygon(pts), hexc(col))
        c.shape(circle(32, 32, 6), hexc("#F4F4F0"), INK, 1.5)
        c.shape(polygon([(26, 2), (38, 2), (32, 14)]), hexc("#F4F4F0"), INK, 1.5)
    elif kind == "ceo":
        c.shape(circle(32, 22, 12), hexc("#F2C9A0"), INK, 2.0)
        c.shape(union(rbox(32, 50, 20, 10, 8), polygon([(14, 52), (50, 52), (44, 36), (20, 36)])),
                hexc("#27303A"), INK, 1.0)
        c.fill(polygon([(29, 37), (35, 37), (34, 50), (32, 53), (30, 50)]), hexc("#FF5A5A"))
    elif kind == "settings":
        # A gear: eight teeth round a wheel, with a hole at the hub.
        teeth = [rotated(rbox(32, 9, 5.5, 7, 2), 32, 32, k * 45.0) for k in range(8)]
        c.shape(subtract(union(circle(32, 32, 19), *teeth), circle(32, 32, 8)), hexc("#D7E3F0"), INK, 2.0)
        c.fill(ring(32, 32, 12.5, 1.6), hexc("#8B97A5"))
    return c


def draw_ceo_portrait(n):
    """One face per CEO of the table: a shirt and hair colour of their own."""
    suits = ["#3D8BFF", "#2FB36B", "#B46CFF", "#FF8A3D", "#FF5A5A", "#1F9A7A", "#C58B12"]
    hair = ["#5A3B1E", "#27303A", "#C58B12", "#8B2E1E", "#DDDDDD", "#3B2A20", "#E6A76A"]
    c = Canvas(64, 64)
    suit, h = hexc(suits[(n - 1) % len(suits)]), hexc(hair[(n - 1) % len(hair)])
    c.shape(union(rbox(32, 54, 22, 12, 10), polygon([(12, 60), (52, 60), (46, 42), (18, 42)])), suit, INK, 2.0)
    c.shape(circle(32, 26, 14), hexc("#F2C9A0"), INK, 2.0)
    c.fill(subtract(circle(32, 22, 15), rbox(32, 32, 16, 10)), h)
    for x in (27, 37):
        c.fill(circle(x, 28, 1.8), INK)
    c.fill(capsule(28, 34, 36, 34, 1.2), INK)
    return c

# The lucky wheel: eight coloured slices, slice 0 at the top and the others
# clockwise, as the wheel's slots stand (slot i turned by -45 * i degrees).
WHEEL_SIZE = 256
WHEEL_COLOURS = ["#FF5A5A", "#FFC845", "#3D8BFF", "#2FB36B", "#B46CFF", "#FF8A3D", "#22C7D6", "#FF6FB5"]


def draw_spin_wheel():
    n = len(WHEEL_COLOURS)
    c = Canvas(WHEEL_SIZE, WHEEL_SIZE)
    m = WHEEL_SIZE / 2
    k = WHEEL_SIZE / 256.0
    rim = m - 3 * k
    inner = rim - 11 * k
    c.fill(circle(m, m, rim), hexc("#7A4A00"))
    c.fill(circle(m, m, rim - 3 * k), hexc("#FFC845"))

    def slice_colour(x, y):
        # Clockwise from the top on the picture (rows grow downwards).
        a = (math.degrees(math.atan2(y - m, x - m)) + 90.0 + 180.0 / n) % 360.0
        base = hexc(WHEEL_COLOURS[int(a // (360.0 / n)) % n])
        # A little lighter towards the hub.
        t = min(1.0, math.hypot(x - m, y - m) / inner)
        return mix(mix(base, (1.0, 1.0, 1.0), 0.18), base, t)
    c.fill(circle(m, m, inner), slice_colour)
    for i in range(n):
        a = math.radians(-90.0 + (i + 0.5) * 360.0 / n)
        c.fill(capsule(m, m, m + math.cos(a) * inner, m + math.sin(a) * inner, 1.5 * k), (1, 1, 1, 0.9))
    for i in range(16):
        a = math.radians(-90.0 + i * 360.0 / 16 + 11.25)
        c.shape(circle(m + math.cos(a) * (rim - 5.5 * k), m + math.sin(a) * (rim - 5.5 * k), 2.6 * k), hexc("#FFF3B8"))
    c.shape(circle(m, m, 21 * k), hexc("#F4F4F0"), INK, 2.5 * k)
    c.fill(circle(m, m, 10 * k), hexc("#FFC845"))
    return c


def draw_spin_pointer():
    """A red arrow pointing down onto the wheel from above."""
    c = Canvas(64, 80)
    c.shape(union(circle(32, 26, 20), polygon([(16, 36), (48, 36), (32, 74)])), hexc("#FF5A5A"), hexc("#FFFFFF"), 3.0)
    c.fill(circle(32, 26, 8), hexc("#FFFFFF"))
    return c


def draw_shop_icon(kind):
    """Card icons of the shop: a clock for time warps, a rising bolt for boosts."""
    c = Canvas(96, 96)
    if kind == "timewarp":
        c.shape(circle(48, 50, 36), hexc("#7CD4FF"), INK, 3.0)
        c.fill(circle(48, 50, 29), hexc("#F4F4F0"))
        for i in range(12):
            a = math.radians(i * 30.0)
            c.fill(capsule(48 + math.cos(a) * 24, 50 + math.sin(a) * 24, 48 + math.cos(a) * 27,
                           50 + math.sin(a) * 27, 1.5), INK)
        c.fill(capsule(48, 50, 48, 30, 3.0), INK)
        c.fill(capsule(48, 50, 62, 58, 3.0), hexc("#FF5A5A"))
        c.fill(circle(48, 50, 4), INK)
        c.shape(polygon([(70, 8), (90, 22), (68, 30)]), hexc("#FFC845"), INK, 2.0)
    else:
        c.shape(circle(48, 48, 38), hexc("#B46CFF"), INK, 3.0)
        c.fill(circle(48, 48, 31), hexc("#8A44E0"))
        c.shape(polygon([(54, 12), (28, 54), (46, 54), (40, 84), (68, 40), (50, 40)]), hexc("#FFC845"), INK, 2.0)
    return c


# --------------------------------------------------------------------------
# The flying bonus's offers (full colour badges on the reward card)

def draw_bonus(kind):
    """coin_34: a pile of coins (free cash); Bonus_5B: two coins and a rising
    arrow (double money); Icon_exp_2: a star with two rising chevrons
    (double experience)."""
    c = Canvas(128, 128)

    def coin(cx, cy, r):
        c.fill(circle(cx, cy, r + 2), hexc("#A8650F"))
        c.fill(circle(cx, cy - 1, r), vgrad(hexc("#FFE27A"), hexc("#F2A413"), cy - r, cy + r))
        c.fill(ring(cx, cy - 1, r * 0.72, 1.8), hexc("#D98C0E"))
        c.fill(star(cx, cy, r * 0.48, r * 0.2), hexc("#FFF3B8"))
        c.fill(ellipse(cx - r * 0.4, cy - r * 0.45, r * 0.22, r * 0.13), (1, 1, 1, 0.55))

    if kind == "coin_34":
        for cx, cy in ((40, 88), (88, 88), (64, 84), (52, 60), (78, 58), (64, 36)):
            coin(cx, cy, 22)
    elif kind == "Bonus_5B":
        c.shape(circle(64, 64, 60), hexc("#3DBA5C"), INK, 3.0)
        c.fill(circle(64, 64, 52), hexc("#2F9E4C"))
        coin(50, 76, 24)
        coin(76, 58, 24)
        arrow = polygon([(100, 14), (120, 40), (108, 40), (108, 62), (92, 62), (92, 40), (80, 40)])
        c.shape(arrow, hexc("#FFFFFF"), INK, 2.5)
    else:
        c.shape(circle(64, 64, 60), hexc("#9A5CF0"), INK, 3.0)
        c.fill(circle(64, 64, 52), hexc("#7E44D8"))
        c.shape(star(58, 70, 34, 15), vgrad(hexc("#FFF3B8"), hexc("#FFC845"), 36, 104), INK, 2.5)
        for dy in (0, 18):
            chevron = polygon([(104, 14 + dy), (122, 32 + dy), (114, 38 + dy), (104, 28 + dy), (94, 38 + dy),
                               (86, 32 + dy)])
            c.shape(chevron, hexc("#FFFFFF"), INK, 2.0)
    return c


# --------------------------------------------------------------------------

def sprites():
    """(resource path, canvas) for every sprite the world uses."""
    out = [
        ("Atlas/World/plane", draw_plane()),
        ("Atlas/World/plane_shadow", draw_plane(shadow=True)),
        ("Atlas/World/track_dot", draw_track_dot()),
        ("Atlas/World/skull", draw_skull()),
        ("Atlas/World/hand", draw_hand()),
        ("Atlas/World/coin", draw_coin(48)),
        ("Atlas/World/runway", draw_runway()),
        ("Atlas/World/wave", draw_wave()),
        ("Atlas/World/facade", draw_facade()),
        ("Atlas/World/glow", draw_glow()),
        ("Atlas/World/sparkle", draw_sparkle()),
        ("Atlas/World/mountain", draw_mountain("snow")),
        ("Atlas/World/mesa", draw_mountain("mesa")),
    ]
    for kind in ("round", "blossom", "pine", "pine_snow", "cactus", "palm", "rock", "bush"):
        out.append(("Atlas/World/tree_" + kind, draw_tree(kind)))
    for kind in ("up", "down", "info", "lock", "clear", "plane", "reset", "ring"):
        out.append(("Atlas/World/icon_" + kind, icon(kind)))
    # The shared UI set: coin and diamond icons of the flying rewards, prestige badges.
    out.append(("Atlas/UI/coin_02", draw_coin(64)))
    out.append(("Atlas/UI/diamond_11", draw_diamond(64)))
    for stage in range(1, 6):
        out.append((f"Atlas/UI/ranking{stage}", draw_ranking(stage)))
    # The main screen: the view switch's two faces, the side buttons and the CEO portraits.
    out.append(("Atlas/UI/upgrade_1", draw_view_icon(1)))
    out.append(("Atlas/UI/upgrade_2", draw_view_icon(2)))
    for kind in ("shop", "mission", "spin", "ceo", "settings"):
        out.append(("Atlas/UI/icon_" + kind, draw_hud_icon(kind)))
    for n in range(1, 8):
        out.append((f"Atlas/UI/ceo_{n}", draw_ceo_portrait(n)))
    # The shop's card icons, the lucky wheel and its pointer.
    out.append(("Atlas/UI/icon_timewarp", draw_shop_icon("timewarp")))
    out.append(("Atlas/UI/icon_boost", draw_shop_icon("boost")))
    out.append(("Atlas/UI/spin_wheel", draw_spin_wheel()))
    out.append(("Atlas/UI/spin_pointer", draw_spin_pointer()))
    # The flying bonus's three offers.
    for kind in ("coin_34", "Bonus_5B", "Icon_exp_2"):
        out.append(("Atlas/UI/" + kind, draw_bonus(kind)))
    return out


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                                              "resources")
    total = 0
    made = sprites()
    for path, canvas in made:
        file = os.path.join(root, path + ".png")
        os.makedirs(os.path.dirname(file), exist_ok=True)
        data = canvas.png()
        with open(file, "wb") as f:
            f.write(data)
        total += len(data)
    tip = hand_tip()
    print(f"wrote {len(made)} sprites, {total} bytes; hand tip at {tip[0]:.3f}, {tip[1]:.3f}")


if __name__ == "__main__":
    main()
