#!/usr/bin/env python3
"""Writes the car templates (assets/templates/cars/carNN.json), the wheel-set templates
(assets/templates/wheels/setNN.json) and their paint and rim materials from the tables below.
Run by hand from the repository root after changing a table; the output is committed:

    python3 tools/gen_cars/gen_cars.py

Units are metres. A car faces +Z with its left side at -X; its origin is on the ground under
the middle of the car. Body profiles run along the car (front at +) and up."""

import json
import math
import os
import re

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))

# name: colour (r, g, b), glossiness, specular
PAINTS = {
    "CarPaint": ((0.75, 0.06, 0.05), 0.85, 0.9),
    "CarPaintBlue": ((0.08, 0.22, 0.7), 0.85, 0.9),
    "CarPaintYellow": ((0.95, 0.72, 0.05), 0.85, 0.9),
    "PaintGreen": ((0.05, 0.4, 0.16), 0.85, 0.9),
    "PaintWhite": ((0.88, 0.88, 0.86), 0.8, 0.8),
    "PaintBlack": ((0.03, 0.03, 0.035), 0.95, 1.3),
    "PaintSilver": ((0.42, 0.44, 0.47), 0.9, 1.2),
    "PaintOrange": ((0.95, 0.36, 0.04), 0.85, 0.9),
    "PaintPurple": ((0.36, 0.08, 0.52), 0.9, 1.0),
    "PaintTeal": ((0.04, 0.48, 0.5), 0.85, 0.9),
    "PaintLime": ((0.5, 0.8, 0.08), 0.85, 0.9),
    "PaintBronze": ((0.52, 0.32, 0.14), 0.9, 1.1),
    "PaintPink": ((0.92, 0.36, 0.6), 0.85, 0.9),
    "PaintNavy": ((0.04, 0.07, 0.24), 0.9, 1.0),
    "Trim": ((0.04, 0.04, 0.045), 0.3, 0.2),  # grilles, bumpers' black plastic, pillars
}
# name: colour, glossiness, specular
RIMS = {
    "Rim": ((0.72, 0.74, 0.78), 0.9, 1.2),
    "RimBlack": ((0.05, 0.05, 0.06), 0.7, 0.6),
    "RimGold": ((0.85, 0.64, 0.2), 0.9, 1.3),
    "RimBronze": ((0.5, 0.33, 0.16), 0.85, 1.0),
    "RimWhite": ((0.92, 0.92, 0.92), 0.7, 0.6),
    "RimGunmetal": ((0.22, 0.23, 0.26), 0.85, 1.0),
    "RimRed": ((0.75, 0.05, 0.04), 0.85, 0.9),
    "RimChrome": ((0.95, 0.96, 1.0), 1.0, 2.0),
}
LAMPS = {
    "Indicator": {"shader": "Unlit", "vectors": {"_Color": [1.0, 0.55, 0.05, 1]}},
}

# Wheel sets: spokes (0: the plain dished wheel), dish, rim material, diameter, width,
# rim over tyre radius.
WHEEL_SETS = [
    (5, 0.4, "Rim", 0.62, 0.24, 0.65),
    (6, 0.7, "RimBlack", 0.64, 0.25, 0.7),
    (10, 0.25, "RimGold", 0.62, 0.24, 0.68),
    (3, 0.5, "RimWhite", 0.6, 0.23, 0.62),
    (8, 0.9, "RimChrome", 0.66, 0.26, 0.72),
    (12, 0.15, "RimBronze", 0.62, 0.24, 0.66),
    (4, 0.6, "RimRed", 0.6, 0.22, 0.6),
    (7, 0.35, "RimGunmetal", 0.64, 0.25, 0.7),
    (0, 0.4, "Rim", 0.62, 0.24, 0.62),
    (9, 0.55, "RimBlack", 0.66, 0.26, 0.74),
    (5, 1.0, "RimGold", 0.64, 0.25, 0.7),
    (6, 0.2, "RimWhite", 0.62, 0.24, 0.66),
    (11, 0.45, "RimChrome", 0.6, 0.23, 0.64),
    (4, 0.8, "RimGunmetal", 0.66, 0.26, 0.72),
    (8, 0.3, "RimRed", 0.62, 0.24, 0.68),
]

