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
# The show cars' lamps: a lens when off, glowing (emissive) when the switch shows it.
def lamp(colour, glow=None, gloss=0.92, specular=1.4):
    m = material(colour, gloss, specular)
    if glow:
        m["vectors"]["_EmissionColor"] = list(glow) + [1]
    return m


SHOW_LAMPS = {
    "LampLens": lambda: lamp((0.55, 0.56, 0.58)),
    "LampLit": lambda: lamp((1, 1, 1), (1.0, 0.97, 0.86)),
    "TailLampLens": lambda: lamp((0.28, 0.02, 0.02)),
    "TailLampLit": lambda: lamp((0.9, 0.05, 0.04), (0.6, 0.02, 0.01)),
    "BrakeLit": lambda: lamp((1, 0.1, 0.08), (1.0, 0.12, 0.08)),
    "IndicatorLens": lambda: lamp((0.26, 0.13, 0.02), gloss=0.85, specular=0.8),
    "IndicatorLit": lambda: lamp((0.6, 0.18, 0.0), (1.0, 0.4, 0.02)),
}
# Hinged panels: the component, the part, and the open pose (Euler degrees) about its hinge.
# Doors swing out about their front edge (left side +Y, right side -Y), the hood lifts its
# nose (-X) and the trunk lid or tailgate its tail (+X); closed is the model's rest pose.
PANELS = [
    ("PORTAESQUERDA", "PortaEsquerda", [0, 65, 0]),
    ("PORTADIREITA", "PortaDireita", [0, -65, 0]),
    ("PORTAATRASESQUERDA", "PortaAtrasEsquerda", [0, 62, 0]),
    ("PORTAATRASDIREITA", "PortaAtrasDireita", [0, -62, 0]),
    ("PortaMalaUno", "PortaMala", [50, 0, 0]),
    ("CAPO", "Capo", [-50, 0, 0]),
]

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
    # Two steps round each edge: the edges are a few pixels wide at show distance, and the
    # default four made these small parts most of a car's triangles.
    f = dict(mesh="rounded_box", size=[rnd(v) for v in size], radius=radius, materialName=material,
             segments=12)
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


def point_light(name, at, colour, intensity, light_range):
    return obj(name, at, [{"type": "Light", "fields": {"type": "Point", "color": list(colour),
                                                       "intensity": intensity, "range": light_range}}])


def show_lamps(c, lamp_y, front, rear):
    """The lamps Leds switches, each a hidden group of glowing lenses over the housings with
    one small light: the normal lights (head and tail), the brake lamp, and each indicator
    (front and rear). The renderer lights with the first four point lights it meets, the
    stage's two among them, so each group carries one."""
    W, deck = c["W"], c["deck"]
    heads, tails, brakes = [], [], []
    for side, sx in SIDES:
        heads.append(obj("Farol" + side, (sx * (W / 2 - 0.32), lamp_y, front - 0.058),
                         [box((0.4, 0.078, 0.08), "LampLit", 0.022)]))
        tails.append(obj("Lanterna" + side, (sx * (W / 2 - 0.26), deck - 0.08, rear + 0.01),
                         [box((0.36, 0.084, 0.05), "TailLampLit", 0.018)]))
        brakes.append(obj("Freio" + side, (sx * (W / 2 - 0.26), deck - 0.08, rear + 0.006),
                          [box((0.37, 0.09, 0.05), "BrakeLit", 0.018)]))
    heads.append(point_light("Luz", (0, 0.35, front + 0.9), (1, 0.95, 0.82), 2.2, 3.2))
    brakes.append(point_light("Luz", (0, CLEARANCE + 0.3, rear - 0.9), (1, 0.08, 0.05), 1.1, 2.4))
    normal = obj("LuzesNormais", children=heads + tails)
    brake = obj("LuzFreio", children=brakes)
    out = [normal, brake]
    for side, sx in SIDES:
        out.append(obj("PiscaLuz" + side, children=[
            obj("Frente", (sx * (W / 2 - 0.08), lamp_y, front - 0.068), [box((0.1, 0.07, 0.08), "IndicatorLit", 0.02)]),
            # At the back an amber strip under the tail lamp, where it reads from behind.
            obj("Tras", (sx * (W / 2 - 0.26), deck - 0.16, rear - 0.012), [box((0.34, 0.04, 0.05), "IndicatorLit", 0.012)]),
            point_light("Luz", (sx * (W / 2 + 0.12), lamp_y, front + 0.12), (1, 0.45, 0.04), 2.5, 1.4)]))
    for o in out:
        o["active"] = False
    return out


