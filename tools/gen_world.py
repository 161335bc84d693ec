#!/usr/bin/env python3
"""Builds the world's prefabs and materials under resources/ from the layout
below: the map ("Prefab/Level"), the airport ("Prefab/Airport/Airport1"), the
route pieces ("Prefab/Line", "Prefab/Dot"), the plane, the crash marker, the
effects ("Prefab/Particle/...") and the track materials.

    python3 tools/gen_world.py [resources_dir]

The output is deterministic (seeded decoration scatter), so rerunning it after
a change gives a reviewable diff. Sprites come from tools/gen_sprites.py.

Conventions the pieces rely on:
- The map camera is pitched CAMERA_PITCH degrees down and never yaws, so
  "standing" things (trees, signs, badges) are flat sprites turned by the
  same pitch to face it, and buildings are drawn as their top and front faces.
- Everything standing carries its pivot on the ground, so the renderer's
  far-to-near order (view depth of the pivot) paints them correctly.
- Ground height: land and the map collider's top at y = -1; airport points at
  y = -0.92 (a hair above the land).
"""

import json
import math
import os
import random
import sys

sys.dont_write_bytecode = True
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_sprites  # noqa: E402  (hand fingertip position)

CAMERA_PITCH = 56.5
CAMERA_HEIGHT = 43.28
CAMERA_SIZE = 30.0
GROUND_Y = -1.0
AIRPORT_Y = -0.92
BILLBOARD = [CAMERA_PITCH, 0, 0]
SIN_P = math.sin(math.radians(CAMERA_PITCH))
COS_P = math.cos(math.radians(CAMERA_PITCH))

# Painter's order bands (lower first).
ORDER_WATER, ORDER_WAVES, ORDER_SHALLOW, ORDER_CLIFF, ORDER_LAND, ORDER_PATCH = -100, -95, -90, -85, -80, -75
ORDER_LOT, ORDER_PAD, ORDER_RUNWAY, ORDER_MARK = -40, -35, -30, -25
ORDER_DOT, ORDER_SHADOW, ORDER_STANDING = 10, 15, 20
ORDER_PLANE_TRAIL, ORDER_PLANE, ORDER_FX, ORDER_SKULL = 55, 60, 65, 70

TUTORIAL_HAND = (-50.6, 2.08, -29.06)
HAND_OFFSET = (-2.0, 3.0, -4.0)  # hand = airport point + this offset

# --------------------------------------------------------------------------
# The world: five areas of five airports. Positions are world x, z.

AREAS = [
    {"index": 1, "name": "Green Valley", "biome": "meadow",
     "airports": [(-36.0, -34.0), (-48.6, -25.06), (-27.5, -19.5), (-48.0, -9.5), (-34.0, -4.0)],
     "land": "#8CCB68FF", "inner": "#9FD67AFF", "beach": "#F3E6AEFF", "cliff": "#6E9A4AFF"},
    {"index": 2, "name": "Sunny Dunes", "biome": "desert",
     "airports": [(-9.9, -54.1), (-6.7, -71.4), (6.8, -47.1), (10.4, -74.5), (19.4, -59.9)],
     "land": "#EDCB86FF", "inner": "#F6DCA2FF", "beach": "#FBF0CCFF", "cliff": "#C39A58FF"},
    {"index": 3, "name": "Blossom Isles", "biome": "blossom",
     "airports": [(34.8, -37.0), (50.4, -35.1), (30.3, -19.8), (55.3, -19.4), (43.2, -7.7)],
     "land": "#B9A4DCFF", "inner": "#C8B6E6FF", "beach": "#F4E9C8FF", "cliff": "#8A74B0FF"},
    {"index": 4, "name": "Frost Peaks", "biome": "snow",
     "airports": [(10.0, 9.6), (26.2, 8.1), (6.6, 25.9), (32.7, 23.3), (20.5, 35.1)],
     "land": "#E6EFF5FF", "inner": "#F7FBFDFF", "beach": "#CFE1EBFF", "cliff": "#9FB6C7FF"},
    {"index": 5, "name": "Metropolis", "biome": "city",
     "airports": [(-30.0, 22.2), (-46.7, 22.6), (-24.9, 39.1), (-51.8, 38.6), (-38.6, 48.5)],
     "land": "#B4C0CBFF", "inner": "#C3CDD6FF", "beach": "#EDE3C4FF", "cliff": "#7F8C99FF"},
]

# Small islands in the inner sea, for the eye only.
ISLETS = [(-6.0, -28.0, 3.6, "lighthouse"), (10.0, -14.0, 2.8, "palms"), (4.0, -38.0, 2.2, "rock"),
          (-16.0, 4.0, 2.4, "palms"), (38.0, 14.0, 2.6, "rock"), (-62.0, -52.0, 3.0, "palms")]

WATER = "#3C91D6FF"
SHALLOW = "#68BDEBFF"
WATER_SIZE = (240.0, 360.0)
WATER_CENTRE = (0.0, -12.0)

# Camera pan limits (camera position) and what they mean on the ground.
PAN_X = (-60.0, 60.0)
PAN_Z = (-110.0, 25.0)


def ground_centre_offset():
    """How far ahead (in +z) of the camera the view axis meets the land."""
    return (CAMERA_HEIGHT - GROUND_Y) / math.tan(math.radians(CAMERA_PITCH))


# --------------------------------------------------------------------------
# JSON helpers

def r3(v):
    return [round(float(x), 3) for x in v]


def obj(name, pos=None, rot=None, scale=None, layer=None, tag=None, active=None, comps=None, children=None, **extra):
    o = {"name": name}
    if active is not None:
        o["active"] = active
    if layer is not None:
        o["layer"] = layer
    if tag is not None:
        o["tag"] = tag
    if pos is not None and any(abs(x) > 1e-9 for x in pos):
        o["position"] = r3(pos)
    if rot is not None and any(abs(x) > 1e-9 for x in rot):
        o["rotation"] = r3(rot)
    if scale is not None:
        o["scale"] = r3(scale)
    for k, v in extra.items():
        o["// " + k] = v
    if comps:
        o["components"] = comps
    if children:
        o["children"] = children
    return o


def shape(kind, order, color=None, size=None, plane=None, points=None, outline=None, corner=None,
          thickness=None, material=None, segments=None):
    c = {"type": "ShapeRenderer", "shape": kind, "sortingOrder": order}
    if plane:
        c["plane"] = plane
    if size is not None:
        c["size"] = r3(size)
    if color:
        c["color"] = color
    if material:
        c["material"] = material
    if corner is not None:
        c["cornerRadius"] = corner
    if thickness is not None:
        c["ringThickness"] = thickness
    if outline:
        c["outlineWidth"], c["outlineColor"] = outline[0], outline[1]
    if segments:
        c["segments"] = segments
    if points is not None:
        c["points"] = [r3(p) for p in points]
    return c


def sprite(path, size, order, color=None, plane=None):
    c = {"type": "SpriteRenderer", "sprite": path, "size": r3(size), "sortingOrder": order}
    if plane:
        c["plane"] = plane
    if color:
        c["color"] = color
    return c


def animator(clips, default=None):
    a = {"type": "Animator", "clips": clips}
    if default:
        a["defaultClip"] = default
    return a


def particles(**f):
    c = {"type": "ParticleSystem"}
    c.update(f)
    return c


def rect(size, pos=None, anchor_min=None, anchor_max=None, pivot=None):
    c = {"type": "RectTransform", "sizeDelta": r3(size)}
    if anchor_min:
        c["anchorMin"] = anchor_min
    if anchor_max:
        c["anchorMax"] = anchor_max
    if pivot:
        c["pivot"] = pivot
    if pos:
        c["anchoredPosition"] = r3(pos)
    return c


def image(color="#FFFFFFFF", spr=None, corner=None, outline=None, raycast=False, **f):
    c = {"type": "Image", "color": color, "raycastTarget": raycast}
    if spr:
        c["sprite"] = spr
        c["preserveAspect"] = True
    if corner is not None:
        c["cornerRadius"] = corner
    if outline:
        c["outlineWidth"], c["outlineColor"] = outline[0], outline[1]
    c.update(f)
    return c


def text(t, size, color="#FFFFFFFF", align="MiddleCenter", bold=True):
    return {"type": "Text", "text": t, "fontSize": size, "color": color, "alignment": align, "bold": bold,
            "raycastTarget": False}