# Cars. Lengths in metres; ws, rf, rr, rw are where the windscreen starts, the roof starts and
# ends, and the rear window (or tailgate) ends, measured from the front bumper as a share of
# the length. belt: the waist line; deck: the top of the tail; nose: the bonnet's front edge.
CARS = [
    # kind, paint, length, width, roof, belt, nose, deck, ws, rf, rr, rw, front/rear overhang, set
    ("coupe", "CarPaint", 4.3, 1.78, 1.24, 0.86, 0.7, 0.84, 0.33, 0.5, 0.7, 0.86, 0.82, 0.78, 0),
    ("sedan", "CarPaintBlue", 4.6, 1.8, 1.34, 0.88, 0.72, 0.88, 0.31, 0.44, 0.7, 0.82, 0.88, 0.96, 1),
    ("hatch", "CarPaintYellow", 3.9, 1.72, 1.36, 0.88, 0.7, 0.86, 0.29, 0.44, 0.84, 0.97, 0.76, 0.58, 2),
    ("wagon", "PaintGreen", 4.7, 1.8, 1.38, 0.88, 0.72, 0.9, 0.3, 0.43, 0.9, 0.98, 0.86, 0.92, 3),
    ("pickup", "PaintWhite", 4.8, 1.8, 1.42, 0.92, 0.78, 0.9, 0.28, 0.38, 0.54, 0.56, 0.84, 1.04, 4),
    ("fastback", "PaintBlack", 4.5, 1.84, 1.22, 0.84, 0.66, 0.8, 0.33, 0.48, 0.6, 0.93, 0.86, 0.9, 5),
    ("sedan", "PaintSilver", 4.9, 1.84, 1.36, 0.9, 0.74, 0.9, 0.31, 0.43, 0.69, 0.82, 0.94, 1.04, 6),
    ("hatch", "PaintOrange", 3.7, 1.68, 1.34, 0.86, 0.68, 0.84, 0.28, 0.42, 0.83, 0.97, 0.7, 0.54, 7),
    ("coupe", "PaintPurple", 4.2, 1.82, 1.14, 0.8, 0.62, 0.8, 0.36, 0.54, 0.71, 0.87, 0.84, 0.8, 8),
    ("wagon", "PaintTeal", 4.5, 1.76, 1.36, 0.86, 0.7, 0.88, 0.31, 0.44, 0.9, 0.98, 0.82, 0.84, 9),
    ("pickup", "PaintLime", 4.4, 1.7, 1.38, 0.9, 0.76, 0.88, 0.27, 0.37, 0.52, 0.54, 0.76, 0.9, 10),
    ("sedan", "PaintBronze", 4.55, 1.74, 1.32, 0.9, 0.78, 0.9, 0.3, 0.42, 0.69, 0.8, 0.9, 0.98, 11),
    ("hatch", "PaintPink", 4.0, 1.74, 1.32, 0.86, 0.68, 0.84, 0.3, 0.45, 0.82, 0.96, 0.78, 0.6, 12),
    ("fastback", "PaintNavy", 4.65, 1.86, 1.2, 0.82, 0.64, 0.78, 0.34, 0.5, 0.62, 0.94, 0.9, 0.94, 14),
]

CLEARANCE = 0.1  # slammed
SIDES = (("Esquerda", -1), ("Direita", 1))


def rnd(v):
    return round(v, 4)


def arch(cx, wheel_r, radius, steps=8):
    """Points over a wheel arch from its front to its rear (the profile walks backwards): up
    from the sill, over the wheel, down again. Square at the sill, so the rounded sides have
    no sliver to turn inside out there."""
    pts = [(cx + radius, CLEARANCE)]
    for i in range(steps + 1):
        t = math.pi * i / steps
        pts.append((cx + radius * math.cos(t), wheel_r + radius * math.sin(t)))
    return pts + [(cx - radius, CLEARANCE)]