def show_components(name):
    """On a car template: its panels (the buttons are the show scene's, found by name) and
    its lamps, all inside the template so the references resolve in every copy."""
    comps = [{"type": t, "fields": {"RotacIncial": pose, "RotacFinal": [0, 0, 0],
                                    "PortaMalas": "@%s/Chassi/%s" % (name, part)}}
             for t, part, pose in PANELS]
    # The scene's paint button puts a skin on the body, which its painted panels share.
    comps.append({"type": "ClickBinding", "fields": {"button": SKIN_BUTTON, "onClick": [
        call("@%s/Chassi/Carroceria" % name, "URL_texture", "skin")]}})
    comps.append({"type": "Leds", "fields": {
        "LuzPiscaEsq": "@%s/Chassi/PiscaLuzEsquerda" % name, "LuzPiscaDir": "@%s/Chassi/PiscaLuzDireita" % name,
        "LuzFreio": "@%s/Chassi/LuzFreio" % name, "LuzesNormais": "@%s/Chassi/LuzesNormais" % name}})
    return comps


# The painted panels a downloaded skin covers (the body and those that share its material),
# and the show scene's address field and button
# that a spawned car reaches (templates name the scene's objects with "@/").
SKIN_PARTS = ["Carroceria", "Teto", "PortaEsquerda", "PortaDireita", "PortaAtrasEsquerda",
              "PortaAtrasDireita", "Capo", "PortaMala"]
SKIN_FIELD = "@/Canvas/Conteudo/Pintura/Endereco#InputField"
SKIN_BUTTON = "@/Canvas/Conteudo/Pintura/Aplicar#Button"


def car(n, row, save_button=None, slider=None):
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
    # A car for the show scene (a template) has lenses that its switched lamps light up.
    show = not slider
    lamp_y = nose - 0.07
    for side, sx in SIDES:
        parts.append(obj("Farol" + side, (sx * (W / 2 - 0.32), lamp_y, front - 0.065),
                         [box((0.42, 0.09, 0.08), "LampLens" if show else "Lamp", 0.025)],
                         [obj("Moldura", (0, 0, -0.006), [box((0.47, 0.13, 0.08), "Trim", 0.03)])]))
        parts.append(obj("Pisca" + side, (sx * (W / 2 - 0.08), lamp_y, front - 0.075),
                         [box((0.1, 0.08, 0.08), "IndicatorLens" if show else "Indicator", 0.02)]))
        parts.append(obj("Lanterna" + side, (sx * (W / 2 - 0.24), deck - 0.08, rear + 0.015),
                         [box((0.42, 0.1, 0.05), "TailLampLens" if show else "TailLamp", 0.02)]))
    if show:
        parts += show_lamps(c, lamp_y, front, rear)
    parts.append(obj("Grade", (0, lamp_y - 0.1, front - 0.035), [box((W - 0.9, 0.12, 0.04), "Trim", 0.03)]))
    parts.append(obj("Difusor", (0, CLEARANCE + 0.1, rear + 0.04),
                     [box((W - 0.3, 0.12, 0.06), "Trim", 0.03)]))
    parts.append(obj("Saia", (0, CLEARANCE + 0.03, front - 0.12),
                     [box((W - 0.2, 0.04, 0.2), "Trim", 0.015)]))
    parts += sound_boxes(c, None if slider else "Car%02d" % n)
    if show:
        # The skin lands on the body; the other painted panels draw with the body's material.
        body_path = "@Car%02d/Chassi/Carroceria#MeshRenderer" % n
        for p in parts:
            if p["name"] == "Carroceria":
                p["components"].append({"type": "URL_texture", "fields": {"inputText": SKIN_FIELD}})
            elif p["name"] in SKIN_PARTS:
                p["components"][0]["fields"]["materialFrom"] = body_path
    root = rig(n, c, s, parts, save_button, slider)
    if show:
        root["tag"] = "Player"  # what the scenery cull measures from
        root["components"] += show_components(root["name"])
    comment = "// Car %d: a lowered %s on four wheel colliders, with every wheel set and sound-box\n" \
              "// set. Written by tools/gen_cars/gen_cars.py; change the table there.\n" % (n, kind)
    return comment, {"object": root}


MASS = 1200.0
SPRING = 35000.0
REST = 0.12  # the suspension distance at which the body sits as drawn