def ui(name, size, pos=None, comps=(), children=None, active=None, layer=None, **kw):
    return obj(name, layer=layer, active=active, comps=[rect(size, pos, **kw)] + list(comps), children=children)


def button_comp():
    return {"type": "Button", "normalColor": "#FFFFFFFF", "pressedColor": "#C8C8C8FF"}


# --------------------------------------------------------------------------
# Standing things (pivot on the ground)

def box(name, x, z, w, d, h, top, front, y0=0.0, facade=False, layer=None, order=ORDER_STANDING, roof=None):
    """A block seen by the pitched camera: front face (facing -z) and top face.
    The object sits on the ground at (x, y0, z); the faces are polygons in
    its local space so that their pivot, and so their paint order, is the
    block's footprint."""
    hw, hd = w / 2.0, d / 2.0
    kids = []
    if facade:
        # Storeys of about one unit, so that the window sprite keeps its shape.
        floors = max(1, int(round(h / 1.1)))
        fh = h / floors
        for i in range(floors):
            kids.append(obj(f"front{i}", comps=[shape("Polygon", order, front, plane="XY", material="Material/Facade",
                                                      points=[(-hw, i * fh, -hd), (hw, i * fh, -hd),
                                                              (hw, (i + 1) * fh, -hd), (-hw, (i + 1) * fh, -hd)])]))
    else:
        kids.append(obj("front", comps=[shape("Polygon", order, front, plane="XY",
                                              points=[(-hw, 0, -hd), (hw, 0, -hd), (hw, h, -hd), (-hw, h, -hd)])]))
    kids.append(obj("top", comps=[shape("Polygon", order, top,
                                        points=[(-hw, h, -hd), (hw, h, -hd), (hw, h, hd), (-hw, h, hd)])]))
    if roof:
        # A gabled roof: a darker front slope and a lighter back slope over the block.
        rh = roof[2]
        kids.append(obj("roofFront", comps=[shape("Polygon", order, roof[0], plane="XY",
                                                  points=[(-hw, h, -hd), (hw, h, -hd), (hw, h + rh, 0), (-hw, h + rh, 0)])]))
        kids.append(obj("roofBack", comps=[shape("Polygon", order, roof[1],
                                                 points=[(-hw, h + rh, 0), (hw, h + rh, 0), (hw, h, hd), (-hw, h, hd)])]))
    return obj(name, pos=(x, y0, z), layer=layer, children=kids)


def cylinder(name, x, z, r, h, top, side, order=ORDER_STANDING, segments=16):
    """A round tank as the pitched camera sees it: a front rectangle under a top disc."""
    top_pts = [(r * math.cos(2 * math.pi * i / segments), h, r * math.sin(2 * math.pi * i / segments))
               for i in range(segments)]
    return obj(name, pos=(x, 0, z), children=[
        obj("side", comps=[shape("Polygon", order, side, plane="XY",
                                 points=[(-r, 0, -r * 0.2), (r, 0, -r * 0.2), (r, h, -r * 0.2), (-r, h, -r * 0.2)])]),
        obj("top", comps=[shape("Polygon", order, top, points=top_pts)]),
    ])


def billboard_offset(h):
    """Local position of a camera-facing sprite's centre whose bottom edge is on the ground."""
    return (0.0, COS_P * h / 2.0, SIN_P * h / 2.0)


def standing_sprite(name, x, y, z, spr, w, h, color=None, order=ORDER_STANDING):
    """A camera-facing sprite standing on the ground at (x, y, z).

    The quad is centred on its object, so the object is lifted along the
    billboard's up axis by half the height; all of a camera-facing quad is at
    one view depth, the same as the ground point under it."""
    ox, oy, oz = billboard_offset(h)
    return obj(name, pos=(x + ox, y + oy, z + oz), rot=BILLBOARD,
               comps=[sprite(spr, (w, h), order, color=color, plane="XY")])


# --------------------------------------------------------------------------
# Land shapes

def land_outline(points, R, rng, n=72, wobble=1.0):
    cx = sum(p[0] for p in points) / len(points)
    cz = sum(p[1] for p in points) / len(points)
    radii = []
    for k in range(n):
        a = 2 * math.pi * k / n
        dx, dz = math.cos(a), math.sin(a)
        best = None
        for px, pz in points:
            vx, vz = px - cx, pz - cz
            t = vx * dx + vz * dz
            perp2 = vx * vx + vz * vz - t * t
            if perp2 < R * R:
                far = t + math.sqrt(R * R - perp2)
                best = far if best is None else max(best, far)
        radii.append(best)
    for k in range(n):
        if radii[k] is None:
            lo = next(radii[(k - j) % n] for j in range(1, n) if radii[(k - j) % n] is not None)
            hi = next(radii[(k + j) % n] for j in range(1, n) if radii[(k + j) % n] is not None)
            radii[k] = (lo + hi) / 2.0
    for _ in range(3):
        radii = [0.25 * radii[(k - 1) % n] + 0.5 * radii[k] + 0.25 * radii[(k + 1) % n] for k in range(n)]
    ph = [rng.uniform(0, 2 * math.pi) for _ in range(3)]
    out = []
    for k in range(n):
        a = 2 * math.pi * k / n
        f = 1 + wobble * (0.045 * math.sin(3 * a + ph[0]) + 0.03 * math.sin(5 * a + ph[1]) +
                          0.02 * math.sin(11 * a + ph[2]))
        out.append((cx + math.cos(a) * radii[k] * f, cz + math.sin(a) * radii[k] * f))
    return (cx, cz), out


def scaled(outline, centre, k, dz=0.0):
    return [(centre[0] + (x - centre[0]) * k, centre[1] + (z - centre[1]) * k + dz) for x, z in outline]


def inside(outline, x, z):
    c = False
    n = len(outline)
    for i in range(n):
        ax, az = outline[i]
        bx, bz = outline[(i + 1) % n]
        if (az > z) != (bz > z) and x < ax + (z - az) * (bx - ax) / (bz - az):
            c = not c
    return c


def edge_distance(outline, x, z):
    d = float("inf")
    n = len(outline)
    for i in range(n):
        ax, az = outline[i]
        bx, bz = outline[(i + 1) % n]
        vx, vz, px, pz = bx - ax, bz - az, x - ax, z - az
        vv = vx * vx + vz * vz
        t = 0.0 if vv == 0 else max(0.0, min(1.0, (px * vx + pz * vz) / vv))
        d = min(d, math.hypot(px - vx * t, pz - vz * t))
    return d


def polygon_obj(name, outline, y, order, color, outline_w=None):
    return obj(name, comps=[shape("Polygon", order, color, points=[(x, y, z) for x, z in outline], outline=outline_w)])


def blob(cx, cz, rx, rz, rng, n=20, wobble=0.12):
    ph = rng.uniform(0, 6.283)
    return [(cx + math.cos(2 * math.pi * k / n) * rx * (1 + wobble * math.sin(3 * 2 * math.pi * k / n + ph)),
             cz + math.sin(2 * math.pi * k / n) * rz * (1 + wobble * math.sin(3 * 2 * math.pi * k / n + ph)))
            for k in range(n)]


# --------------------------------------------------------------------------
# Decorations per biome

BIOMES = {
    "meadow": {"trees": [("tree_round", 6), ("tree_pine", 2), ("tree_bush", 3)], "count": 46,
               "walls": ["#FFF6E8FF", "#F7EBD8FF"], "roofs": [("#D9553FFF", "#F07A5FFF"), ("#C8463AFF", "#E86A55FF"),
                                                            ("#3F7FCFFF", "#5E9BE3FF")]},
    "desert": {"trees": [("tree_cactus", 5), ("tree_rock", 3), ("tree_palm", 2)], "count": 34, "big": ("mesa", 3),
               "walls": ["#F2D3A2FF", "#E8C28CFF"], "flat": ["#C98F55FF", "#D9A56BFF"]},
    "blossom": {"trees": [("tree_blossom", 6), ("tree_round", 2), ("tree_bush", 2)], "count": 44,
                "walls": ["#FFFFFFFF", "#FBF3FFFF"], "roofs": [("#8A5BC2FF", "#A57AD8FF"), ("#D2557FFF", "#E8799CFF")]},
    "snow": {"trees": [("tree_pine_snow", 6), ("tree_pine", 1), ("tree_rock", 1)], "count": 40, "big": ("mountain", 4),
             "walls": ["#A06A43FF", "#8E5B37FF"], "roofs": [("#FFFFFFFF", "#EEF5FAFF")]},
    "city": {"trees": [("tree_round", 3), ("tree_blossom", 2), ("tree_bush", 2)], "count": 26,
             "walls": ["#E8EEF4FF"], "towers": ["#7FB2E5FF", "#E5B37FFF", "#9AD0B5FF", "#D59AD5FF", "#F0E2A0FF",
                                                "#B5C2D0FF"]},
}