def silhouette(c):
    """The body below the windows, front bumper to tail, then the sill back to the front."""
    L, front, rear = c["L"], c["L"] / 2, -c["L"] / 2
    belt, nose, deck = c["belt"], c["nose"], c["deck"]
    z = lambda share: front - share * L
    top = [
        (front - 0.05, CLEARANCE + 0.04),  # splitter lip
        (front, CLEARANCE + 0.14),
        (front - 0.01, CLEARANCE + 0.3),  # bumper top
        (front - 0.07, nose - 0.04),
        (front - 0.14, nose),  # the bonnet's front edge
        (z(c["ws"]) * 0.5 + (front - 0.14) * 0.5, (nose + belt) / 2 + 0.025),  # bonnet crown
        (z(c["ws"]), belt),
    ]
    if c["kind"] == "pickup":
        cab = z(c["rw"])
        top += [(cab, belt), (cab - 0.05, deck), (rear + 0.03, deck)]
    elif c["kind"] in ("hatch", "wagon"):
        top += [(z(c["rw"]) - 0.01, belt + 0.02)]
    else:
        top += [(z(c["rw"]), deck), ((z(c["rw"]) + rear) / 2, deck + 0.015), (rear + 0.04, deck - 0.01)]
    top += [(rear, deck - 0.12), (rear + 0.01, CLEARANCE + 0.18), (rear + 0.06, CLEARANCE + 0.05)]
    wr, ar = c["wheel_r"], c["wheel_r"] + 0.035
    bottom = arch(c["zr"], wr, ar)[::-1] + arch(c["zf"], wr, ar)[::-1]
    # bottom walks rear to front under the car
    return top + bottom


def greenhouse(c):
    L, front = c["L"], c["L"] / 2
    z = lambda share: front - share * L
    belt, roof = c["belt"] - 0.02, c["roof"]
    pts = [(z(c["ws"]) - 0.02, belt), (z(c["rf"]), roof - 0.03), (z(c["rr"]), roof - 0.03)]
    if c["kind"] in ("hatch", "wagon"):
        pts += [(z(c["rw"]), belt + 0.06), (z(c["rw"]) + 0.02, belt)]
    elif c["kind"] == "pickup":
        pts += [(z(c["rw"]) + 0.01, belt)]
    else:
        pts += [(z(c["rw"]), c["deck"] - 0.02)]
    return pts


def renderer(**fields):
    return {"type": "MeshRenderer", "fields": fields}


def obj(name, position=None, components=(), children=(), rotation=None):
    o = {"name": name}
    if position is not None:
        o["position"] = [rnd(v) for v in position]
    if rotation is not None:
        o["rotation"] = rotation
    if components:
        o["components"] = list(components)
    if children:
        o["children"] = list(children)
    return o


def body(profile, width, bevel, material, segments=18, shadows=True):
    f = dict(mesh="body", profile=[[rnd(x), rnd(y)] for x, y in profile], width=rnd(width),
             bevel=bevel, segments=segments, materialName=material)
    if not shadows:
        f["castShadows"] = False
    return renderer(**f)


def box(size, material, radius=0.02, shadows=False):
    f = dict(mesh="rounded_box", size=[rnd(v) for v in size], radius=radius, materialName=material)
    if not shadows:
        f["castShadows"] = False
    return renderer(**f)


def wheel_renderer(s):
    spokes, dish, rim, diameter, width, ratio = s
    f = dict(mesh="spoked_wheel" if spokes else "wheel", size=[diameter, width, 0],
             rimRatio=ratio, segments=32, materialName="Tyre", secondMaterialName=rim)
    if spokes:
        f["spokes"] = spokes
        f["dish"] = dish
    return renderer(**f)


def wheels(c, s):
    out = []
    for axle, z in (("Frente", c["zf"]), ("Tras", c["zr"])):
        for side, sx in SIDES:
            x = sx * (c["W"] / 2 - s[4] / 2 - 0.015)
            out.append(obj("Roda" + axle + side, (x, s[3] / 2, z), [wheel_renderer(s)]))
    return out