def rig(n, c, s, parts, save_button=None, slider=None):
    """The car's root stays on the ground with the wheel models of every set; its child Chassi
    is the rigid body on four wheel colliders, so a shorter suspension drops the body over
    wheels that stay on the ground. Parts are the body's pieces; the sound boxes ride in it."""
    name = "Car%02d" % n
    at = ("Carros/" if slider else "") + name  # in a scene the cars stand under Carros
    wr = s[3] / 2
    # At rest each spring is pressed by a quarter of the weight; at REST the hub sits at wr.
    lift = REST - MASS * 9.81 / 4 / SPRING
    cols = []
    for axle, z in (("Frente", c["zf"]), ("Tras", c["zr"])):
        for side, sx in SIDES:
            x = sx * (c["W"] / 2 - s[4] / 2 - 0.015)
            cols.append(obj("Colisor" + axle + side, (x, wr + lift, z), [{"type": "WheelCollider", "fields": {
                "radius": wr, "suspensionDistance": REST, "suspensionSpring": SPRING,
                "suspensionDamper": 6000}}]))
    chassis = obj("Chassi", components=[
        {"type": "Rigidbody", "fields": {"mass": MASS, "angularDrag": 0.5}},
        {"type": "BoxCollider", "fields": {"center": [0, rnd(CLEARANCE + 0.35), 0],
                                           "size": [rnd(c["W"] - 0.1), 0.5, rnd(c["L"] - 0.3)]}},
    ], children=parts + cols)
    sets = []
    for k, ws in enumerate(WHEEL_SETS):
        o = obj("Set%02d" % (k + 1), children=wheels(c, ws))
        if k:
            for w in o["children"]:
                w["active"] = False
        sets.append(o)
    wheel_paths = ["@%s/Rodas/Set%02d/Roda%s%s" % (at, k + 1, a, sd)
                   for k in range(len(WHEEL_SETS)) for a in ("Frente", "Tras") for sd, _ in SIDES]
    col_paths = ["@%s/Chassi/Colisor%s%s" % (at, a, sd) for a in ("Frente", "Tras") for sd, _ in SIDES]
    box_paths = ["@%s/Chassi/Caixas/Som%d" % (at, k + 1) for k in range(len(BOX_SETS))]
    comps = [
        {"type": "SeleçaoRodas", "fields": {"Rodas": wheel_paths}},
        {"type": "SelectionCaixas", "fields": {"Caixas": box_paths}},
        # First, so that a height slider beside it takes the stored height as its base.
        {"type": "SaveSuspension", "fields": {"Cools": col_paths,
                                              "Botao": save_button or "@%s/SalvarSuspensao" % at}},
    ]
    if slider:
        comps.append({"type": "SuspAr", "fields": {"rodas": col_paths, "Alltura": slider,
                                                   "min": -0.3, "max": 0.3}})
    children = [chassis, obj("Rodas", children=sets)]
    if not save_button:
        # Nothing presses it here: the scene that shows the car applies the stored height.
        children.append(obj("SalvarSuspensao", components=[{"type": "Button"}]))
    return obj(name, components=comps, children=children)


# Sound-box sets: (boxes across the trunk, box size, cone colour material)
BOX_SETS = [(1, (0.7, 0.34, 0.34)), (2, (0.5, 0.3, 0.3)), (3, (0.36, 0.26, 0.26))]


def sound_boxes(c, at=None):
    """Loudspeaker boxes in the trunk, one group per set; the selector shows one. In a show car
    (`at`: the car's path) the cones of a set ride on one mount that its speaker component
    pumps with the bass along the mount's Y, out of the boxes, and a light in the trunk pulses."""
    out = []
    z = c["zr"] + 0.05
    y = CLEARANCE + 0.5
    for k, (count, size) in enumerate(BOX_SETS):
        boxes, cones = [], []
        for i in range(count):
            x = (i - (count - 1) / 2) * (size[0] + 0.04)
            cone = renderer(mesh="cylinder", size=[rnd(size[1] * 0.75), 0.02, 0],
                            materialName="RimGunmetal", castShadows=False)
            if at:
                boxes.append(obj("Caixa%d" % (i + 1), (x, 0, 0), [box(size, "Trim", 0.03)]))
                # The mount's Y points out of the box face; the cone stands a little proud.
                cones.append(obj("Cone%d" % (i + 1), (x, rnd(size[2] / 2 + 0.02), 0), [cone]))
            else:
                boxes.append(obj("Caixa%d" % (i + 1), (x, 0, 0), [box(size, "Trim", 0.03)],
                                 [obj("Cone", (0, 0, -size[2] / 2 - 0.005), [cone], rotation=[90, 0, 0])]))
        comps, extra = [], []
        if at:
            here = "%s/Chassi/Caixas/Som%d" % (at, k + 1)
            # The speaker moves its object along the Y of the object's parent: the mount.
            extra = [obj("Suporte", children=[obj("Cones", children=cones)], rotation=[-90, 0, 0]),
                     obj("LuzSom", (0, 0.3, -0.6), [{"type": "Light", "fields": {
                         "type": "Point", "color": [0.35, 0.5, 1], "intensity": 0, "range": 2.6}}])]
            comps = [{"type": "AudioSourceGetSpectrumDataExample", "fields": {
                "speaker": "@%s/Suporte/Cones" % here, "excursion": 0.05,
                "Led": "@%s/LuzSom#Light" % here, "VelocityLed": 60}}]
        o = obj("Som%d" % (k + 1), (0, y, z), comps, children=boxes + extra)
        if k:
            o["active"] = False
        out.append(o)
    return [obj("Caixas", children=out)]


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


def material(colour, gloss, specular):
    return {"shader": "Standard", "vectors": {"_Color": list(colour) + [1]},
            "floats": {"_Glossiness": gloss, "_Specular": specular}}


PRICES = [0, 6000, 9000, 12000, 15000, 18000, 22000, 26000, 30000, 36000, 42000, 50000, 60000, 75000]
COMPACT = 6  # the compact shop sells cars 1 to 6