SPRITE_SIZE = {  # world width, height of the standing decoration sprites
    "tree_round": (2.0, 2.7), "tree_autumn": (2.0, 2.7), "tree_blossom": (2.0, 2.7), "tree_pine": (1.6, 2.6),
    "tree_pine_snow": (1.6, 2.6), "tree_cactus": (1.1, 1.8), "tree_palm": (2.0, 2.3), "tree_rock": (1.5, 1.1),
    "tree_bush": (1.4, 1.0), "mountain": (7.0, 4.7), "mesa": (6.0, 4.0),
}


def pick(rng, weighted):
    total = sum(w for _, w in weighted)
    r = rng.uniform(0, total)
    for item, w in weighted:
        r -= w
        if r <= 0:
            return item
    return weighted[-1][0]


def free_spot(rng, outline, avoid, min_air, min_edge, taken, min_taken, tries=60):
    xs = [p[0] for p in outline]
    zs = [p[1] for p in outline]
    for _ in range(tries):
        x, z = rng.uniform(min(xs), max(xs)), rng.uniform(min(zs), max(zs))
        if not inside(outline, x, z) or edge_distance(outline, x, z) < min_edge:
            continue
        if any(math.hypot(x - ax, z - az) < min_air for ax, az in avoid):
            continue
        if any(math.hypot(x - tx, z - tz) < min_taken for tx, tz in taken):
            continue
        return x, z
    return None


def town(name, rng, cx, cz, biome, n):
    b = BIOMES[biome]
    kids = []
    spots = []
    for i in range(n * 4):
        if len(spots) >= n:
            break
        x, z = cx + rng.uniform(-2.6, 2.6), cz + rng.uniform(-1.8, 1.8)
        if all(abs(x - sx) > 1.5 or abs(z - sz) > 1.4 for sx, sz in spots):
            spots.append((x, z))
    spots.sort(key=lambda p: -p[1])  # far first keeps the file in paint order
    for i, (x, z) in enumerate(spots):
        wall = rng.choice(b["walls"])
        if biome == "city":
            h = rng.uniform(2.2, 6.5)
            col = rng.choice(b["towers"])
            kids.append(box(f"tower{i}", x, z, rng.uniform(1.1, 1.5), rng.uniform(1.0, 1.3), h, lighten(col, 0.25), col,
                            y0=GROUND_Y, facade=True))
        elif biome == "desert":
            w, d, h = rng.uniform(1.0, 1.5), rng.uniform(0.9, 1.2), rng.uniform(0.6, 1.0)
            kids.append(box(f"house{i}", x, z, w, d, h, rng.choice(b["flat"]), wall, y0=GROUND_Y))
        else:
            w, d, h = rng.uniform(0.9, 1.3), rng.uniform(0.9, 1.1), rng.uniform(0.55, 0.8)
            roof = rng.choice(b["roofs"])
            kids.append(box(f"house{i}", x, z, w, d, h, roof[1], wall, y0=GROUND_Y, roof=(roof[0], roof[1], 0.45)))
    return obj(name, children=kids)


def lighten(c, t):
    r, g, b = (int(c[i:i + 2], 16) for i in (1, 3, 5))
    r, g, b = (int(v + (255 - v) * t) for v in (r, g, b))
    return f"#{r:02X}{g:02X}{b:02X}{c[7:9] if len(c) > 7 else 'FF'}"


# --------------------------------------------------------------------------
# Area panel ("AreaUI"): world-space canvas shown when the map is zoomed out

BLUE, BLUE_SHADOW = "#79DBFFFF", "#007CC3FF"
PANEL_BG, PANEL_EDGE = "#17283FE8", "#FFFFFFFF"
GOLD = "#FFD54AFF"


AREA_UI_SCALE = 0.04
AREA_UI_Y = 2.0
AREA_UI_SIZE = (560, 250)


def area_ui(area):
    bg = lambda kids: ui("BG", (560, 250), comps=[image(PANEL_BG, corner=40, outline=(5, "#FFFFFF"), raycast=True),
                                                  {"type": "Shadow", "effectColor": "#00000060",
                                                   "effectDistance": [0, -10]}], children=kids)
    income = ui("Income", (560, 250), children=[bg([
        ui("txtWorld", (500, 70), (0, 78), [text(f"Area {area['index']}", 56)]),
        ui("imgCoin", (56, 56), (-170, 8), [image(spr="Atlas/World/coin")]),
        ui("txtIncome", (360, 64), (30, 8), [text("0/S", 50, GOLD, "MiddleLeft")]),
        ui("progress", (470, 40), (0, -70), [image("#0B1626FF", corner=20)], children=[
            ui("percent", (470, 40), comps=[image("#6EE07AFF", corner=20, imageType="Filled", fillMethod="Horizontal",
                                                  fillOrigin=0, fillAmount=0.0)]),
        ]),
        ui("txtPercent", (470, 40), (0, -70), [text("0.00%", 32)]),
    ])])
    lock = ui("Lock", (560, 250), active=False, children=[bg([
        ui("imgLock", (56, 56), (-200, 78), [image(spr="Atlas/World/icon_lock")]),
        ui("txtLevel", (420, 60), (30, 78), [text(area["levelText"], 40, "#FFFFFFFF", "MiddleLeft")]),
        ui("btnUnlock", (440, 112), (0, -32),
           [image(BLUE, corner=30, raycast=True),
            {"type": "Shadow", "effectColor": BLUE_SHADOW, "effectDistance": [0, -10]}, button_comp()], children=[
            ui("imgCoin", (60, 60), (-150, 0), [image(spr="Atlas/World/coin")]),
        ]),
        # Over the button, as its label; the panel binds it as "BG/txtCost".
        ui("txtCost", (300, 90), (30, -32), [text("0", 56, "#12304DFF")]),
    ])])
    cx, cz = area["panel"]
    return obj("AreaUI", pos=(cx, AREA_UI_Y, cz), scale=(AREA_UI_SCALE,) * 3, layer="AreaUI",
               comps=[rect(AREA_UI_SIZE), {"type": "Canvas", "renderMode": "WorldSpace", "sortingOrder": 10}],
               children=[income, lock],
               what="area panel; AreaUI binds Income/BG/... and Lock/BG/...; drawn while zoomed fully out")


# --------------------------------------------------------------------------
# The map

def level(rng):
    areas = []
    for a in AREAS:
        areas.append(area_obj(a, rng))
    water_kids = []
    # Scattered wave marks on the open sea, clear of the land.
    lands = [a["_outline"] for a in AREAS]
    placed = 0
    wrng = random.Random(7)
    while placed < 90:
        x = wrng.uniform(WATER_CENTRE[0] - 110, WATER_CENTRE[0] + 110)
        z = wrng.uniform(WATER_CENTRE[1] - 170, WATER_CENTRE[1] + 170)
        if any(inside(scaled(o, centroid(o), 1.25), x, z) for o in lands):
            continue
        water_kids.append(obj(f"wave{placed}", pos=(x, GROUND_Y - 0.28, z),
                              comps=[sprite("Atlas/World/wave", (2.2, 0.8), ORDER_WAVES, color="#FFFFFFA0")]))
        placed += 1
    islets = [islet(i, *it) for i, it in enumerate(ISLETS)]
    hand = guide_hand()
    return obj("Level", children=[
        obj("Map", layer="Map", tag="Map", pos=(WATER_CENTRE[0], GROUND_Y, WATER_CENTRE[1]),
            comps=[{"type": "BoxCollider", "center": [0, -0.1, 0], "size": [WATER_SIZE[0], 0.2, WATER_SIZE[1]]},
                   shape("Quad", ORDER_WATER, WATER, size=WATER_SIZE, )],
            what="the sea and the drag surface: route drawing raycasts this collider (top at y = -1)"),
        obj("Waves", children=water_kids),
        obj("Islets", children=islets),
        obj("AreaRoot", children=areas, what="child k-1 is area k"),
        hand,
    ])