def car(n, row):
    (kind, paint, L, W, roof, belt, nose, deck, ws, rf, rr, rw, fo, ro, wheel_set) = row
    s = WHEEL_SETS[wheel_set]
    c = dict(kind=kind, L=L, W=W, roof=roof, belt=belt, nose=nose, deck=deck, ws=ws, rf=rf,
             rr=rr, rw=rw, wheel_r=s[3] / 2)
    c["zf"], c["zr"] = L / 2 - fo, -L / 2 + ro
    front, rear = L / 2, -L / 2
    z = lambda share: front - share * L
    ar = c["wheel_r"] + 0.035
    # The bonnet and the deck clear the arches by more than the bevel, or the rounded sides
    # would cut through them.
    need = c["wheel_r"] + ar + 0.14
    t = (front - 0.14 - c["zf"]) / (front - 0.14 - z(ws))
    c["nose"] = nose = max(nose, (need - belt * t) / (1 - t))
    c["deck"] = deck = max(deck, need + 0.02)
    parts = [obj("Carroceria", components=[body(silhouette(c), W, 0.12, paint)])]
    # Windows inside the body's sides (tumblehome); the roof panel over them.
    glass = greenhouse(c)
    gw = W - 0.2
    parts.append(obj("Vidros", components=[body(glass, gw, 0.06, "Glass", 12)]))
    roof_pts = [(z(rf) + 0.04, roof - 0.04), (z(rf) - 0.02, roof + 0.01), (z(rr) + 0.05, roof + 0.01),
                (z(rr) - 0.05, roof - 0.05)]
    parts.append(obj("Teto", components=[body(roof_pts, gw + 0.03, 0.04, paint, 12)]))
    # Doors hinge at their front edge on the body's side, hood at the windscreen, trunk lid at
    # its top edge; each part's profile starts at its hinge.
    door_lo, door_hi = CLEARANCE + 0.08, belt - 0.03
    door_front = c["zf"] - ar - 0.05
    door_rear = c["zr"] + ar + 0.06 if kind != "pickup" else z(rw) + 0.05
    b_pillar = door_front - (door_front - door_rear) * (0.52 if kind != "pickup" else 0.62)
    pillar_top = roof - 0.09
    for side, sx in SIDES:
        x = sx * (W / 2 - 0.012)
        for name, z0, z1 in (("Porta" + side, door_front, b_pillar + 0.01),
                             ("PortaAtras" + side, b_pillar - 0.01, door_rear)):
            length = z0 - z1
            prof = [(0, door_lo), (0.015, door_hi), (-length, door_hi), (-length, door_lo + 0.02)]
            handle = obj("Macaneta", (sx * 0.02, door_hi - 0.1, -0.18 * length),
                         [box((0.03, 0.035, 0.2), "Trim", 0.012)])
            children = [handle]
            if name == "Porta" + side:  # the mirror rides on the front door
                children.append(obj("Retrovisor", (sx * 0.05, belt + 0.04, z(ws) - 0.12 - z0),
                                    [box((0.1, 0.08, 0.14), paint, 0.03)]))
            parts.append(obj(name, (x, 0, z0), [body(prof, 0.04, 0.015, paint, 12)], children))
        # The B pillar between the side windows, and on long cabins the C pillar behind them.
        pillars = [("Coluna" + side, b_pillar)]
        if kind in ("hatch", "wagon"):
            pillars.append(("ColunaTras" + side, door_rear + 0.02))
        for name, at in pillars:
            parts.append(obj(name, (sx * (gw / 2 - 0.01), (belt + pillar_top) / 2, at),
                             [box((0.03, pillar_top - belt, 0.09), "Trim", 0.012)]))
    hinge = (z(ws) - 0.05, belt - 0.005)
    tip = (front - 0.16, nose - 0.005)
    crown = ((hinge[0] + tip[0]) / 2, (hinge[1] + tip[1]) / 2 + 0.03)
    hood = [(0, 0.015), (crown[0] - hinge[0], crown[1] - hinge[1] + 0.015),
            (tip[0] - hinge[0], tip[1] - hinge[1] + 0.01), (tip[0] - hinge[0] + 0.02, tip[1] - hinge[1] - 0.02),
            (0, -0.015)]
    parts.append(obj("Capo", (0, hinge[1], hinge[0]), [body(hood, W - 0.3, 0.02, paint, 12)]))
    if kind in ("hatch", "wagon"):
        # The tailgate below the rear window, hinged at the roof's rear edge.
        top = (z(rr), roof)
        panel = [(z(rw) - 0.02 - top[0], belt + 0.0 - top[1]), (rear + 0.005 - top[0], deck - 0.12 - top[1]),
                 (rear + 0.005 - top[0], CLEARANCE + 0.3 - top[1]), (rear + 0.025 - top[0], CLEARANCE + 0.3 - top[1]),
                 (rear + 0.03 - top[0], deck - 0.12 - top[1]), (z(rw) - top[0], belt + 0.04 - top[1])]
        parts.append(obj("PortaMala", (0, top[1], top[0]), [body(panel, W - 0.34, 0.02, paint, 12)]))
    else:
        start = z(rw) if kind != "pickup" else z(rw) - 0.08
        lid = [(0, 0.012), (rear + 0.05 - start, 0.012 + (deck - 0.005 - deck)),
               (rear + 0.03 - start, -0.03), (0, -0.012)]
        parts.append(obj("PortaMala", (0, deck + 0.004, start), [body(lid, W - 0.32, 0.015, paint, 12)]))
    # Lamps on the nose and tail, a grille between the headlamps, black plastic under the tail.
    lamp_y = nose - 0.07
    for side, sx in SIDES:
        parts.append(obj("Farol" + side, (sx * (W / 2 - 0.32), lamp_y, front - 0.065),
                         [box((0.42, 0.09, 0.08), "Lamp", 0.025)],
                         [obj("Moldura", (0, 0, -0.006), [box((0.47, 0.13, 0.08), "Trim", 0.03)])]))
        parts.append(obj("Pisca" + side, (sx * (W / 2 - 0.08), lamp_y, front - 0.075),
                         [box((0.1, 0.08, 0.08), "Indicator", 0.02)]))
        parts.append(obj("Lanterna" + side, (sx * (W / 2 - 0.24), deck - 0.08, rear + 0.015),
                         [box((0.42, 0.1, 0.05), "TailLamp", 0.02)]))
    parts.append(obj("Grade", (0, lamp_y - 0.1, front - 0.035), [box((W - 0.9, 0.12, 0.04), "Trim", 0.03)]))
    parts.append(obj("Difusor", (0, CLEARANCE + 0.1, rear + 0.04),
                     [box((W - 0.3, 0.12, 0.06), "Trim", 0.03)]))
    parts.append(obj("Saia", (0, CLEARANCE + 0.03, front - 0.12),
                     [box((W - 0.2, 0.04, 0.2), "Trim", 0.015)]))
    parts += wheels(c, s)
    root = obj("Car%02d" % n, components=[{"type": "RotacaoCarro", "fields": {"velocidade": 3}}],
               children=parts)
    comment = "// Car %d: a lowered %s that turns with the turntable it stands on. Written by\n" \
              "// tools/gen_cars/gen_cars.py; change the table there.\n" % (n, kind)
    return comment, {"object": root}