def rect(anchor, pivot, position, size):
    return {"type": "Rect", "fields": {"anchor": anchor, "pivot": pivot, "position": position,
                                       "size": size}}


def label(name, text, size, font=26, anchor=(0.5, 0.5), pivot=(0.5, 0.5), position=(0, 0),
          align=None, colour=None):
    f = {"text": text, "fontSize": font}
    if align:
        f["alignment"] = align
    if colour:
        f["color"] = colour
    return obj(name, components=[rect(list(anchor), list(pivot), list(position), list(size)),
                                 {"type": "Text", "fields": f}])


def button(name, text, anchor, pivot, position, size, calls, colour=(0.07, 0.07, 0.09, 0.82),
           active=True, font=26):
    o = obj(name, components=[
        rect(list(anchor), list(pivot), list(position), list(size)),
        {"type": "Image", "fields": {"color": list(colour)}},
        {"type": "Button", "fields": {"onClick": calls, "highlightedColor": [1.6, 1.6, 1.7, 1],
                                      "pressedColor": [2.4, 1.3, 0.5, 1]}}],
            children=[label(name + "Texto", text, size, font)])
    if not active:
        o["active"] = False
    return o


def call(target, component, op, arg=None):
    c = {"target": target, "component": component, "call": op}
    if arg is not None:
        c["arg"] = arg
    return c


# The colour grade of the garage and show cameras: a touch of filmic contrast, richer paint,
# a warm tint and a soft vignette that holds the eye on the car.
GRADE = {"toneMapping": "ACES", "Exposure": 0.35, "Contrast": 1.1, "Gamma": 0.42,
         "Saturation": 0.2, "vignetteIntensity": 0.3, "R": 25, "G": 12, "B": 0}


def stage(title):
    """Camera, light, floor and turntable shared by the garage scenes."""
    return [
        obj("Camera", (0, 1.55, -6.4), [{"type": "Camera", "fields": {"fieldOfView": 46}},
                                        {"type": "Efeito", "fields": GRADE}],
            rotation=[9, 0, 0]),
        obj("Sun", None, [{"type": "Light", "fields": {"type": "Directional", "color": [1, 0.96, 0.9],
                                                        "intensity": 1.2, "shadows": "Soft",
                                                        "shadowStrength": 0.75}}], rotation=[50, -35, 0]),
        obj("Ground", None, [renderer(mesh="plane", size=[60, 1, 60], materialName="Ground",
                                      castShadows=False),
                             {"type": "BoxCollider", "fields": {"center": [0, -0.5, 0], "size": [60, 1, 60]}}]),
        obj("Lamp", (2.5, 4, -2.5), [{"type": "Light", "fields": {"type": "Point", "color": [1, 0.85, 0.65],
                                                                  "intensity": 1.4, "range": 12}}]),
        obj("Fill", (-3, 3, -3), [{"type": "Light", "fields": {"type": "Point", "color": [0.7, 0.8, 1],
                                                               "intensity": 0.9, "range": 10}}]),
        obj("Turntable", None, [renderer(mesh="cylinder", size=[6, 0.12, 0], materialName="Turntable",
                                         segments=64),
                                {"type": "BoxCollider", "fields": {"center": [0, 0, 0], "size": [5.6, 0.12, 5.6]}}],
            children=[obj("CarSpot", (0, 0.06, 0))]),
        obj("Navigation", None, [{"type": "Menu"}]),
    ]


def spot(car):
    # Cars on show stand at a three-quarter view, still, for the physics to settle.
    car["position"] = [0, 0.06, 0]
    car["rotation"] = [0, 150, 0]
    return car