def centroid(outline):
    return (sum(p[0] for p in outline) / len(outline), sum(p[1] for p in outline) / len(outline))


def islet(i, x, z, r, kind):
    rng = random.Random(100 + i)
    out = blob(x, z, r, r * 0.8, rng, n=18, wobble=0.15)
    kids = [
        polygon_obj("shallow", scaled(out, (x, z), 1.0 + 2.2 / r), GROUND_Y - 0.25, ORDER_SHALLOW, "#68BDEB99"),
        polygon_obj("cliff", out, GROUND_Y - 0.7, ORDER_CLIFF, "#C9B27AFF"),
        polygon_obj("land", out, GROUND_Y, ORDER_LAND, "#9ED27AFF", outline_w=(0.6, "#F3E6AEFF")),
    ]
    if kind == "lighthouse":
        kids.append(box("lighthouse", x, z, 0.7, 0.7, 2.6, "#E84A3AFF", "#FFFFFFFF", y0=GROUND_Y))
        kids.append(box("lamp", x, z, 0.9, 0.9, 0.5, "#FFE27AFF", "#FFD23AFF", y0=GROUND_Y + 2.6))
        kids.append(standing_sprite("palm", x - 1.6, GROUND_Y, z - 0.6, "Atlas/World/tree_palm", 1.8, 2.1))
    elif kind == "palms":
        for j, (dx, dz) in enumerate(((-0.8, 0.4), (0.7, -0.3), (0.1, -1.0))[: 2 if r < 2.6 else 3]):
            kids.append(standing_sprite(f"palm{j}", x + dx, GROUND_Y, z + dz, "Atlas/World/tree_palm", 1.9, 2.2))
    else:
        kids.append(standing_sprite("rock", x, GROUND_Y, z, "Atlas/World/tree_rock", 1.6, 1.2))
    return obj(f"Islet{i + 1}", children=kids)


def area_obj(a, rng):
    pts = a["airports"]
    centre, outline = land_outline(pts, 11.5, rng)
    a["_outline"] = outline
    a["centre"] = (round(centre[0], 2), round(centre[1], 2))
    a["panel"] = (round(centre[0], 2), round(centre[1], 2))
    biome = a["biome"]
    ground = [
        polygon_obj("Shallow", scaled(outline, centre, 1.16), GROUND_Y - 0.25, ORDER_SHALLOW, SHALLOW),
        polygon_obj("Cliff", outline, GROUND_Y - 0.9, ORDER_CLIFF, a["cliff"]),
        polygon_obj("Land", outline, GROUND_Y, ORDER_LAND, a["land"], outline_w=(0.9, a["beach"])),
        polygon_obj("Inner", land_outline(pts, 8.0, rng, wobble=1.6)[1], GROUND_Y, ORDER_PATCH, a["inner"]),
    ]
    # Patches: fields, dunes, lavender rows, frozen lakes, city blocks.
    patches = []
    taken = []
    patch_specs = {
        "meadow": (5, [("#D8D27AFF", "#C7BF62FF"), ("#B5DB6EFF", "#A1C95CFF"), ("#E3C184FF", "#CFAA6CFF")]),
        "desert": (5, [("#F8E3B4FF", "#EBCB8AFF")]),
        "blossom": (5, [("#9E7FD0FF", "#8A6BBEFF"), ("#D7B6E8FF", "#C39CDAFF")]),
        "snow": (3, [("#BFE3F5FF", "#E9F7FDFF")]),
        "city": (6, [("#9CA8B3FF", "#8C98A3FF")]),
    }
    count, palette = patch_specs[biome]
    for i in range(count):
        spot = free_spot(rng, outline, pts, 8.5, 3.5, taken, 7.0)
        if not spot:
            continue
        taken.append(spot)
        x, z = spot
        fill, edge = rng.choice(palette)
        if biome in ("meadow", "blossom"):
            w, d, ang = rng.uniform(3.5, 5.5), rng.uniform(2.5, 3.5), rng.uniform(-25, 25)
            rows = []
            for k in range(4 if biome == "blossom" else 3):
                rows.append(obj(f"row{k}", pos=(0, 0.005, -d / 2 + d * (k + 0.5) / (4 if biome == "blossom" else 3)),
                                comps=[shape("Quad", ORDER_PATCH + 2, edge, size=(w * 0.9, 0.22))]))
            patches.append(obj(f"field{i}", pos=(x, GROUND_Y, z), rot=(0, ang, 0),
                               comps=[shape("RoundedRect", ORDER_PATCH + 1, fill, size=(w, d), corner=0.4)],
                               children=rows))
        elif biome == "desert":
            patches.append(obj(f"dune{i}", comps=[shape("Polygon", ORDER_PATCH + 1, fill, points=[
                (px, GROUND_Y, pz) for px, pz in blob(x, z, rng.uniform(2.5, 4.0), rng.uniform(1.2, 2.0), rng)])]))
        elif biome == "snow":
            patches.append(obj(f"lake{i}", comps=[shape("Polygon", ORDER_PATCH + 1, fill, outline=(0.35, edge), points=[
                (px, GROUND_Y, pz) for px, pz in blob(x, z, rng.uniform(2.2, 3.2), rng.uniform(1.4, 2.0), rng)])]))
        else:
            patches.append(obj(f"park{i}", pos=(x, GROUND_Y, z), comps=[
                shape("RoundedRect", ORDER_PATCH + 1, "#8CCB72FF", size=(rng.uniform(3.0, 4.2), rng.uniform(2.4, 3.0)),
                      corner=0.5, outline=(0.3, "#E8EEF2FF"))]))
    if biome == "meadow":
        spot = free_spot(rng, outline, pts, 9.0, 4.0, taken, 7.0)
        if spot:
            taken.append(spot)
            patches.append(obj("lake", comps=[shape("Polygon", ORDER_PATCH + 1, "#5FB7E8FF", outline=(0.45, "#E9DFA8FF"),
                                                    points=[(px, GROUND_Y, pz) for px, pz in
                                                            blob(spot[0], spot[1], 3.0, 2.0, rng)])]))
    # Towns: one beside every airport, on the side away from the area's middle.
    towns = []
    for i, (ax, az) in enumerate(pts):
        dx, dz = ax - centre[0], az - centre[1]
        L = math.hypot(dx, dz) or 1.0
        best = None
        for turn in (0, 35, -35, 70, -70, 110, -110, 180):
            t = math.radians(turn)
            ux, uz = (dx * math.cos(t) - dz * math.sin(t)) / L, (dx * math.sin(t) + dz * math.cos(t)) / L
            tx, tz = ax + ux * 8.2, az + uz * 6.4
            if (inside(outline, tx, tz) and edge_distance(outline, tx, tz) > 2.8 and
                    all(math.hypot(tx - bx, tz - bz) > 7.0 for bx, bz in pts) and
                    all(math.hypot(tx - sx, tz - sz) > 5.0 for sx, sz in taken)):
                best = (tx, tz)
                break
        if best:
            taken.append(best)
            towns.append(town(f"Town{i + 1}", rng, best[0], best[1], biome, 6 if biome == "city" else 5))
    # Trees and rocks.
    decor = []
    kit = BIOMES[biome]
    spots = []
    # Mountains and mesas first: they need the most room.
    if "big" in kit:
        kind, n = kit["big"]
        for i in range(n):
            spot = free_spot(rng, outline, pts, 8.5, 3.5, taken + spots, 6.5, tries=600)
            if not spot:
                continue
            spots.append(spot)
            w, h = SPRITE_SIZE[kind]
            k = rng.uniform(0.9, 1.2)
            decor.append((spot[1], kind, spot[0], w * k, h * k))
    for i in range(kit["count"]):
        kind = pick(rng, kit["trees"])
        spot = free_spot(rng, outline, pts, 7.2, 1.6, taken + spots, 1.4)
        if not spot:
            continue
        spots.append(spot)
        w, h = SPRITE_SIZE[kind]
        k = rng.uniform(0.85, 1.15)
        decor.append((spot[1], kind, spot[0], w * k, h * k))
    decor.sort(key=lambda d: -d[0])
    trees = [standing_sprite(f"{kind}{i}", x, GROUND_Y, z, f"Atlas/World/{kind}", w, h)
             for i, (z, kind, x, w, h) in enumerate(decor)]
    points = [obj(f"Point{i + 1}", pos=(x - centre[0], AIRPORT_Y, z - centre[1])) for i, (x, z) in enumerate(pts)]
    a["levelText"] = area_level_text(a["index"])
    area = obj(f"Area{a['index']}", layer="Area", children=[
        obj("Ground", children=ground),
        obj("Patches", children=patches),
        obj("Towns", children=towns),
        obj("Trees", children=trees),
        obj("PointRoot", pos=(centre[0], 0, centre[1]), children=points,
            what="child i is where airport i of the area stands (world position)"),
        area_ui(a),
    ], what=a["name"])
    return area