def wheel_set(n, s):
    # Four wheels around a car of 2.5 m wheelbase and 1.78 m width; the garage moves them.
    c = dict(zf=1.25, zr=-1.25, W=1.78)
    style = ("%d spokes" % s[0]) if s[0] else "a plain dish"
    comment = "// Wheel set %d: %s, %s, %.2f m. Written by tools/gen_cars/gen_cars.py.\n" % (n, style, s[2], s[3])
    return comment, {"object": obj("Set%02d" % n, children=wheels(c, s))}


def dump(path, comment, data):
    text = json.dumps(data, indent=2, ensure_ascii=False)
    # Number arrays on one line.
    text = re.sub(r"\[\s+([-0-9.e,\s]+?)\s+\]", lambda m: "[" + re.sub(r"\s+", " ", m.group(1)) + "]", text)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "w") as f:
        f.write(comment + text + "\n")


def material(colour, gloss, spec):
    return {"shader": "Standard", "vectors": {"_Color": list(colour) + [1]},
            "floats": {"_Glossiness": gloss, "_Specular": spec}}


def main():
    res = os.path.join(ROOT, "assets", "resources")
    for table in (PAINTS, RIMS):
        for name, (colour, gloss, spec) in table.items():
            with open(os.path.join(res, name + ".json"), "w") as f:
                f.write(json.dumps(material(colour, gloss, spec)) + "\n")
    for name, m in LAMPS.items():
        with open(os.path.join(res, name + ".json"), "w") as f:
            f.write(json.dumps(m) + "\n")
    for i, row in enumerate(CARS, 1):
        dump(os.path.join(ROOT, "assets", "templates", "cars", "car%02d.json" % i), *car(i, row))
    for i, s in enumerate(WHEEL_SETS, 1):
        dump(os.path.join(ROOT, "assets", "templates", "wheels", "set%02d.json" % i), *wheel_set(i, s))


if __name__ == "__main__":
    main()