def shop_scene(kind, count, buyable, title, comment):
    shop = "@Loja"
    ui = []
    models = []
    for i in range(count):
        _, t = car(i + 1, CARS[i], "@Canvas/SalvarSuspensao", "@Canvas/Suspensao#Slider")
        if i:  # only the car on show keeps a set out; the selector shows its own when it is
            for ws in t["object"]["children"][1]["children"]:
                for w in ws["children"]:
                    w["active"] = False
        models.append(spot(t["object"]))
    cars = obj("Carros", children=models)
    money = [label("Dinheiro", "$0", (360, 50), 34, (1, 0), (1, 0), (-32, 24), "Right", [0.55, 1, 0.55, 1]),
             button("Pagamento", "+ $35,000", (1, 0), (1, 0), (-32, 84), (220, 52),
                    [call("@Economia", "Dinheiro", "DINHEIROPOW")], (0.1, 0.35, 0.12, 0.85))]
    ui.append(label("Titulo", title, (600, 70), 46, (0.5, 0), (0.5, 0), (0, 18)))
    ui += money
    ui.append(button("Voltar", "Voltar", (0, 1), (0, 1), (32, -32), (220, 64),
                     [call("@Navigation", "Menu", "ChangeScene", "Start")]))
    ui.append(button("Anterior", "<", (0, 0.5), (0, 0.5), (300, 0), (80, 110),
                     [call(shop, kind, "Anterior")], font=56))
    ui.append(button("Proximo", ">", (1, 0.5), (1, 0.5), (-300, 0), (80, 110),
                     [call(shop, kind, "Proximo")], font=56))
    ui.append(label("Preco", "0", (320, 44), 32, (0.5, 1), (0.5, 1), (0, -118), colour=[1, 0.85, 0.3, 1]))
    # The buy buttons lie over the start button, later in the list, so they take the click.
    ui.append(button("Comecar", "Começar", (0.5, 1), (0.5, 1), (0, -40), (300, 72), [], (0.1, 0.3, 0.6, 0.9),
                     font=32))
    for n in range(1, buyable + 1):
        ui.append(button("Comprar%02d" % n, "Comprar", (0.5, 1), (0.5, 1), (0, -40), (300, 72),
                         [call(shop, kind, "ComprarVeiculo%d" % n)], (0.65, 0.38, 0.05, 0.95), n == 1, 32))
    if kind == "SelectionCar":
        # Entry 6 is only ever hidden: a tag over the start button of car 7.
        ui.append(label("Carro7Novo", "", (10, 10), 10, (0.5, 1), (0.5, 1), (0, -40)))
    notices = []
    for n in range(1, buyable + 1):
        notices.append(obj("SemDinheiro%02d" % n, components=[
            rect([0.5, 0.5], [0.5, 0.5], [0, -20], [520, 200]),
            {"type": "Image", "fields": {"color": [0.35, 0.05, 0.05, 0.92]}}], children=[
            label("Aviso", "Dinheiro insuficiente", (480, 60), 32, (0.5, 0), (0.5, 0), (0, 24)),
            button("Fechar", "Fechar", (0.5, 1), (0.5, 1), (0, -24), (200, 60),
                   [call(shop, kind, "FecharDinheiroInsuficiente")])]))
        notices[-1]["active"] = False
    fields = {
        "BotaoProximo": "@Canvas/Proximo", "BotaoAnterior": "@Canvas/Anterior",
        "Veiculos": ["@Carros/Car%02d" % (i + 1) for i in range(count)],
        "BotoesComprar": ["@Canvas/Comprar%02d" % n for n in range(1, buyable + 1)],
        "DinheiroInsuficiente": ["@Canvas/SemDinheiro%02d" % n for n in range(1, buyable + 1)],
        "DesejaComprar": None,
    }
    if kind == "SelectionCar":
        fields["BotoesComprar"].append("@Canvas/Carro7Novo")
        fields["Cenas"] = ["Exibicao"] * 8
    else:
        fields["Cenas"] = ["Exibicao"] * 14
    for i in range(buyable):
        fields["ValorCarros" + (str(i) if i else "")] = PRICES[i]
    fields["BotaoComeçar"] = "@Canvas/Comecar"
    fields["QuantidadeVeiculos"] = count - 1
    fields["ValorVeiculos"] = "@Canvas/Preco#Text"
    tail = ui + notices
    objects = stage(title) + [cars,
        obj("Loja", None, [{"type": kind, "fields": fields}]),
        obj("Economia", None, [{"type": "Dinheiro", "fields": {"MoneyUI": "@Canvas/Dinheiro#Text"}}])]
    return objects, tail


def setup_panel():
    """Wheels, suspension, sound boxes and the showroom browser: a column on the left."""
    first = "@Carros/Car01"
    rows = []
    y = 110
    for name, text, comp in (("Roda", "Rodas", "SeleçaoRodas"), ("Caixa", "Caixas de som", "SelectionCaixas"),
                             ("Vitrine", "Vitrine", None)):
        target = first if comp else "@Vitrine"
        comp = comp or "selecao"
        rows.append(label(name + "Titulo", text, (260, 36), 24, (0, 0), (0, 0), (32, y)))
        if comp == "selecao":
            rows.append(button("VitrineAnterior", "<", (0, 0), (0, 0), (32, y + 40), (120, 52), []))
            rows.append(button("VitrineProxima", ">", (0, 0), (0, 0), (172, y + 40), (120, 52), []))
        else:
            rows.append(button(name + "Anterior", "<", (0, 0), (0, 0), (32, y + 40), (120, 52),
                               [call(target, comp, "Previous")]))
            rows.append(button(name + "Proxima", ">", (0, 0), (0, 0), (172, y + 40), (120, 52),
                               [call(target, comp, "Next")]))
        y += 110
    rows.append(label("SuspensaoTitulo", "Suspensão", (260, 36), 24, (0, 0), (0, 0), (32, y)))
    rows.append(obj("Suspensao", components=[rect([0, 0], [0, 0], [32, y + 44], [260, 36]),
                                             {"type": "Image", "fields": {"color": [0.2, 0.2, 0.24, 0.9]}},
                                             {"type": "Slider", "fields": {"minValue": -0.3, "maxValue": 0.3,
                                                                           "value": 0}}]))
    rows.append(button("SalvarSuspensao", "Salvar", (0, 0), (0, 0), (32, y + 92), (260, 52), [],
                       (0.1, 0.35, 0.12, 0.85)))
    return rows