def area_level_text(index):
    # The player level an area needs comes from the area table; the panel's
    # text is scene data that the game never rewrites.
    need = AREA_UNLOCK_LEVEL.get(index)
    return f"Needs Lv.{need}" if need else "Unlocks later"


AREA_UNLOCK_LEVEL = {}


def load_unlock_levels(root):
    """Reads the area table (refdata/area.txt) when it is there: a description
    line, the column names, then one row per area (Index, StartAirport,
    FinishAirport, UnlockLevel)."""
    path = os.path.join(root, "refdata", "area.txt")
    if not os.path.exists(path):
        return
    with open(path, encoding="utf-8-sig") as f:
        lines = [ln.rstrip("\r\n").split("\t") for ln in f if ln.strip()]
    if not lines:
        return
    at = next((i for i, ln in enumerate(lines) if "Index" in ln and "UnlockLevel" in ln), None)
    if at is None:
        return
    head = lines[at]
    ii, ul = head.index("Index"), head.index("UnlockLevel")
    for row in lines[at + 1:]:
        try:
            AREA_UNLOCK_LEVEL[int(row[ii])] = int(row[ul])
        except (ValueError, IndexError):
            continue


# --------------------------------------------------------------------------
# The tutorial hand

def guide_hand():
    """The tutorial hand: a world-space canvas (so it is drawn over the airport
    panels it points at) whose pivot is the object the tutorial moves. The
    fingertip and the click rings sit one unit right and up of that point on
    screen, a little inside the airport it points at."""
    size = 440.0  # canvas units; the canvas is scaled by 0.01
    tx, ty = gen_sprites.hand_tip()
    tip = (100.0, 85.0)
    off = ((tx - 0.5) * size, (0.5 - ty) * size)  # fingertip from the picture's centre
    hand_at = (tip[0] - off[0], tip[1] - off[1])
    ring = lambda name, delay: ui(name, (150, 150), tip, comps=[
        image("#FFFFFFFF", spr="Atlas/World/icon_ring"),
        animator({"Pulse": {"loop": True, "duration": 1.0,
                            "scale": ([[0, 0.3], [1.0, 1.7]] if delay == 0 else
                                      [[0, 1.0], [0.5, 1.7], [0.501, 0.3], [1.0, 1.0]]),
                            "alpha": ([[0, 1.0], [1.0, 0.0]] if delay == 0 else
                                      [[0, 0.5], [0.5, 0.0], [0.501, 1.0], [1.0, 0.5]])}}, "Pulse")])
    press = [0.35 * 0.6, 0.35 * 0.5 * COS_P, 0.35 * 0.5 * SIN_P]
    return obj("GuideHand", pos=TUTORIAL_HAND, scale=(0.01, 0.01, 0.01), comps=[
        rect((10, 10)), {"type": "Canvas", "renderMode": "WorldSpace", "sortingOrder": 30},
        animator({"Tap": {"loop": True, "duration": 1.0, "curve": "smooth",
                          "position": [[0, [0, 0, 0]], [0.3, press], [0.45, press], [0.8, [0, 0, 0]]],
                          "scale": [[0, 1.0], [0.3, 0.92], [0.45, 0.92], [0.8, 1.0]]}}, "Tap")],
        children=[
            ui("click", (10, 10), children=[ring("ring", 0), ring("ring (1)", 0.5)]),
            ui("Hand", (size, size), (round(hand_at[0], 1), round(hand_at[1], 1)),
               [image("#FFFFFFFF", spr="Atlas/World/hand")]),
        ], what="placed by the tutorial; the fingertip is where the click rings pulse")


# --------------------------------------------------------------------------
# The airport

# Canvas units per world unit of the airport's panels and badges.
UI_SCALE = 0.02
# The airport panel hangs below (in front of) the airport.
PANEL_POS = (0.0, 1.0, -5.9)

PAD_COLORS = ["#C9B58AFF", "#D3D7DCFF", "#CDD2D8FF", "#C8CDD4FF", "#C4CAD3FF"]


def runway(name, x, z, length, width, color=None, ang=0.0):
    return obj(name, pos=(x, 0.02, z), rot=(0, 90 + ang, 0),
               comps=[sprite("Atlas/World/runway", (width, length), ORDER_RUNWAY, color=color)])


def tower(name, x, z, h, cab, beacon=False):
    kids = [box("shaft", 0, 0, 0.45, 0.45, h, "#E9EDF1FF", "#D4DAE1FF"),
            box("cab", 0, 0, cab, cab, 0.55, "#2D6E9EFF", "#5FC3E8FF", y0=h),
            box("roof", 0, 0, cab * 1.1, cab * 1.1, 0.12, "#EEF2F6FF", "#B9C2CCFF", y0=h + 0.55)]
    if beacon:
        kids.append(obj("beacon", pos=(0, h + 0.9, -cab * 0.3), rot=BILLBOARD, comps=[
            shape("Circle", ORDER_STANDING, "#FF3B30FF", size=(0.32, 0.32), plane="XY"),
            animator({"Blink": {"loop": True, "duration": 1.2, "alpha": [[0, 1], [0.5, 1], [0.6, 0.15], [1.2, 0.15]]}},
                     "Blink")]))
    return obj(name, pos=(x, 0, z), children=kids)


def parked_plane(name, x, z, size, yaw):
    return obj(name, pos=(x, 0.05, z), rot=(0, yaw, 0),
               comps=[sprite("Atlas/World/plane", (size, size), ORDER_MARK + 2)])


def hangar(name, x, z, w, d, h):
    return obj(name, pos=(x, 0, z), children=[
        box("body", 0, 0, w, d, h, "#9FB3C6FF", "#C5D2DEFF", roof=("#7E93A8FF", "#9FB3C6FF", 0.35)),
        obj("door", comps=[shape("Polygon", ORDER_STANDING, "#56677AFF", plane="XY",
                                 points=[(-w * 0.35, 0, -d / 2 - 0.01), (w * 0.35, 0, -d / 2 - 0.01),
                                         (w * 0.35, h * 0.8, -d / 2 - 0.01), (-w * 0.35, h * 0.8, -d / 2 - 0.01)])]),
    ])


def pad(name, w, d, color, edge=None):
    return obj(name, pos=(0, 0.0, 0), comps=[shape("RoundedRect", ORDER_PAD, color, size=(w, d), corner=0.8,
                                                   outline=(0.18, edge or "#FFFFFFB0"))])


def apron(name, x, z, w, d):
    return obj(name, pos=(x, 0.01, z), comps=[shape("RoundedRect", ORDER_RUNWAY, "#8F979FFF", size=(w, d), corner=0.2)])