def showroom(k, s):
    """A wheel on a plinth beside the turntable: the browser puts each copy at the origin."""
    return "// Showroom piece %d. Written by tools/gen_cars/gen_cars.py.\n" % (k + 1), {"object": obj(
        "Vitrine%02d" % (k + 1), children=[obj("Pedestal", (3.3, 0.3, 3.6), [box((0.7, 0.6, 0.7), "Trim", 0.04, True)],
                                               [obj("Roda", (0, 0.62, 0), [wheel_renderer(s)], rotation=[0, 60, 0])])])}


SHOWROOM = (0, 2, 4, 6, 10)


def key_button(name, text, key, mode, y, colour=(0.07, 0.07, 0.09, 0.82)):
    b = button(name, text, (1, 0.5), (1, 0.5), (-32, y), (200, 58), [], colour, font=24)
    b["components"].append({"type": "KeyButton", "fields": {"key": key, "mode": mode}})
    return b


def show_controls():
    """The show scene's controls: the six panel buttons (names the panels look for) in a row
    along the bottom right of Voltar, the lamp keys and the muffler in a column on the right.
    The left side above Voltar and the top right stay free for later controls."""
    panels = [("PORTAESQUERDO", "Porta E"), ("PORTADIREITO", "Porta D"),
              ("PORTAATRASESQUERDO", "Traseira E"), ("PORTAATRASDIREITO1", "Traseira D"),
              ("PortaUno", "Porta-malas"), ("CAPO1", "Capô")]
    width, gap = 150, 12
    row = [button(name, text, (0, 1), (0, 1), (272 + k * (width + gap), -35), (width, 58), [], font=22)
           for k, (name, text) in enumerate(panels)]
    column = [key_button("PiscaEsquerdo", "Pisca E  (Q)", "q", "Press", -150),
              key_button("PiscaDireito", "Pisca D  (E)", "e", "Press", -80),
              key_button("Farois", "Faróis  (L)", "l", "Press", -10),
              key_button("Freio", "Freio  (S)", "s", "Hold", 60, (0.4, 0.06, 0.05, 0.85)),
              button("Escape", "Escape", (1, 0.5), (1, 0.5), (-32, 150), (200, 58), [],
                     (0.3, 0.22, 0.08, 0.85), font=24)]
    for name, text, key, x in (("GirarEsquerda", "<  Girar", "left", -137), ("GirarDireita", "Girar  >", "right", -32)):
        b = button(name, text, (1, 0), (1, 0), (x, 96), (95, 48), [], font=20)
        b["components"].append({"type": "KeyButton", "fields": {"key": key, "mode": "Hold"}})
        column.append(b)
    return row + column


def scenes():
    garage, tail = shop_scene("SelectionCarros", 14, 14, "Garagem", "")
    tail = tail[:3] + [button("Compacta", "Loja compacta", (0, 0), (0, 0), (32, 24), (260, 64),
                              [call("@Navigation", "Menu", "ChangeScene", "GaragemCompacta")])] + tail[3:]
    garage.append(obj("Vitrine", None, [{"type": "selecao", "fields": {
        "_myPrefabs": ["template:showroom/vitrine%02d" % (k + 1) for k in range(len(SHOWROOM))],
        "_nextButton": "@Canvas/VitrineProxima", "_previousButton": "@Canvas/VitrineAnterior"}}]))
    garage.append(obj("Canvas", None, [{"type": "Canvas"}], children=tail + setup_panel()))
    dump(os.path.join(ROOT, "assets", "scenes", "Garage.json"),
         "// The garage: the car shop over fourteen cars on the turntable, wheel sets, sound boxes,\n"
         "// the suspension and the showroom. Written by tools/gen_cars/gen_cars.py.\n", {"objects": garage})
    compact, tail = shop_scene("SelectionCar", 7, COMPACT, "Loja compacta", "")
    # The wheel and sound-box choices live in the garage; only its save button is kept here.
    compact.append(obj("Canvas", None, [{"type": "Canvas"}], children=tail + [
        obj("Suspensao", components=[{"type": "Slider"}]), obj("SalvarSuspensao", components=[{"type": "Button"}])]))
    dump(os.path.join(ROOT, "assets", "scenes", "GaragemCompacta.json"),
         "// The compact shop: six cars to buy and a seventh to start. Written by\n"
         "// tools/gen_cars/gen_cars.py.\n", {"objects": compact})
    show = stage("")
    # The player walks round the car with the arrows or the two buttons at the top right.
    show[0]["components"].append({"type": "OrbitCamera", "fields": {
        "target": "@Turntable/CarSpot", "distance": 6.5, "height": 0.5, "pitch": 9}})
    show.append(obj("Spawner", None, [{"type": "SpawnCar", "fields": {
        "Prefab": ["template:cars/car%02d" % (i + 1) for i in range(len(CARS))],
        "PositionPrefab": "@Turntable/CarSpot", "RotationY": 150}}]))
    # The exhaust idles from the start, muffled until its button opens it.
    show.append(obj("Escapamento", (0, 0.4, 0), [{"type": "AudioSource", "fields": {
        "clip": "clip:sfx/exhaust", "volume": 0.1, "loop": True, "playOnAwake": True}}]))
    show.append(obj("Abafador", None, [{"type": "Abafador", "fields": {
        "Audio": "@Escapamento#AudioSource", "Botao": "@Canvas/Escape#Button"}}]))
    show += show_extras()
    show.append(obj("Canvas", None, [{"type": "Canvas"}], children=[
        label("Titulo", "Exibição", (600, 70), 46, (0.5, 0), (0.5, 0), (0, 18)),
        button("Voltar", "Voltar", (0, 1), (0, 1), (32, -32), (220, 64),
               [call("@Navigation", "Menu", "ChangeScene", "Garage")])] + show_controls() +
        [show_content(), flash(), loading_overlay()]))
    dump(os.path.join(ROOT, "assets", "scenes", "Exibicao.json"),
         "// The chosen car on show: panels, lamps, muffler, skin, music and speaker, the two ad\n"
         "// networks, a photo drone and the scenery cull. Written by tools/gen_cars/gen_cars.py.\n",
         {"objects": show})


# Scenery around the show stage: stage lights on a half ring behind the turntable, and the
# far skyline blocks that the cull keeps dark from the car (they stand beyond the floor).
def scenery():
    out = []
    for i, angle in enumerate(range(-75, 76, 30)):
        x, z = 11 * math.sin(math.radians(angle)), 11 * math.cos(math.radians(angle))
        out.append(obj("Poste%d" % (i + 1), (x, 1.7, z), [box((0.18, 3.4, 0.18), "PaintSilver", 0.04, True)],
                       [obj("Lampada", (0, 1.8, 0), [box((0.42, 0.22, 0.42), "LampLit", 0.06)])]))
    for i, (x, z, size) in enumerate([(-48, 46, (14, 26, 10)), (46, 52, (16, 34, 10)), (0, 75, (40, 20, 8))]):
        out.append(obj("Predio%d" % (i + 1), (x, size[1] / 2, z), [box(size, "PaintSilver", 0.1, True)]))
    return out


CULL = 40.0  # metres from the car; the skyline blocks go dark beyond it


MARK = 300  # degrees round the stage: the drone reaches the marker ten seconds in


def show_extras():
    """Objects of the show scene besides the car: the ads, the music, the shadow switch, the
    photo drone and its one-shot marker, and scenery switched off by its distance."""
    out = [
        obj("Anuncios", None, [{"type": "AdmobAds"}, {"type": "ExibirAnuncio"}, {"type": "AnuncioConfig"}]),
        obj("Musica", None, [{"type": "MusicPlayer", "fields": {"label": "@Canvas/Conteudo/Musica/Faixa#Text"}}]),
        obj("Sombras", None, [{"type": "Sombras", "fields": {"sol": "@Sun#Light"}}]),
    ]
    out[-1]["active"] = False  # the preset decides until the player forces soft shadows
    # The drone circles the stage on a kinematic body; the marker in its path flashes a photo
    # once, with the shutter's click, then is gone.
    out.append(obj("Orbita", (0, 1.9, 0), [{"type": "RotacaoCarro", "fields": {"velocidade": 3}}], children=[
        obj("Drone", (0, 0, -3.9), [renderer(mesh="sphere", size=[0.26, 0.26, 0.26], materialName="RimChrome"),
                                    {"type": "Rigidbody", "fields": {"isKinematic": True, "useGravity": False}},
                                    {"type": "SphereCollider", "fields": {"radius": 0.13}}],
            children=[obj("Luz", (0, -0.16, 0), [box((0.12, 0.04, 0.12), "IndicatorLit", 0.02)])])]))
    out.append(obj("Marcador", (-3.9 * math.sin(math.radians(MARK)), 1.9, -3.9 * math.cos(math.radians(MARK))), [
        renderer(mesh="cylinder", size=[0.7, 0.03, 0], materialName="IndicatorLit", castShadows=False),
        {"type": "BoxCollider", "fields": {"isTrigger": True, "size": [0.8, 0.8, 0.8]}},
        {"type": "AudioSource"},
        {"type": "CONTADOR", "fields": {"TempoDaImagem": 0.3, "AudioImagem": "clip:ui/click",
                                        "_Imagem": "@Canvas/Flash#Image"}}], rotation=[90, MARK - 90, 0]))
    things = scenery()
    out.append(obj("Cenario", None, children=things))
    out.append(obj("Cull", None, [{"type": "Otimizacao", "fields": {
        "_OBJETOS": ["@Cenario/%s" % o["name"] for o in things], "DistanciaMaxima": CULL}}]))
    return out


def panel_label(name, text, position, size, font=20):
    return label(name, text, size, font, (0, 0), (0, 0), position, "Left", [0.96, 0.78, 0.3, 1])