def model(level):
    """The five looks of an airport, from a dirt strip to a hub."""
    if level == 1:
        return obj("Lv1", children=[
            pad("pad", 6.6, 4.0, PAD_COLORS[0], "#FFFFFF90"),
            runway("runway", 0, -0.7, 5.2, 0.9, color="#D9C9A8FF"),
            box("hut", 1.6, 1.0, 1.3, 0.9, 0.7, "#D9553FFF", "#F5EBDDFF", roof=("#B8432FFF", "#D9553FFF", 0.35)),
            box("shed", -1.2, 1.1, 0.9, 0.7, 0.5, "#8E9AA6FF", "#C9D1D9FF"),
            obj("windsock", pos=(-2.7, 0, 0.9), children=[
                box("pole", 0, 0, 0.08, 0.08, 1.1, "#EEEEEEFF", "#CCCCCCFF"),
                obj("sock", pos=(0.25, 1.0, 0), rot=BILLBOARD, comps=[
                    shape("Quad", ORDER_STANDING, "#FF7A1AFF", size=(0.5, 0.18), plane="XY")])]),
        ])
    if level == 2:
        return obj("Lv2", children=[
            pad("pad", 7.6, 4.6, PAD_COLORS[1]),
            runway("runway", 0, -0.9, 6.8, 1.05),
            apron("apron", -0.6, 0.75, 3.0, 0.8),
            box("terminal", -0.6, 1.55, 2.6, 1.0, 0.9, "#7FA7C9FF", "#F4F6F8FF"),
            box("shed", -3.0, 1.4, 0.9, 0.8, 0.6, "#8E9AA6FF", "#C9D1D9FF"),
            tower("tower", 2.4, 1.4, 1.8, 0.75),
        ])
    if level == 3:
        return obj("Lv3", children=[
            pad("pad", 8.6, 5.2, PAD_COLORS[2]),
            runway("runway", 0, -1.2, 8.0, 1.2),
            apron("taxiway", 0, -0.2, 7.0, 0.3),
            apron("apron", -0.8, 0.75, 4.2, 1.0),
            parked_plane("parked", -1.9, 0.8, 1.1, 180),
            box("terminal", -0.8, 1.85, 3.6, 1.1, 1.1, "#5E8FB8FF", "#CFE6F5FF", facade=True),
            cylinder("tank", -3.6, 1.8, 0.38, 0.7, "#F2F4F6FF", "#D7DDE3FF"),
            tower("tower", 2.9, 1.6, 2.6, 0.85),
        ])
    if level == 4:
        return obj("Lv4", children=[
            pad("pad", 9.6, 5.8, PAD_COLORS[3]),
            runway("runway", 0, -1.5, 9.2, 1.35),
            apron("taxiway", 0, -0.45, 8.2, 0.32),
            apron("apron", -0.6, 0.7, 5.2, 1.1),
            parked_plane("parked1", -2.4, 0.75, 1.2, 180),
            parked_plane("parked2", 0.2, 0.75, 1.2, 180),
            box("terminal", -0.6, 1.95, 5.0, 1.2, 1.3, "#3F7FB5FF", "#BFE2F7FF", facade=True),
            hangar("hangar", 3.6, 1.7, 1.6, 1.3, 1.0),
            tower("tower", -3.9, 1.5, 3.4, 0.95, beacon=True),
        ])
    return obj("Lv5", children=[
        pad("pad", 10.6, 6.6, PAD_COLORS[4], "#FFC845FF"),
        runway("runway1", 0, -2.0, 10.0, 1.4),
        runway("runway2", 0, -0.35, 8.4, 1.1),
        apron("apron", -0.4, 1.05, 6.6, 1.2),
        parked_plane("parked1", -3.0, 1.1, 1.25, 180),
        parked_plane("parked2", -0.9, 1.1, 1.25, 180),
        parked_plane("parked3", 1.2, 1.1, 1.25, 180),
        box("terminal", -0.4, 2.35, 6.4, 1.3, 1.2, "#2F6FA8FF", "#BFE2F7FF", facade=True),
        box("terminalTop", -0.4, 2.55, 3.6, 0.8, 0.7, "#FFC845FF", "#9FD3F2FF", y0=1.2),
        cylinder("tank1", 4.1, 2.6, 0.42, 0.8, "#F2F4F6FF", "#D7DDE3FF"),
        cylinder("tank2", 4.9, 2.4, 0.42, 0.8, "#F2F4F6FF", "#D7DDE3FF"),
        tower("tower", 4.3, 1.2, 4.4, 1.05, beacon=True),
        obj("radar", pos=(-4.6, 0, 2.3), children=[
            box("mast", 0, 0, 0.18, 0.18, 1.2, "#E9EDF1FF", "#C9D1D9FF"),
            obj("dish", pos=(0, 1.3, 0), comps=[
                shape("RoundedRect", ORDER_STANDING, "#F2F4F6FF", size=(1.0, 0.25), corner=0.1, outline=(0.05, "#7D8A97FF")),
                animator({"Spin": {"loop": True, "duration": 3.0, "rotation": [[0, [0, 0, 0]], [3.0, [0, 360, 0]]]}},
                         "Spin")])]),
    ])


def fx_burst(name, pos, color_a, color_b, count, speed, life, size, gravity, material="Material/FxSparkle",
             radius=0.4, order=ORDER_FX):
    return obj(name, pos=pos, comps=[particles(
        material=material, sortingOrder=order, playOnAwake=False, loop=False, duration=0.1, burstCount=count,
        lifetime=life, startSpeed=speed, startSize=size[0], endSize=size[1], startColor=color_a, endColor=color_b,
        gravity=gravity, shapeRadius=radius, maxParticles=max(32, count * 2))])


def airport_panel():
    """The airport's world-space panel ("UI"): owned -> level, gain, upgrade; for sale -> buy button."""
    shadow = lambda: {"type": "Shadow", "effectColor": BLUE_SHADOW, "effectDistance": [0, -8]}
    unlock = ui("Unlock", (600, 230), children=[
        ui("BG", (600, 230), comps=[image(PANEL_BG, corner=36, outline=(4, "#FFFFFF"), raycast=True),
                                     {"type": "Shadow", "effectColor": "#00000050", "effectDistance": [0, -8]}]),
        ui("txtLevel", (200, 70), (-180, 62), [text("Lv.1", 46, "#FFFFFFFF", "MiddleLeft")]),
        ui("imgPrestige", (70, 70), (-40, 62), [image(spr="Atlas/UI/ranking1")], active=False),
        ui("imgCoin", (52, 52), (40, 62), [image(spr="Atlas/World/coin")]),
        ui("txtGain", (220, 70), (180, 62), [text("0", 46, GOLD, "MiddleLeft")]),
        ui("btnReset", (92, 92), (-232, -44), [image("#B07CFFFF", corner=46, raycast=True),
                                                {"type": "Shadow", "effectColor": "#5B2DB0FF", "effectDistance": [0, -8]},
                                                button_comp()], active=False,
           children=[ui("icon", (56, 56), comps=[image(spr="Atlas/World/icon_reset")])]),
        ui("btnUpgrade", (330, 96), (-10, -44), [image(BLUE, corner=28, raycast=True), shadow(), button_comp()],
           children=[ui("icon", (50, 50), (-120, 0), [image("#12304DFF", spr="Atlas/World/icon_up")]),
                     ui("txtCost", (240, 90), (30, 0), [text("0", 48, "#12304DFF")])]),
        ui("btnInfo", (92, 92), (230, -44), [image("#FFFFFFFF", corner=46, raycast=True),
                                             {"type": "Shadow", "effectColor": "#8FA3B8FF", "effectDistance": [0, -8]},
                                             button_comp()],
           children=[ui("icon", (60, 60), comps=[image("#2E6FB0FF", spr="Atlas/World/icon_info")])]),
        ui("Max", (330, 96), (-10, -44), [image("#FFC845FF", corner=28, outline=(4, "#FFFFFF"))], active=False,
           children=[ui("txt", (300, 90), comps=[text("MAX", 54, "#7A4A00FF")])]),
    ])
    # For sale, the buy button sits on the empty lot itself (where the tutorial
    # hand points) rather than under it: lifted by the panel's own drop.
    lift = -(PANEL_POS[1] * COS_P + PANEL_POS[2] * SIN_P) / UI_SCALE
    wait = ui("WaitUnlock", (600, 230), (0, round(lift, 1)), active=False, children=[
        ui("btnUnlock", (350, 116), (0, 0), [image(BLUE, corner=34, raycast=True),
                                             {"type": "Shadow", "effectColor": BLUE_SHADOW, "effectDistance": [0, -10]},
                                             button_comp()],
           children=[ui("imgCoin", (60, 60), (-118, 0), [image(spr="Atlas/World/coin")]),
                     ui("txtCost", (250, 100), (34, 0), [text("0", 58, "#12304DFF")])]),
    ])
    return obj("UI", layer="UpgradeUI", pos=PANEL_POS, scale=(UI_SCALE,) * 3,
               comps=[rect((600, 230)), {"type": "Canvas", "renderMode": "WorldSpace"}],
               children=[unlock, wait], what="airport panel; AirportUI binds Unlock/... and WaitUnlock/...")