def show_content():
    """What the loading overlay reveals: the paint field, the ad buttons, the shadow switch and
    the music, in the column above Voltar."""
    x = 32
    skin = obj("Pintura", components=[rect([0, 0], [0, 0], [x, 96], [420, 84])], children=[
        panel_label("Rotulo", "Pintura: endereço de uma imagem", (0, 0), (420, 28)),
        obj("Endereco", components=[rect([0, 0], [0, 0], [0, 32], [300, 48]),
                                    {"type": "InputField", "fields": {"placeholder": "https://..."}}]),
        button("Aplicar", "Aplicar", (0, 0), (0, 0), (310, 32), (110, 48), [], font=22)])
    ads = [button("Intersticial", "Ver anúncio", (0, 0), (0, 0), (x, 196), (205, 52),
                  [call("@Anuncios", "AdmobAds", "ShowInterestitial")], font=21),
           button("VideoPremiado", "Vídeo premiado", (0, 0), (0, 0), (x + 215, 196), (205, 52),
                  [call("@Anuncios", "AdmobAds", "ShowVideoRewarded")], font=21)]
    shadows = button("SombraSuave", "Sombras suaves: pela qualidade", (0, 0), (0, 0), (x, 260), (420, 52), [], font=21)
    shadows["components"].append({"type": "ActiveToggle", "fields": {
        "target": "@Sombras", "label": "@Canvas/Conteudo/SombraSuave/SombraSuaveTexto#Text",
        "onText": "Sombras suaves: sim", "offText": "Sombras suaves: pela qualidade"}})
    music = obj("Musica", components=[rect([0, 0], [0, 0], [x, 326], [420, 86])], children=[
        panel_label("Faixa", "", (0, 0), (420, 30)),
        button("Anterior", "<<", (0, 0), (0, 0), (0, 34), (130, 48),
               [call("@Musica", "MusicPlayer", "Previous")], font=22),
        button("Pausa", "Pausa", (0, 0), (0, 0), (145, 34), (130, 48),
               [call("@Musica", "MusicPlayer", "Pause")], font=22),
        button("Proxima", ">>", (0, 0), (0, 0), (290, 34), (130, 48),
               [call("@Musica", "MusicPlayer", "Next")], font=22)])
    o = obj("Conteudo", components=[rect([0, 0], [0, 0], [0, 0], [1280, 720])],
            children=[skin] + ads + [shadows, music])
    o["active"] = False  # until the loading overlay ends
    return o


def flash():
    """The photo flash the drone's marker shows: a white veil over the whole screen."""
    return obj("Flash", components=[rect([0, 0], [0, 0], [0, 0], [1280, 720]),
                                    {"type": "Image", "fields": {"color": [1, 1, 1, 0.55]}}])


def loading_overlay():
    """Over the scene at its start: asks for a video, and shows the content when the video
    ends or its wait runs out. Its backdrop is a button, so nothing beneath takes a click."""
    return obj("Carregando", components=[
        rect([0, 0], [0, 0], [0, 0], [1280, 720]),
        {"type": "Image", "fields": {"color": [0.04, 0.04, 0.06, 0.94]}},
        {"type": "Button", "fields": {"highlightedColor": [1, 1, 1, 1], "pressedColor": [1, 1, 1, 1]}},
        {"type": "CarregamentoFalso", "fields": {"TempoFixoSeg": 5, "Active": "@Canvas/Conteudo",
                                                 "Anuncios": "@Anuncios#ExibirAnuncio"}}],
        children=[label("CarregandoTexto", "Preparando o carro...", (700, 60), 34),
                  label("CarregandoDica", "Portas, luzes e escape ficam a um toque", (700, 40), 22,
                        position=(0, 56), colour=[0.96, 0.78, 0.3, 1])])


def main():
    res = os.path.join(ROOT, "assets", "resources")
    for table in (PAINTS, RIMS):
        for name, (colour, gloss, specular) in table.items():
            with open(os.path.join(res, name + ".json"), "w") as f:
                f.write(json.dumps(material(colour, gloss, specular)) + "\n")
    for name, m in LAMPS.items():
        with open(os.path.join(res, name + ".json"), "w") as f:
            f.write(json.dumps(m) + "\n")
    for name, make in SHOW_LAMPS.items():
        with open(os.path.join(res, name + ".json"), "w") as f:
            f.write(json.dumps(make()) + "\n")
    for i, row in enumerate(CARS, 1):
        dump(os.path.join(ROOT, "assets", "templates", "cars", "car%02d.json" % i), *car(i, row))
    for i, s in enumerate(WHEEL_SETS, 1):
        dump(os.path.join(ROOT, "assets", "templates", "wheels", "set%02d.json" % i), *wheel_set(i, s))
    for k, w in enumerate(SHOWROOM):
        dump(os.path.join(ROOT, "assets", "templates", "showroom", "vitrine%02d.json" % (k + 1)),
             *showroom(k, WHEEL_SETS[w]))
    scenes()


if __name__ == "__main__":
    main()