def airport_prefab():
    num = obj("txtNum", pos=(-4.6, 0.4, -0.6), rot=BILLBOARD, comps=[
        shape("Circle", ORDER_SKULL - 2, "#17283FFF", size=(1.6, 1.6), plane="XY", outline=(0.12, "#FFFFFFFF"))],
        children=[obj("txtNum", pos=(0, 0, -0.01), comps=[
            {"type": "WorldText", "text": "1", "fontSize": 1.0, "bold": True, "color": "#FFFFFFFF",
             "sortingOrder": ORDER_SKULL - 1}])],
        what="airport number badge; the number is the WorldText of txtNum/txtNum")
    new = obj("New", pos=(3.4, 3.0, 0.8), rot=BILLBOARD, active=False, comps=[
        shape("RoundedRect", ORDER_SKULL - 2, "#FF4D4DFF", size=(2.9, 1.3), plane="XY", corner=0.65,
              outline=(0.1, "#FFFFFFFF")),
        animator({"Bob": {"loop": True, "duration": 1.2, "curve": "smooth",
                          "position": [[0, [0, 0, 0]], [0.6, [0, 0.35, 0]], [1.2, [0, 0, 0]]]}}, "Bob")],
        children=[obj("txt", pos=(0, 0, -0.01), comps=[
            {"type": "WorldText", "text": "NEW", "fontSize": 0.8, "bold": True, "color": "#FFFFFFFF",
             "sortingOrder": ORDER_SKULL - 1}])],
        what="marker of a newly opened airport")
    tips = obj("Tips", pos=(0, 2.0, 0.6), rot=BILLBOARD, active=False,
               comps=[animator({"Bob": {"loop": True, "duration": 0.9, "curve": "smooth",
                                        "position": [[0, [0, 0, 0]], [0.45, [0, 0.5, 0]], [0.9, [0, 0, 0]]]}}, "Bob")],
               children=[obj("coin", pos=(0, 0.9, 0), comps=[sprite("Atlas/World/coin", (1.9, 1.9), ORDER_SKULL, plane="XY")]),
                         obj("arrow", pos=(0, -0.55, 0), comps=[sprite("Atlas/World/icon_down", (1.0, 1.0), ORDER_SKULL,
                                                                       color="#5CE06BFF", plane="XY")])],
               what="shown while the airport is for sale and affordable")
    # The pop-up grows from nothing to its full size by its own scale (0 to 1),
    # so the canvas's world scale sits one level down, on "Image".
    close = obj("close", layer="Line", pos=(0, 3.0, 1.0), active=False,
                children=[obj("Image", layer="Line", scale=(UI_SCALE,) * 3,
                              comps=[rect((300, 130)), {"type": "Canvas", "renderMode": "WorldSpace", "sortingOrder": 6},
                                     image("#FFFFFFFF", corner=30, raycast=True),
                                     {"type": "Shadow", "effectColor": "#00000055", "effectDistance": [0, -8]}],
                             children=[ui("btnClear", (260, 96), comps=[image("#FF5A4FFF", corner=26, raycast=True),
                                                                        {"type": "Shadow", "effectColor": "#B0261EFF",
                                                                         "effectDistance": [0, -7]}, button_comp()],
                                          children=[ui("icon", (44, 44), (-80, 0), [image(spr="Atlas/World/icon_clear")]),
                                                    ui("txt", (160, 80), (30, 0), [text("CLEAR", 40)])])])],
                what="clear-routes pop-up, shown in the route view")
    base = obj("airport_base", children=[
        obj("lot", comps=[shape("RoundedRect", ORDER_LOT, "#FFFFFF38", size=(6.4, 4.0), corner=0.8,
                                outline=(0.16, "#FFFFFFD0"))]),
        obj("cross1", pos=(0, 0.01, 0), rot=(0, 32, 0), comps=[shape("Quad", ORDER_LOT + 1, "#FFFFFF90", size=(4.2, 0.16))]),
        obj("cross2", pos=(0, 0.01, 0), rot=(0, -32, 0), comps=[shape("Quad", ORDER_LOT + 1, "#FFFFFF90", size=(4.2, 0.16))]),
        standing_sprite("sign", 2.2, 0, 1.2, "Atlas/World/icon_plane", 0.9, 0.9, color="#FFFFFFFF"),
    ], what="empty lot shown while the airport waits to be bought")
    models = obj("airport", children=[model(i) for i in range(1, 6)], what="level models 0..4; one is active")
    for i, m in enumerate(models["children"]):
        if i > 0:
            m["active"] = False
    fx_upgrade = fx_burst("FxUpgrade", (0, 1.0, 0), "#FFF6B0FF", "#FFB02000", 34, [2.5, 6.0], [0.6, 1.1], (0.9, 0.2), 4.0)
    fx_gain = fx_burst("FxGain", (0, 1.2, 0), "#FFE27AFF", "#FFC84500", 10, [1.0, 2.5], [0.5, 0.8], (0.6, 0.15), -1.5,
                       material="Material/FxGlow")
    fx_click = fx_burst("FxClick", (0, 0.6, 0), "#FFFFFFFF", "#79DBFF00", 18, [4.0, 7.0], [0.3, 0.5], (0.7, 0.1), 0.0,
                        material="Material/FxGlow")
    return obj("Airport1", layer="Airport", tag="Airport",
               comps=[{"type": "SphereCollider", "center": [0, 0.5, 0], "radius": 3.4},
                      animator({"Unlock": {"duration": 0.55, "curve": "smooth",
                                           "scale": [[0, 0.2], [0.25, 1.18], [0.4, 0.94], [0.55, 1.0]]}})],
               children=[base, models, num, new, tips,
                         obj("GainPoint", pos=(0, 3.2, 0.6)), fx_upgrade, fx_gain, fx_click, close,
                         airport_panel()],
               what="one airport; AirportView + TriggerProxy go on this root")


# --------------------------------------------------------------------------
# Route, plane, crash and effects

def line_prefab():
    return obj("Line", layer="Line", what="empty parent of a route's track dots")


def dot_prefab():
    return obj("Dot", layer="Line", comps=[{"type": "SpriteRenderer", "material": "Material/Track_blue",
                                            "size": [0.42, 0.8], "sortingOrder": ORDER_DOT}],
               what="one track dash; its material is swapped between Track_blue, Track_ash and Track_Red")


def plane_prefab():
    trail = obj("Trail", pos=(0, -0.05, -1.3), comps=[particles(
        material="Material/FxGlow", sortingOrder=ORDER_PLANE_TRAIL, loop=True, duration=1.0, emissionRate=9.0,
        lifetime=[0.45, 0.6], startSpeed=[0.0, 0.1], startSize=0.42, endSize=0.08, startColor="#FFFFFFB0",
        endColor="#FFFFFF00", maxParticles=16)])
    return obj("Plane", layer="Plane", tag="Plane",
               comps=[{"type": "SphereCollider", "isTrigger": True, "center": [0, 0, 0], "radius": 0.8}],
               children=[
                   obj("Shadow", pos=(0, 0.03, 0), comps=[sprite("Atlas/World/plane_shadow", (2.6, 2.6), ORDER_SHADOW,
                                                                 color="#0A1E3050")]),
                   obj("Plane", pos=(0, 5, 0), comps=[sprite("Atlas/World/plane", (3.0, 3.0), ORDER_PLANE)],
                       children=[trail]),
               ], what="PlaneProxy goes on this root; the child 'Plane' is lifted to 5 or 4 by direction")


def skull_prefab():
    return obj("skull", rot=BILLBOARD, children=[
        obj("Icon", comps=[sprite("Atlas/World/skull", (2.8, 2.8), ORDER_SKULL, plane="XY"),
                           animator({"Bob": {"loop": True, "duration": 1.4, "curve": "smooth",
                                             "position": [[0, [0, 0, 0]], [0.7, [0, 0.35, 0]], [1.4, [0, 0, 0]]]}},
                                    "Bob")]),
    ], what="crash marker; SkullProxy goes on the root (it scales the root)")


def explosion_prefab():
    # The blast is lifted to where the planes are drawn (their models fly 4 to 5
    # above the track); the root keeps a little ground dust whose system lives
    # longest, so that its stop means the whole effect is over.
    blast = obj("Blast", pos=(0, 4.5, 0), comps=[particles(
        material="Material/FxGlow", sortingOrder=ORDER_FX + 1, duration=0.25, burstCount=34, emissionRate=40.0,
        lifetime=[0.55, 1.2], startSpeed=[1.5, 5.5], startSize=2.6, endSize=0.7, startColor="#FFE45CFF",
        endColor="#E0260060", gravity=-3.0, shapeRadius=0.6, maxParticles=80)], children=[
        obj("Smoke", comps=[particles(material="Material/FxGlow", sortingOrder=ORDER_FX, duration=0.2, burstCount=14,
                                      lifetime=[0.9, 1.15], startSpeed=[0.5, 1.8], startSize=1.8, endSize=3.6,
                                      startColor="#3C3C3CF0", endColor="#3A3A3A00", velocity=[0, 2.0, 0],
                                      shapeRadius=0.8, maxParticles=24)]),
        obj("Debris", comps=[particles(sortingOrder=ORDER_FX + 2, duration=0.1, burstCount=14, lifetime=[0.5, 0.9],
                                       startSpeed=[5.0, 9.0], startSize=0.28, endSize=0.18, startColor="#3A2A22FF",
                                       endColor="#3A2A2200", gravity=9.0, particleShape="Quad", maxParticles=16)]),
        obj("Shock", rot=BILLBOARD, comps=[
            shape("Ring", ORDER_FX + 3, "#FFF2C0FF", size=(1.0, 1.0), plane="XY", thickness=0.2),
            animator({"Boom": {"duration": 0.45, "scale": [[0, 0.3], [0.45, 5.0]], "alpha": [[0, 1], [0.45, 0]]}},
                     "Boom")]),
    ])
    return obj("NukeExplosionFire", comps=[particles(
        material="Material/FxGlow", sortingOrder=ORDER_SHADOW, duration=0.2, burstCount=12, lifetime=[1.0, 1.3],
        startSpeed=[1.0, 2.5], startSize=1.0, endSize=2.2, startColor="#6B5A4AA0", endColor="#6B5A4A00",
        shapeRadius=0.5, maxParticles=16)], children=[blast],
        what="crash explosion; AutoRecycle goes on the root (its ground dust lives longest)")


def upgrade_effect_prefab():
    return obj("Effect_Upgrade", comps=[particles(
        material="Material/FxSparkle", sortingOrder=ORDER_FX, playOnAwake=False, duration=0.1, burstCount=46,
        lifetime=[0.7, 1.3], startSpeed=[3.0, 8.0], startSize=1.2, endSize=0.2, startColor="#FFFFFFFF",
        endColor="#FFC84500", gravity=5.0, shapeRadius=0.5, maxParticles=96)],
        what="played at a point when the camera asks for it")


def gain_prefab():
    return obj("FX_Gain", layer="GainUI", scale=(0.02, 0.02, 0.02), comps=[
        rect((420, 110)), {"type": "Canvas", "renderMode": "WorldSpace", "sortingOrder": 5},
        animator({"Float": {"duration": 1.3, "curve": "smooth",
                            "position": [[0, [0, 0, 0]], [1.3, [0, 2.6, 0]]],
                            "scale": [[0, 0.55], [0.14, 1.2], [0.28, 1.0]],
                            "alpha": [[0, 1], [0.9, 1], [1.3, 0]],
                            "events": [[1.3, "FxGainRecycle"]]}}, "Float"),
    ], children=[
        ui("txtGain", (0, 0), anchor_min=[0, 0], anchor_max=[1, 1], comps=[
            text("+0", 84, "#00FF00FF"), {"type": "Shadow", "effectColor": "#06210DE0", "effectDistance": [4, -5]}]),
    ], what="floating gain label; FxGainProxy + EventMgr go on the root; the Float clip ends in FxGainRecycle")


def fly_prefab():
    return obj("FxFly", layer="UI", comps=[rect((56, 56))], children=[
        ui("imgIcon", (0, 0), anchor_min=[0, 0], anchor_max=[1, 1], layer="UI",
           comps=[image(spr="Atlas/UI/coin_02", raycast=True)]),
    ], what="one flying reward icon on the screen canvas; FxCoinProxy is added by the HUD")


def camera_prefab():
    start = AREAS[0]["airports"]
    gx = (start[0][0] + start[1][0]) / 2.0
    gz = (start[0][1] + start[1][1]) / 2.0 + 6.0
    pos = (round(gx, 2), CAMERA_HEIGHT, round(gz - ground_centre_offset(), 2))
    return obj("Main Camera", tag="MainCamera", pos=pos, rot=BILLBOARD, comps=[{
        # A negative near plane: zoomed out, the bottom of the view reaches below
        # the camera's height over the land, and it must still draw and hit the map.
        "type": "Camera", "orthographicSize": CAMERA_SIZE, "nearClipPlane": -100, "farClipPlane": 400,
        "backgroundColor": WATER,
        "cullingMask": ["Default", "TransparentFX", "Ignore Raycast", "Water", "UI", "Airport", "Map", "UpgradeUI",
                        "Plane", "Area", "GainUI"]}],
        what="start view over area 1 in the upgrade view: 'Line' and 'AreaUI' are off")


# --------------------------------------------------------------------------

def materials():
    return {
        "Material/Track_blue": {"color": "#2F7BFFFF", "sprite": "Atlas/World/track_dot"},
        "Material/Track_ash": {"color": "#9AA1A9D0", "sprite": "Atlas/World/track_dot"},
        "Material/Track_Red": {"color": "#FF3B30FF", "sprite": "Atlas/World/track_dot"},
        "Material/Facade": {"color": "#FFFFFFFF", "sprite": "Atlas/World/facade"},
        "Material/FxGlow": {"color": "#FFFFFFFF", "sprite": "Atlas/World/glow"},
        "Material/FxSparkle": {"color": "#FFFFFFFF", "sprite": "Atlas/World/sparkle"},
    }


def dump(value, indent=0):
    """JSON with one object per line where that stays short, so diffs read well."""
    flat = json.dumps(value, separators=(", ", ": "))
    if len(flat) + indent <= 140 or not isinstance(value, (dict, list)):
        return flat
    if isinstance(value, list) and all(isinstance(v, list) and all(isinstance(x, (int, float)) for x in v)
                                       for v in value):
        return json.dumps(value, separators=(",", ":"))  # point lists stay on one line
    pad = " " * (indent + 2)
    if isinstance(value, list):
        return "[\n" + ",\n".join(pad + dump(v, indent + 2) for v in value) + "\n" + " " * indent + "]"
    items = [pad + json.dumps(k) + ": " + dump(v, indent + 2) for k, v in value.items()]
    return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"


def write(root, path, value):
    file = os.path.join(root, path + ".json")
    os.makedirs(os.path.dirname(file), exist_ok=True)
    with open(file, "w", encoding="utf-8") as f:
        f.write(dump(value) + "\n")


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                                              "resources")
    load_unlock_levels(root)
    rng = random.Random(2024)
    lvl = level(rng)
    write(root, "Prefab/Level", lvl)
    write(root, "Prefab/Airport/Airport1", airport_prefab())
    write(root, "Prefab/Line", line_prefab())
    write(root, "Prefab/Dot", dot_prefab())
    write(root, "Prefab/Plane", plane_prefab())
    write(root, "Prefab/skull", skull_prefab())
    write(root, "Prefab/Particle/FX_Gain", gain_prefab())
    write(root, "Prefab/Particle/NukeExplosionFire", explosion_prefab())
    write(root, "Prefab/Particle/Effect_Upgrade", upgrade_effect_prefab())
    write(root, "Prefab/Particle/FxFly", fly_prefab())
    write(root, "Prefab/MainCamera", camera_prefab())
    for path, m in materials().items():
        write(root, path, m)
    off = ground_centre_offset()
    print(f"camera: pitch {CAMERA_PITCH}, height {CAMERA_HEIGHT}, view axis meets the land {off:.2f} ahead")
    print(f"pan limits on the ground: x {PAN_X}, z ({PAN_Z[0] + off:.1f}, {PAN_Z[1] + off:.1f})")
    n = 0
    for a in AREAS:
        print(f"area {a['index']} {a['name']}: centre {a['centre']}, panel at {a['panel']}, text '{a['levelText']}'")
        for i, (x, z) in enumerate(a["airports"]):
            n += 1
            print(f"  airport {n} (point {i + 1}): ({x}, {AIRPORT_Y}, {z})")


if __name__ == "__main__":
    main()
