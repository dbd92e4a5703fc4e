#!/usr/bin/env python3
"""Writes the game's content folder: the build list, six level scenes, the templates of every
car, protestor and effect, the upgrade asset and the audio clip assets.

Every level comes from a handful of numbers (LEVELS below): its length, how many protestors,
crash walls, money pickups and roadside guard areas it holds, the guards that start in the
convoy, and the protestors' speed and reach. Placement is drawn from a seeded generator per
level, so the output is the same on every run; change a number, run the script, commit both.

    python3 tools/make_levels.py            # writes content/
    python3 tools/make_levels.py --check    # fails when content/ differs from what it would write

The audio files themselves come from tools/make_audio.py.
"""

import argparse
import json
import math
import random
import sys
from pathlib import Path

from make_audio import EFFECTS  # the event sounds' files and lengths

ROOT = Path(__file__).resolve().parent.parent
CONTENT = ROOT / "content"

# ---------------------------------------------------------------------------------------------
# The six levels. Lengths are in world units along +z; at the authored convoy speed of
# CONVOY_SPEED units per second the drive takes length / speed seconds (plus the finish path).
LEVELS = [
    # length, protestors, walls, money, guard areas, convoy guards; the protestors' speed
    # (units per second) and how far they see the president's car (units, the hub's
    # protestorFielOfView; each protestor adds a random -10..10)
    dict(length=330, protestors=12, walls=2, money=18, areas=1, guards=3,
         protestorSpeed=4.5, protestorView=10),
    dict(length=400, protestors=20, walls=4, money=21, areas=2, guards=3,
         protestorSpeed=5.0, protestorView=10),
    dict(length=480, protestors=28, walls=6, money=24, areas=2, guards=3,
         protestorSpeed=5.5, protestorView=12),
    dict(length=560, protestors=37, walls=8, money=27, areas=3, guards=3,
         protestorSpeed=5.8, protestorView=12),
    dict(length=650, protestors=44, walls=10, money=30, areas=3, guards=3,
         protestorSpeed=6.0, protestorView=13),
    dict(length=750, protestors=56, walls=12, money=33, areas=4, guards=2,
         protestorSpeed=6.5, protestorView=14),
]

CONVOY_SPEED = 10.0     # units per second
ROAD_HALF = 7.0         # half the road's width, units
SIDEWALK = 3.5          # width of each sidewalk beyond the road, units
START_CLEAR = 45.0      # no hazard this close to the start line, units
FINISH_CLEAR = 25.0     # nor this close to the finish line
WALL_GAP = 38.0         # least distance along the road between two crash walls, units
PRESIDENT_MAX_CRASH = 10  # hits the president takes without upgrades

# The street's solid edges: an invisible box along the foot of the buildings on each side, and a
# cap across each end. Cars step out of them after every move, so no car can leave the street.
# One piece per side: a car stepping out of two abutting pieces could be sent along their seam.
# Thick enough that a guard chasing a slot beyond the edge (up to a sixth of the way a frame)
# never crosses its middle, where the shortest way out would be the far side.
EDGE_THICKNESS = 4.0    # units across
EDGE_HEIGHT = 4.0       # units

# Formation slots in the president's axes (x right, z forward), units.
SLOTS = [
    ("F", (0.0, 0.0, 5.8)),
    ("FL", (-2.7, 0.0, 2.6)),
    ("FR", (2.7, 0.0, 2.6)),
    ("BL", (-2.7, 0.0, -2.8)),
    ("BR", (2.7, 0.0, -2.8)),
    ("B", (0.0, 0.0, -5.6)),
]

# Upgrade tables: rows bought in order, each dearer than the last. The first guard row costs
# less than the first level pays out, so a player can afford stronger guards after one win.
SPEED_ROWS = [(6.0, 70), (7.0, 130), (8.0, 210), (9.0, 320), (10.0, 480), (11.0, 700)]
MONEY_ROWS = [(1.5, 50), (2.0, 110), (2.5, 190), (3.0, 300), (3.5, 450), (4.0, 650)]
# guard rows: base crash limit, price; president rows: crash limit, price
GUARD_ROWS = [(6, 40), (7, 120), (8, 220), (9, 340), (10, 500)]
PRESIDENT_ROWS = [(12, 60), (14, 150), (16, 260), (18, 390), (20, 560)]

# Car paint per model: the base model first, then one per upgrade row.
GUARD_PAINT = [(0.1, 0.2, 0.55), (0.12, 0.28, 0.65), (0.15, 0.35, 0.75), (0.1, 0.45, 0.8),
               (0.1, 0.55, 0.85), (0.2, 0.65, 0.9)]
PRESIDENT_PAINT = [(0.08, 0.08, 0.08), (0.2, 0.2, 0.22), (0.35, 0.32, 0.3), (0.5, 0.45, 0.35),
                   (0.7, 0.6, 0.3), (0.85, 0.75, 0.35)]


def rgb(c, a=1.0):
    return [round(c[0], 3), round(c[1], 3), round(c[2], 3), a]


def r3(v):
    return [round(x, 3) for x in v]


def comp(type_name, fields=None, enabled=None):
    c = {"type": type_name}
    if enabled is not None:
        c["enabled"] = enabled
    if fields:
        c["fields"] = fields
    return c


def obj(name, position=None, rotation=None, scale=None, tag=None, components=None,
        children=None, active=None, id=None, layer=None):
    o = {"name": name}
    if id:
        o["id"] = id
    if tag:
        o["tag"] = tag
    if layer is not None:
        o["layer"] = layer
    if active is not None:
        o["active"] = active
    t = {}
    if position is not None:
        t["position"] = r3(position)
    if rotation is not None:
        t["rotation"] = r3(rotation)
    if scale is not None:
        t["scale"] = r3(scale)
    if t:
        o["transform"] = t
    if components:
        o["components"] = components
    if children:
        o["children"] = children
    return o


def shape(name, kind, position, scale, color, rotation=None, extra=None):
    return obj(name, position=position, rotation=rotation, scale=scale,
               components=[comp("MeshRenderer", {"shape": kind, "color": rgb(color)})] +
               (extra or []))


def rect(anchor, pos, size, pivot=(0.5, 0.5)):
    return comp("RectTransform", {"anchor": list(anchor), "anchoredPosition": list(pos),
                                  "size": list(size), "pivot": list(pivot)})


def full_screen():
    """A rectangle stretched over the whole of its parent (the screen for a top widget)."""
    return comp("RectTransform", {"anchor": [0, 0], "anchorMax": [1, 1], "size": [0, 0]})


def text(name, value, anchor, pos, size, font, color=(1, 1, 1), alpha=1.0, pivot=(0.5, 0.5)):
    return obj(name, components=[rect(anchor, pos, size, pivot),
                                 comp("Text", {"text": value, "color": rgb(color, alpha),
                                               "fontSize": font})])


# ---------------------------------------------------------------------------------------------
# Templates

def health_bar(width):
    """A bar above a car: slider on the bar, background on child 0, fill on child 1."""
    # Just over the car's own cabin, so that from the chase camera it does not cover the car
    # ahead; scaled like the HUD.
    return obj("HealthBar", position=(0, 1.95, -0.9), components=[
        comp("CanvasScaler", {"screenMatchMode": "MatchWidthOrHeight", "matchWidthOrHeight": 0.5}),
        rect((0.5, 0.5), (0, 0), (width, 20)),
        comp("Slider", {"minValue": 0, "maxValue": 1, "value": 1}),
        comp("Health"),
    ], children=[
        obj("Background", components=[rect((0.5, 0.5), (0, 0), (width, 20)),
                                      comp("Image", {"color": [0.1, 0.1, 0.1, 0.8]})]),
        obj("Fill", components=[rect((0.5, 0.5), (0, 0), (width - 4, 14)),
                                comp("Image", {"color": [0, 1, 0, 1]})]),
    ])


def wheels(half_width, half_length, rim=(0.6, 0.6, 0.62)):
    out = []
    for i, (sx, sz) in enumerate([(-1, 1), (1, 1), (-1, -1), (1, -1)]):
        out.append(obj(f"Wheel{i + 1}", position=(sx * half_width, 0.38, sz * half_length),
                       rotation=(0, 0, 90), scale=(0.76, 0.25, 0.76),
                       components=[comp("MeshRenderer", {"shape": "Cylinder",
                                                         "color": [0.05, 0.05, 0.05, 1]}),
                                   comp("Wheel")],
                       children=[shape("Rim", "Cylinder", (0, 0, 0), (0.55, 1.06, 0.55), rim)]))
    return out


# ---------------------------------------------------------------------------------------------
# How the cars look: shapes on the body that no game rule reads (no colliders).

GLASS = (0.2, 0.26, 0.34)
CHROME = (0.78, 0.8, 0.84)
GOLD = (0.95, 0.75, 0.2)


def car_details(length, width, cabin_z, cabin, row, police):
    """Windows round the cabin, lamps, bumpers and grille; a police car's livery and roof bar;
    and trim that grows with the model's upgrade row (0 base .. 5 best)."""
    cw, ch, cl = cabin
    half_l, half_w = length / 2, width / 2
    trim = GOLD if row >= 4 else CHROME
    out = [
        shape("Windows", "Box", (0, 1.3, cabin_z), (cw + 0.04, 0.3, cl + 0.04), GLASS),
        shape("HeadlightL", "Box", (-half_w + 0.3, 0.8, half_l + 0.01), (0.4, 0.14, 0.04),
              (1, 0.97, 0.8)),
        shape("HeadlightR", "Box", (half_w - 0.3, 0.8, half_l + 0.01), (0.4, 0.14, 0.04),
              (1, 0.97, 0.8)),
        shape("TailLightL", "Box", (-half_w + 0.25, 0.82, -half_l - 0.01), (0.36, 0.12, 0.04),
              (0.9, 0.05, 0.05)),
        shape("TailLightR", "Box", (half_w - 0.25, 0.82, -half_l - 0.01), (0.36, 0.12, 0.04),
              (0.9, 0.05, 0.05)),
        shape("Grille", "Box", (0, 0.6, half_l + 0.01), (0.8, 0.18, 0.04),
              trim if row >= 1 else (0.12, 0.12, 0.12)),
        shape("BumperFront", "Box", (0, 0.4, half_l + 0.04), (width * 0.98, 0.16, 0.12),
              (0.12, 0.12, 0.12)),
        shape("BumperRear", "Box", (0, 0.4, -half_l - 0.04), (width * 0.98, 0.16, 0.12),
              (0.12, 0.12, 0.12)),
    ]
    if police:
        out += [
            shape("Stripe", "Box", (0, 0.7, 0.1), (width + 0.02, 0.16, length * 0.7), (0.95, 0.95, 0.95)),
            shape("BarRed", "Box", (-0.3, 1.58, cabin_z), (0.5, 0.1, 0.24), (0.95, 0.1, 0.1)),
            shape("BarBlue", "Box", (0.3, 1.58, cabin_z), (0.5, 0.1, 0.24), (0.1, 0.3, 1.0)),
        ]
    if row >= 2:
        out.append(shape("Skirts", "Box", (0, 0.36, 0), (width + 0.06, 0.1, length * 0.55), trim))
    if row >= 3:
        out.append(shape("Spoiler", "Box", (0, 1.12, -half_l + 0.25), (width * 0.9, 0.06, 0.4),
                         paint_accent(row)))
    if row >= 5:
        out.append(shape("RoofTrim", "Box", (0, 1.54, cabin_z), (cw * 0.8, 0.04, cl * 0.8), GOLD))
    return out


def paint_accent(row):
    return GOLD if row >= 4 else (0.15, 0.15, 0.15)


def rim_colour(row):
    return GOLD if row >= 4 else CHROME if row >= 1 else (0.6, 0.6, 0.62)


def spotlight(color):
    """The car's roof beacon: a clip player whose default clip flashes the beam."""
    return obj("Spotlight", position=(0, 1.75, 0.2), components=[
        comp("ClipPlayer", {"defaultClip": "Flash", "playOnAwake": False, "clips": [
            {"name": "Flash", "length": 0.6, "loop": True, "tracks": [
                {"path": "Beam", "property": "Active", "keys": [[0, 1], [0.3, 0], [0.6, 1]]}]}]}),
    ], children=[
        obj("Beam", active=False, scale=(0.5, 0.2, 0.3), components=[
            comp("MeshRenderer", {"shape": "Box", "color": rgb(color)}),
            comp("Light", {"type": "Point", "color": rgb(color), "intensity": 2, "range": 6})]),
    ])


def guard_template(row):
    paint = GUARD_PAINT[row]
    name = "Guard" if row == 0 else f"Guard{row + 1}"
    return obj(name, tag="Guard", components=[
        comp("Guard", {"canFollow": True, "speedNow": CONVOY_SPEED, "maxCrash": 5}),
        comp("BoxCollider", {"isTrigger": True, "center": [0, 0.8, 0], "size": [1.8, 1.2, 4.0]}),
        comp("Rigidbody", {"mass": 1500, "useGravity": False}),
    ], children=[
        shape("Body", "Box", (0, 0.65, 0), (1.8, 0.7, 4.0), paint),
        shape("Cabin", "Box", (0, 1.25, -0.3), (1.6, 0.55, 2.0), (0.85, 0.9, 0.95)),
        spotlight((0.2, 0.4, 1.0)),
        health_bar(100),
    ] + wheels(0.85, 1.35, rim_colour(row)) +
        car_details(4.0, 1.8, -0.3, (1.6, 0.55, 2.0), row, police=True))


def president_template(row):
    paint = PRESIDENT_PAINT[row]
    name = "President" if row == 0 else f"President{row + 1}"
    max_crash = PRESIDENT_MAX_CRASH if row == 0 else PRESIDENT_ROWS[row - 1][0]
    slots = [obj(f"Slot{label}", position=pos, components=[comp("GuardPos", {"posName": label})])
             for label, pos in SLOTS]
    return obj(name, tag="President", components=[
        comp("President", {"maxCrash": max_crash, "healthBarWidth": 100,
                           "animSpotLight": {"ref": f"{name}/Spotlight",
                                             "component": "ClipPlayer"}}),
        comp("BoxCollider", {"isTrigger": True, "center": [0, 0.8, 0], "size": [1.9, 1.3, 4.4]}),
        comp("Rigidbody", {"mass": 2500, "useGravity": False}),
    ], children=[
        shape("Body", "Box", (0, 0.65, 0), (1.9, 0.7, 4.4), paint),
        shape("Cabin", "Box", (0, 1.25, -0.2), (1.7, 0.55, 2.4), (0.15, 0.15, 0.2)),
        shape("FlagLeft", "Box", (-0.7, 1.2, 2.0), (0.05, 0.35, 0.05), (0.9, 0.9, 0.9)),
        shape("FlagRight", "Box", (0.7, 1.2, 2.0), (0.05, 0.35, 0.05), (0.9, 0.9, 0.9)),
        spotlight((1.0, 0.9, 0.6)),
        health_bar(100),
        obj("GuardPositions", tag="GuardPositions", children=slots),
    ] + wheels(0.9, 1.5, rim_colour(row)) +
        car_details(4.4, 1.9, -0.2, (1.7, 0.55, 2.4), row, police=False))


PROTESTOR_PARAMETERS = ["Run", "Attack", "Attack_1", "Attack_2", "Jump", "Jump_1", "Jump_2",
                        "Jump_3"]


def protestor_machine(root, kind):
    """States and transitions of one kind; every machine knows all eight parameters."""
    hook = [{"ref": root, "component": "AnimationTriggerManager"}]
    states = [{"name": "Idle", "clipLength": 1.2, "loop": True}]
    transitions = []

    def cond(p, v=True):
        return [{"parameter": p, "value": v}]

    if kind == "BannerHolder":
        states.append({"name": "Wave", "clipLength": 1.5, "loop": True})
        transitions += [{"from": "Idle", "to": "Wave", "onClipEnd": True},
                        {"from": "Wave", "to": "Idle", "onClipEnd": True}]
    else:
        attacks = ["Attack_1", "Attack_2"] if kind == "FastRunner" else ["Attack"]
        jumps = ["Jump_1", "Jump_2", "Jump_3"] if kind == "FastRunner" else ["Jump"]
        states.append({"name": "Run", "clipLength": 0.7, "loop": True})
        for a in attacks:
            states.append({"name": a, "clipLength": 0.9, "loop": True})
        for j in jumps:
            states.append({"name": j, "clipLength": 0.6, "loop": False, "exitHooks": hook})
        # A jump interrupts anything and runs to its end.
        for j in jumps:
            transitions.append({"from": "*", "to": j, "conditions": cond(j)})
        for j in jumps:
            transitions.append({"from": j, "to": "Run", "onClipEnd": True, "conditions": cond("Run")})
            transitions.append({"from": j, "to": "Idle", "onClipEnd": True})
        for a in attacks:
            transitions.append({"from": "Idle", "to": a, "conditions": cond(a)})
            transitions.append({"from": "Run", "to": a, "conditions": cond(a)})
            transitions.append({"from": a, "to": "Run", "conditions": cond(a, False) + cond("Run")})
            transitions.append({"from": a, "to": "Idle", "conditions": cond(a, False)})
        transitions += [{"from": "Idle", "to": "Run", "conditions": cond("Run")},
                        {"from": "Run", "to": "Idle", "conditions": cond("Run", False)}]
    return comp("Animator", {"parameters": [{"name": p} for p in PROTESTOR_PARAMETERS],
                             "states": states, "transitions": transitions,
                             "defaultState": "Idle"})


def ragdoll_part(name, kind, position, scale, color, collider):
    """A body part: drawn, kinematic and without a live collider until the knock-down."""
    return obj(name, position=position, scale=scale, layer=PROTESTOR_LAYER, components=[
        comp("MeshRenderer", {"shape": kind, "color": rgb(color)}),
        comp("Rigidbody", {"mass": 12, "isKinematic": True}),
        collider,
    ])


def protestor_template(kind):
    shirt = {"FastRunner": (0.85, 0.25, 0.2), "StickRunner": (0.9, 0.6, 0.15),
             "BannerHolder": (0.3, 0.65, 0.3)}[kind]
    children = [
        ragdoll_part("Legs", "Box", (0, 0.45, 0), (0.42, 0.8, 0.28), (0.2, 0.2, 0.35),
                     comp("BoxCollider", {"size": [1, 1, 1]}, enabled=False)),
        ragdoll_part("Torso", "Box", (0, 1.2, 0), (0.52, 0.62, 0.32), shirt,
                     comp("BoxCollider", {"size": [1, 1, 1]}, enabled=False)),
        ragdoll_part("Head", "Sphere", (0, 1.76, 0), (0.42, 0.42, 0.42), (0.9, 0.75, 0.6),
                     comp("SphereCollider", {"radius": 0.5}, enabled=False)),
    ]
    if kind == "StickRunner":
        children.append(shape("Stick", "Cylinder", (0.35, 1.3, 0.2), (0.06, 0.5, 0.06),
                              (0.45, 0.3, 0.15)))
    if kind == "BannerHolder":
        children.append(shape("Pole", "Cylinder", (0.4, 1.5, 0), (0.05, 0.9, 0.05),
                              (0.45, 0.3, 0.15)))
        children.append(shape("Banner", "Box", (0.4, 2.3, 0), (1.4, 0.6, 0.04),
                              (0.95, 0.95, 0.85)))
    fields = {"protestorType": kind, "fieldOfView": 3}
    return obj(kind, tag="Protestor", layer=PROTESTOR_LAYER, components=[
        comp("Protestor", fields),
        comp("AnimationTriggerManager"),
        protestor_machine(kind, kind),
        comp("CapsuleCollider", {"isTrigger": True, "center": [0, 0.98, 0], "radius": 0.4,
                                 "height": 1.85, "axis": 1}),
        comp("Rigidbody", {"mass": 70, "isKinematic": True, "useGravity": False}),
    ], children=children)


# How each effect's particles look (colour, size and fall); the emission numbers stay with the
# effect. A protestor's knock-down shows one of the three hit effects, all of them red.
SMOKE_LOOK = {"startColor": [0.3, 0.3, 0.3, 0.75], "endColor": [0.65, 0.65, 0.65, 0],
              "startSize": 0.6, "endSize": 2.4, "gravity": -0.6}
HIT_BURST_LOOK = {"startColor": [0.95, 0.05, 0.05, 1], "endColor": [0.55, 0, 0, 0],
                  "startSize": 0.6, "endSize": 0.35, "gravity": 9}
HIT_SPARKS_LOOK = {"startColor": [1, 0.3, 0.15, 1], "endColor": [0.8, 0, 0, 0],
                   "startSize": 0.45, "endSize": 0.2, "gravity": 6}
HIT_DUST_LOOK = {"startColor": [0.85, 0.08, 0.06, 0.95], "endColor": [0.5, 0.05, 0.05, 0],
                 "startSize": 0.7, "endSize": 1.4, "gravity": 2}
CONFETTI_LOOK = {"palette": [[0.95, 0.15, 0.2, 1], [1, 0.8, 0.1, 1], [0.15, 0.7, 0.25, 1],
                             [0.15, 0.45, 0.95, 1], [0.8, 0.25, 0.85, 1], [1, 0.5, 0.1, 1]],
                 "endColor": [1, 1, 1, 0.4], "startSize": 0.6, "endSize": 0.5, "gravity": 3}


def particle_template(name, fields):
    base = {"playOnAwake": False, "looping": False, "duration": 0.3, "emissionRate": 80,
            "lifetime": 0.6, "startSpeed": 3, "spreadAngle": 60, "maxParticles": 60,
            "stopAction": "Destroy"}
    base.update(fields)
    return obj(name, components=[comp("ParticleEffect", base)])


def templates():
    out = {}
    for row in range(len(GUARD_ROWS) + 1):
        out[f"templates/cars/guard_{row}.json"] = guard_template(row)
    for row in range(len(PRESIDENT_ROWS) + 1):
        out[f"templates/cars/president_{row}.json"] = president_template(row)
    for kind in ["FastRunner", "StickRunner", "BannerHolder"]:
        out[f"templates/protestors/{kind_file(kind)}.json"] = protestor_template(kind)
    out["templates/effects/crash_smoke.json"] = particle_template("CrashSmoke", {
        "looping": True, "duration": 1.0, "emissionRate": 25, "lifetime": 1.6, "startSpeed": 1.5,
        "spreadAngle": 25, "maxParticles": 80, **SMOKE_LOOK})
    out["templates/effects/hit_burst.json"] = particle_template("HitBurst", {
        "emissionRate": 200, "lifetime": 0.9, "maxParticles": 80, **HIT_BURST_LOOK})
    out["templates/effects/hit_sparks.json"] = particle_template("HitSparks", {
        "duration": 0.2, "emissionRate": 300, "lifetime": 0.7, "startSpeed": 5,
        "spreadAngle": 80, **HIT_SPARKS_LOOK})
    out["templates/effects/hit_dust.json"] = particle_template("HitDust", {
        "duration": 0.5, "emissionRate": 80, "lifetime": 1.0, "startSpeed": 1.6,
        "spreadAngle": 60, "maxParticles": 60, **HIT_DUST_LOOK})
    out["templates/props/crash_wall.json"] = obj("CrashWall", components=[
        comp("Crashable"), comp("BoxCollider", {"isTrigger": True, "size": [1, 1, 1]}),
        comp("MeshRenderer", {"shape": "Box", "color": [0.75, 0.15, 0.1, 1]})])
    out["templates/props/money.json"] = obj("Money", layer=PICKUP_LAYER, components=[
        comp("Money"),
        comp("BoxCollider", {"isTrigger": True, "center": [0, 0.8, 0], "size": [1.2, 1.6, 1.2]}),
    ], children=[shape("Coin", "Cylinder", (0, 0.8, 0), (0.8, 0.08, 0.8), (1.0, 0.82, 0.1),
                       rotation=(90, 0, 0))])
    # The HUD is the same in every level: one template, read and validated once.
    out["templates/ui/hud.json"] = hud()
    out["templates/props/barrier.json"] = obj("Barrier", components=[
        comp("Barrier"), comp("BoxCollider", {"isTrigger": True, "size": [1, 1, 1]}),
        comp("MeshRenderer", {"shape": "Box", "color": [0.95, 0.95, 0.95, 1]})])
    return out


# Physics layers (content/physics.json). Protestors and their ragdoll limbs never meet each
# other: no game rule reads a protestor touching a protestor, and a crowd of them would make
# every step test and keep those pairs, and pile knocked-down limbs into one solver island that
# never sleeps. Pickups pay only cars, so protestors do not meet them either.
PROTESTOR_LAYER = 8
PICKUP_LAYER = 9


def physics():
    return {"ignoredLayerPairs": [[PROTESTOR_LAYER, PROTESTOR_LAYER],
                                  [PROTESTOR_LAYER, PICKUP_LAYER]]}


def kind_file(kind):
    return {"FastRunner": "fast_runner", "StickRunner": "stick_runner",
            "BannerHolder": "banner_holder"}[kind]


def upgrades():
    return {
        "speedLevels": [{"val": v, "money": m} for v, m in SPEED_ROWS],
        "guardLevels": [{"level": str(i + 1), "health": h, "guard": f"templates/cars/guard_{i + 1}.json",
                         "money": m} for i, (h, m) in enumerate(GUARD_ROWS)],
        "presidentLevels": [{"level": i + 1, "health": h,
                             "president": f"templates/cars/president_{i + 1}.json", "money": m}
                            for i, (h, m) in enumerate(PRESIDENT_ROWS)],
        "moneyLevels": [{"val": v, "money": m} for v, m in MONEY_ROWS],
    }


# The event sounds: SoundEffects field, clip name, file (written by tools/make_audio.py).
SOUND_CUES = [
    ("coin", "Coin", "coin.wav"),
    ("protestorHit", "ProtestorHit", "protestor_hit.wav"),
    ("guardHit", "GuardHit", "guard_hit.wav"),
    ("wreck", "Wreck", "wreck.wav"),
    ("crashWall", "CrashWall", "crash_wall.wav"),
    ("newGuard", "NewGuard", "new_guard.wav"),
    ("finish", "Finish", "finish.wav"),
    ("menuFailed", "MenuFailed", "menu_failed.wav"),
    ("menuSuccess", "MenuSuccess", "menu_success.wav"),
    ("purchase", "Purchase", "purchase.wav"),
]
SOUND_VOICES = 4     # effects that sound at once
SOUND_VOLUME = 0.5   # of every effect; the siren's source plays at 0.8


def sound_effects():
    """The level's event sounds: one SoundEffects and the audio sources it plays them on."""
    fields = {field: f"audio/{file[:-4]}.json" for field, _, file in SOUND_CUES}
    fields["volume"] = SOUND_VOLUME
    sources = [comp("AudioSource", {"loop": False, "playOnAwake": False, "volume": SOUND_VOLUME})
               for _ in range(SOUND_VOICES)]
    return obj("Sounds", components=[comp("SoundEffects", fields)] + sources)


def sound_assets():
    return {f"audio/{file[:-4]}.json": {"name": name, "path": f"audio/{file}",
                                       "length": EFFECTS[file][0]}
            for _, name, file in SOUND_CUES}


def audio_assets():
    return {
        "audio/siren1.json": {"name": "Siren1", "path": "audio/siren1.wav", "length": 1.6},
        "audio/siren2.json": {"name": "Siren2", "path": "audio/siren2.wav", "length": 1.2},
        "audio/horn.json": {"name": "Horn", "path": "audio/horn.wav", "length": 0.8},
        "materials/spotlight.json": {"name": "Spotlight", "color": [1, 1, 1, 1],
                                     "emissionColor": [1, 0.95, 0.7, 1]},
    }


# ---------------------------------------------------------------------------------------------
# The HUD

def toast(name, label, color):
    keys = [[0, 0], [0.2, 1], [1.4, 1], [1.7, 0]]
    return obj(name, id=name, components=[
        rect((0.5, 0.72), (0, 0), (640, 110)),
        comp("Image", {"color": rgb(color, 0)}),
        comp("ClipPlayer", {"defaultClip": "Show", "playOnAwake": False, "clips": [
            {"name": "Show", "length": 1.7, "loop": False, "tracks": [
                {"path": "", "property": "Alpha", "keys": keys},
                {"path": "Label", "property": "Alpha", "keys": keys},
                {"path": "", "property": "Scale", "keys": [[0, 0.8, 0.8, 1], [0.2, 1, 1, 1]]}]}]}),
    ], children=[text("Label", label, (0.5, 0.5), (0, 0), (620, 100), 44, alpha=0)])


def upgrade_button(name, title, x, color):
    """A tile of the upgrade panel: the value (child 0) and the price (child 1) are the labels
    the panel writes; the price sits on a dark plate, white while affordable, red when not (the
    panel sets the colour), and a grey tile is one that cannot be bought."""
    return obj(name, id=name, components=[
        rect((0.5, 0), (x, 260), (240, 290)),
        comp("Image", {"color": rgb(color, 1.0), "shape": "Rounded"}),
        comp("Button", {"interactable": True}),
    ], children=[
        text("Value", "", (0.5, 0.5), (0, 5), (230, 70), 40),
        obj("Price", components=[
            rect((0.5, 0), (0, 45), (200, 64)),
            comp("Image", {"color": [0, 0, 0, 0.55], "shape": "Rounded"}),
            comp("Text", {"text": "", "color": [1, 1, 1, 1], "fontSize": 44})]),
        text("Title", title, (0.5, 1), (0, -34), (230, 54), 34),
    ])


def money_panel():
    """The wallet in the top-right corner: a coin on a dark plate beside large white figures."""
    return obj("MoneyPanel", components=[
        rect((1, 1), (-30, -45), (310, 110), (1, 1)),
        comp("Image", {"color": [0.05, 0.05, 0.1, 0.8], "shape": "Rounded"}),
    ], children=[
        obj("Coin", components=[
            rect((0, 0.5), (58, 0), (80, 80)),
            comp("Image", {"color": [0.75, 0.5, 0.05, 1], "shape": "Ellipse"})], children=[
            obj("Face", components=[
                rect((0.5, 0.5), (0, 0), (62, 62)),
                comp("Image", {"color": [1, 0.82, 0.15, 1], "shape": "Ellipse"}),
                comp("Text", {"text": "$", "color": [0.6, 0.38, 0.02, 1], "fontSize": 48})])]),
        obj("MoneyLabel", id="moneyLabel", components=[
            rect((0, 0.5), (105, 0), (190, 100), (0, 0.5)),
            comp("Text", {"text": "0", "fontSize": 72, "color": [1, 1, 1, 1]})]),
    ])


def hud():
    failed = obj("MenuFailed", id="menuFailed", active=False, components=[
        full_screen(),
        comp("Image", {"color": [0.1, 0, 0, 0.65]}),
        comp("OpenScene"),
        comp("ClipPlayer", {"defaultClip": "LevelFailed", "playOnAwake": False, "clips": [
            {"name": "LevelFailed", "length": 0.5, "loop": False, "tracks": [
                {"path": "", "property": "Alpha", "keys": [[0, 0], [0.5, 0.65]]},
                {"path": "Title", "property": "Scale", "keys": [[0, 0.5, 0.5, 1], [0.5, 1, 1, 1]]}]}]}),
    ], children=[
        text("Title", "Level Failed", (0.5, 0.62), (0, 0), (900, 140), 80, color=(1, 0.35, 0.3)),
        obj("Retry", id="retry", components=[
            rect((0.5, 0.4), (0, 0), (480, 150)),
            comp("Image", {"color": [0.9, 0.3, 0.2, 1], "shape": "Rounded"}),
            comp("Button", {"interactable": True, "onClick": [
                {"target": "#menuFailed", "component": "OpenScene", "operation": "Restart"}]}),
        ], children=[text("Label", "Retry", (0.5, 0.5), (0, 0), (460, 130), 60)]),
    ])
    success = obj("MenuSuccess", id="menuSuccess", active=False, components=[
        full_screen(),
        comp("Image", {"color": [0, 0.1, 0.05, 0.55]}),
        comp("ClipPlayer", {"defaultClip": "LevelSuccess", "playOnAwake": False, "clips": [
            {"name": "LevelSuccess", "length": 0.6, "loop": False, "tracks": [
                {"path": "", "property": "Alpha", "keys": [[0, 0], [0.6, 0.55]]},
                {"path": "Congratulations", "property": "Scale",
                 "keys": [[0, 0.3, 0.3, 1], [0.4, 1.1, 1.1, 1], [0.6, 1, 1, 1]]}]}]}),
    ], children=[
        obj("Congratulations", components=[rect((0.5, 0.62), (0, 0), (900, 220)),
                                           comp("Image", {"color": [1, 0.8, 0.2, 1],
                                                          "shape": "Rounded"})],
            children=[text("Label", "Level Complete!", (0.5, 0.5), (0, 0), (880, 200), 76,
                           color=(0.2, 0.1, 0))]),
        text("TapToContinue", "Tap to continue", (0.5, 0.35), (0, 0), (800, 100), 48),
    ])
    # Above the upgrade tiles, so that a short landscape screen keeps the two apart.
    swipe = obj("SwipeToMove", id="swipe", components=[
        rect((0.5, 0), (0, 650), (760, 110)),
        comp("Image", {"color": [0, 0, 0, 0.45], "shape": "Rounded"}),
    ], children=[text("Label", "Swipe to steer, tap to start", (0.5, 0.5), (0, 0), (740, 100), 44)])
    progress = obj("Progress", id="progress", components=[
        rect((0.5, 1), (0, -170), (720, 34)),
        comp("Slider", {"minValue": 0, "maxValue": 1, "value": 0.05}),
    ])
    toasts = [toast("HangOn", "Hang on!", (0.95, 0.6, 0.1)),
              toast("Damaged", "Still going strong!", (0.9, 0.3, 0.2)),
              toast("Undamaged", "Not a scratch!", (0.2, 0.75, 0.3)),
              toast("Safe", "Nobody lost!", (0.2, 0.55, 0.9)),
              toast("Perfect", "New guard!", (0.6, 0.3, 0.9)),
              toast("WatchOut", "Watch out!", (0.95, 0.15, 0.15))]
    buttons = [upgrade_button("UpgradeSpeed", "SPEED", -390, (0.2, 0.5, 0.9)),
               upgrade_button("UpgradeGuards", "GUARDS", -130, (0.2, 0.6, 0.35)),
               upgrade_button("UpgradePresident", "PRESIDENT", 130, (0.55, 0.3, 0.7)),
               upgrade_button("UpgradeMoney", "INCOME", 390, (0.85, 0.6, 0.1))]
    ui_fields = {
        "useStoredProgress": True,
        "menuFailed": "#menuFailed", "menuSuccess": "#menuSuccess",
        "textLevel": "#levelLabel", "moneyCount": "#moneyLabel",
        "hangOn": "#HangOn", "damaged": "#Damaged", "undamaged": "#Undamaged", "safe": "#Safe",
        "perfect": "#Perfect", "watchOut": "#WatchOut",
        "UpgradeSpeed": "#UpgradeSpeed", "UpgradeGuards": "#UpgradeGuards",
        "UpgradePresident": "#UpgradePresident", "UpgradeMoney": "#UpgradeMoney",
        "swipeToMove": "#swipe", "progressSlider": "#progress",
    }
    level_label = obj("LevelLabel", id="levelLabel", components=[
        rect((0.5, 1), (0, -80), (500, 90)), comp("Text", {"text": "Level", "fontSize": 56,
                                                          "color": [1, 1, 1, 1]})])
    # Authored for a 1080 x 1920 portrait phone; on other screens the scale follows the width
    # and the height alike but never runs wider than the screen (a phone taller than 9:16 keeps
    # the four upgrade tiles in view), and the menus stretch over the whole screen.
    canvas = comp("CanvasScaler", {"referenceResolution": [1080, 1920],
                                   "screenMatchMode": "MatchWidthOrHeight",
                                   "matchWidthOrHeight": 0.5, "keepWidthInside": True})
    return obj("HUD", components=[canvas, comp("UIManager", ui_fields)],
               children=[level_label, money_panel(), progress, swipe] + toasts + buttons +
               [failed, success])


# ---------------------------------------------------------------------------------------------
# The police vehicle parked at the start: lamps, siren and horn on key F.

def police_car():
    lamps = [
        obj("LampLeft", position=(-0.45, 1.75, 0), components=[
            comp("MeshRenderer", {"shape": "Box", "color": [1, 0.1, 0.1, 1]}),
            comp("Light", {"type": "Spot", "color": [1, 0.1, 0.1, 1], "intensity": 3,
                           "range": 12, "spotAngle": 40}),
            comp("CopLight", {"rotation": True, "Offset": 0})], scale=(0.35, 0.18, 0.3)),
        obj("LampRight", position=(0.45, 1.75, 0), components=[
            comp("MeshRenderer", {"shape": "Box", "color": [0.1, 0.2, 1, 1]}),
            comp("Light", {"type": "Spot", "color": [0.1, 0.2, 1, 1], "intensity": 3,
                           "range": 12, "spotAngle": 40}),
            comp("CopLight", {"rotation": True, "Offset": 180})], scale=(0.35, 0.18, 0.3)),
        obj("FlashFront", position=(0, 0.8, 2.05), components=[
            comp("MeshRenderer", {"shape": "Box", "color": [1, 1, 1, 1]}),
            comp("Light", {"type": "Point", "color": [1, 1, 1, 1], "intensity": 3, "range": 6}),
            comp("CopLight", {"flickering": True, "delayFlicker": 0.2, "speedFlicker": 0.15})],
            scale=(1.2, 0.12, 0.05)),
        obj("FlashRear", position=(0, 0.8, -2.05), components=[
            comp("MeshRenderer", {"shape": "Box", "color": [1, 0.2, 0.2, 1]}),
            comp("Light", {"type": "Point", "color": [1, 0.2, 0.2, 1], "intensity": 3, "range": 6}),
            comp("CopLight", {"flickering": True, "delayFlicker": 0.35, "speedFlicker": 0.15})],
            scale=(1.2, 0.12, 0.05)),
    ]
    return obj("PoliceCar", position=(ROAD_HALF + 1.6, 0, 4), components=[
        comp("AudioSource", {"loop": True, "playOnAwake": False, "volume": 0.8}),
        comp("LightManager", {"lightParent": "PoliceCar/LightBar",
                              "Siren1": "audio/siren1.json", "Siren2": "audio/siren2.json",
                              "Horn": "audio/horn.json"}),
    ], children=[
        shape("Body", "Box", (0, 0.65, 0), (1.8, 0.7, 4.0), (0.95, 0.95, 0.95)),
        shape("Doors", "Box", (0, 0.7, 0), (1.82, 0.3, 1.6), (0.05, 0.05, 0.2)),
        shape("Cabin", "Box", (0, 1.25, -0.3), (1.6, 0.55, 2.0), (0.1, 0.1, 0.15)),
        convoy_light_bar(lamps),
        obj("Searchlight", position=(0.8, 1.6, 0.9), scale=(0.25, 0.25, 0.35), components=[
            comp("MeshRenderer", {"shape": "Cylinder", "color": [1, 1, 0.9, 1],
                                  "sharedMaterial": "materials/spotlight.json"}),
            comp("PoliceSpotlight")]),
    ] + wheels(0.85, 1.35) + [
        d for d in car_details(4.0, 1.8, -0.3, (1.6, 0.55, 2.0), 0, police=True)
        if d["name"] != "Stripe"])


def convoy_light_bar(lamps):
    """The police vehicle's lamps ride on the roof of the guard leading the convoy, so that key F
    shows them turning while the convoy drives; the siren stays with the vehicle."""
    return obj("LightBar", components=[comp("RoofMount", {"offset": [0, -0.1, -0.3]})],
               children=lamps)


# ---------------------------------------------------------------------------------------------
# How the street looks: shapes and patterns that no game rule reads.

def street_dressing(street, road_len):
    """Windows on the buildings, paving from the sidewalks to well behind the buildings' feet,
    and solid lines along the road's edges. Returns the shapes to add to the street."""
    for o in street:
        if o["name"].startswith("Building"):
            o["components"][0]["fields"]["pattern"] = "Windows"
    z = road_len / 2 - 20
    out = []
    for side, label in ((-1, "L"), (1, "R")):
        out.append(shape(f"Paving{label}", "Box", (side * (ROAD_HALF + SIDEWALK + 20), 0.05, z),
                         (40, 0.2, road_len + 80), (0.5, 0.5, 0.48)))
        out.append(shape(f"EdgeLine{label}", "Box", (side * (ROAD_HALF - 0.45), 0.005, z),
                         (0.2, 0.02, road_len), (0.95, 0.95, 0.9)))
    return out


def dress_finish(objects):
    """The finish: a chequered line under an arch of two pillars and a chequered banner."""
    finish = next(o for o in objects if o["name"] == "Finish")
    for part in finish["children"]:
        fields = part["components"][0]["fields"]
        if part["name"] in ("Line", "Banner"):
            fields["pattern"] = "Checker"
            fields["color"] = [1, 1, 1, 1]
        if part["name"].startswith("Post"):
            fields["shape"] = "Cylinder"
            fields["color"] = [0.85, 0.1, 0.15, 1]
            part["transform"]["scale"] = [0.7, 2.5, 0.7]
    finish["children"].append(shape("ArchTop", "Box", (0, 5.85, 0),
                                    (2 * ROAD_HALF + 2.2, 0.5, 0.6), (0.85, 0.1, 0.15)))


# ---------------------------------------------------------------------------------------------
# Pickups clear of the cars

PARKED_GUARD_HALF = (0.9, 2.0)  # the guard car's box, half across and half along, units
PICKUP_HALF = 0.6               # the money's box, half its side, units
PICKUP_MARGIN = 0.5             # kept between a pickup and a parked guard, units


def inside_parked_guard(x, z, areas):
    """Whether a pickup at (x, z) would touch the guard parked in one of the areas: it would be
    collected in the first frame, before the start."""
    reach_x = PARKED_GUARD_HALF[0] + PICKUP_HALF + PICKUP_MARGIN
    reach_z = PARKED_GUARD_HALF[1] + PICKUP_HALF + PICKUP_MARGIN
    return any(abs(x - ax) < reach_x and abs(z - az) < reach_z for ax, az in areas)


# ---------------------------------------------------------------------------------------------
# The street's solid edges

def street_edges(z0, z1):
    """A solid box along each side of the street from z0 to z1, and a cap across each end."""
    inner = ROAD_HALF + SIDEWALK  # the sidewalk's outer edge, where the buildings stand
    x = inner + EDGE_THICKNESS / 2
    pieces = []

    def solid(name, position, size):
        pieces.append(obj(name, position=position, components=[
            comp("BoxCollider", {"size": r3(size)})]))

    for side, label in ((-1, "Left"), (1, "Right")):
        solid(f"Edge{label}", (side * x, EDGE_HEIGHT / 2, (z0 + z1) / 2),
              (EDGE_THICKNESS, EDGE_HEIGHT, z1 - z0))
    across = 2 * (inner + EDGE_THICKNESS)
    solid("CapStart", (0, EDGE_HEIGHT / 2, z0 - EDGE_THICKNESS / 2),
          (across, EDGE_HEIGHT, EDGE_THICKNESS))
    solid("CapEnd", (0, EDGE_HEIGHT / 2, z1 + EDGE_THICKNESS / 2),
          (across, EDGE_HEIGHT, EDGE_THICKNESS))
    return obj("StreetEdges", children=pieces)


# ---------------------------------------------------------------------------------------------
# A level

def least_length(p):
    """The shortest length whose hazards fit: the guard areas need 30 units between the start
    and finish clearances, and the crash walls WALL_GAP each after the first 15 units."""
    areas = START_CLEAR + FINISH_CLEAR + 30 if p["areas"] else 0
    walls = START_CLEAR + 15 + FINISH_CLEAR + WALL_GAP * p["walls"]
    return max(areas, walls, START_CLEAR + FINISH_CLEAR)


def check_layout(index, p):
    """Refuses a level too short for its hazards: the ranges they are drawn from would invert and
    put parked guards or walls in the start area or the finish trigger."""
    need = least_length(p)
    if float(p["length"]) < need:
        raise SystemExit(f"make_levels: level {index + 1} is {p['length']} units long; with "
                         f"{p['walls']} crash walls and {p['areas']} guard areas it needs at least "
                         f"{need:g} units")


def level_scene(index, p):
    check_layout(index, p)
    rng = random.Random(1000 + index)
    length = float(p["length"])
    finish_z = length
    road_len = length + 60
    objects = []

    gm_fields = {
        "gameIsRunning": True, "convoySpeed": CONVOY_SPEED, "rotSpeed": 8.0,
        "protestorFielOfView": p["protestorView"], "protestorSpeed": p["protestorSpeed"], "guardMaxCrash": 5,
        "guardHeathBarWidth": 100, "increaseMoney": 5, "wheelSpeed": 1.5,
        "upgradeManager": "upgrades.json", "sdkManager": "#sdk",
    }
    objects.append(obj("GameManager", components=[comp("GameManager", gm_fields)]))
    objects.append(obj("InputManager", components=[comp("InputManager")]))
    objects.append(obj("EventSystem", components=[comp("EventSystem")]))
    objects.append(obj("Analytics", id="sdk", components=[comp("SdkManager")]))
    objects.append(obj("Achievements", components=[comp("AchievementManager", {
        "fewGuardsCount": 1, "fewGuardsCertainTime": 6, "noDamageCertainTime": 6,
        "noLostGuardsCertainTime": 12, "presidentDamagedCertainTime": 8})]))
    objects.append(obj("Particles", components=[comp("ParticleManager", {
        "crashSmoke": "templates/effects/crash_smoke.json",
        "PS_Confetti_1": "Particles/ConfettiLeft", "PS_Confetti_2": "Particles/ConfettiRight",
        "PSList_ProtestorBlood": ["templates/effects/hit_burst.json",
                                  "templates/effects/hit_sparks.json",
                                  "templates/effects/hit_dust.json"]})], children=[
        obj("ConfettiLeft", position=(-5, 3, finish_z + 12), active=False, components=[
            comp("ParticleEffect", {"playOnAwake": False, "looping": True, "duration": 2,
                                    "emissionRate": 60, "lifetime": 2.5, "startSpeed": 6,
                                    "spreadAngle": 35, "maxParticles": 300,
                                    "stopAction": "None", **CONFETTI_LOOK})]),
        obj("ConfettiRight", position=(5, 3, finish_z + 12), active=False, components=[
            comp("ParticleEffect", {"playOnAwake": False, "looping": True, "duration": 2,
                                    "emissionRate": 60, "lifetime": 2.5, "startSpeed": 6,
                                    "spreadAngle": 35, "maxParticles": 300,
                                    "stopAction": "None", **CONFETTI_LOOK})]),
    ]))
    objects.append(obj("MainCamera", tag="MainCamera", position=(0, 6, -11), rotation=(18, 0, 0),
                       components=[
                           comp("Camera", {"fieldOfView": 60, "nearClip": 0.3, "farClip": 400,
                                           "clearColor": [0.55, 0.75, 0.95, 1]}),
                           comp("CameraController", {"posOffset": [0, 6, -11],
                                                     "rotOffset": [18, 0, 0], "speed": 1,
                                                     "canFollow": True})]))
    objects.append(obj("Sun", rotation=(50, -30, 0), components=[
        comp("Light", {"type": "Directional", "color": [1, 0.97, 0.9, 1], "intensity": 1})]))
    objects.append({"template": "templates/ui/hud.json", "name": "HUD"})
    objects.append(sound_effects())

    # The street: the road the autopilot reads, its ground, sidewalks and buildings.
    objects.append(obj("Road", position=(0, -0.05, road_len / 2 - 20),
                       scale=(2 * ROAD_HALF, 0.1, road_len), components=[
                           comp("MeshRenderer", {"shape": "Box", "color": [0.22, 0.22, 0.24, 1]})]))
    objects.append(obj("Ground", position=(0, -0.5, road_len / 2 - 20), components=[
        comp("BoxCollider", {"size": [80, 1, road_len + 40]})]))
    street = []
    for side in (-1, 1):
        street.append(shape(f"Sidewalk{'L' if side < 0 else 'R'}", "Box",
                            (side * (ROAD_HALF + SIDEWALK / 2), 0.05, road_len / 2 - 20),
                            (SIDEWALK, 0.2, road_len), (0.6, 0.6, 0.58)))
        z = -20.0
        n = 0
        while z < road_len - 20:
            depth = rng.uniform(8, 14)
            width = rng.uniform(10, 18)
            height = rng.uniform(6, 22)
            grey = rng.uniform(0.45, 0.8)
            tint = (grey * rng.uniform(0.85, 1.1), grey * rng.uniform(0.85, 1.0), grey)
            street.append(shape(f"Building{'L' if side < 0 else 'R'}{n}", "Box",
                                (side * (ROAD_HALF + SIDEWALK + 1 + depth / 2), height / 2,
                                 z + width / 2), (depth, height, width), tint))
            z += width + rng.uniform(1, 4)
            n += 1
    for k in range(int(length // 20)):
        street.append(shape(f"LaneMark{k}", "Box", (0, 0.01, 10 + k * 20), (0.25, 0.02, 6),
                            (0.95, 0.95, 0.9)))
    objects.append(obj("Street", children=street + street_dressing(street, road_len)))
    objects.append(street_edges(-20.0, road_len - 20))

    # The convoy: the president and its guards in their starting slots.
    objects.append({"template": "templates/cars/president_0.json", "name": "President",
                    "transform": {"position": [0, 0, 0]}})
    slot_pos = dict(SLOTS)
    order = ["FL", "FR", "F", "BL", "BR", "B"]
    for g in range(p["guards"]):
        pos = slot_pos[order[g]]
        objects.append({"template": "templates/cars/guard_0.json", "name": f"Guard{g + 1}",
                        "transform": {"position": r3(pos)}})
    objects.append(police_car())

    # Hazards along the road.
    lo, hi = START_CLEAR, length - FINISH_CLEAR
    walls = []
    z = lo + 15
    span = (hi - z) / max(1, p["walls"])
    for w in range(p["walls"]):
        wz = z + span * w + rng.uniform(0, max(0.0, span - WALL_GAP))
        width = rng.uniform(4.5, 6.5)
        # Walls stand at the road's edges, so the free road beside each is one piece.
        side = rng.choice([-1, 1]) if w % 3 == 2 else (1 if w % 2 == 0 else -1)
        cx = side * (ROAD_HALF - width / 2)
        walls.append((cx, wz, width))
    wall_objs = [{"template": "templates/props/crash_wall.json", "name": f"CrashWall{i + 1}",
                  "transform": {"position": r3((cx, 1.1, wz)), "scale": r3((width, 2.0, 1.0))}}
                 for i, (cx, wz, width) in enumerate(walls)]
    objects.append(obj("CrashWalls", children=wall_objs))

    def near_wall(x, z, margin_z, margin_x):
        return any(abs(z - wz) < margin_z and abs(x - cx) < width / 2 + margin_x
                   for cx, wz, width in walls)

    # Roadside guard areas, each with a parked guard facing along the road.
    areas = []
    for a in range(p["areas"]):
        for _ in range(50):
            az = rng.uniform(lo, hi - 30)
            side = rng.choice([-1, 1])
            ax = side * (ROAD_HALF - 1.8)
            if not near_wall(ax, az, 25, 4) and all(abs(az - z2) > 40 for _, z2 in areas):
                break
        areas.append((ax, az))
    area_objs = []
    for i, (ax, az) in enumerate(sorted(areas, key=lambda t: t[1])):
        area_objs.append(obj(f"GuardArea{i + 1}", position=(ax, 0, az), components=[
            comp("GuardArea"),
            comp("BoxCollider", {"isTrigger": True, "center": [0, 1, 0], "size": [4.5, 2, 9]}),
        ], children=[
            shape("Marking", "Box", (0, 0.02, 0), (4.5, 0.02, 9), (0.2, 0.35, 0.7)),
            {"template": "templates/cars/guard_0.json", "name": "ParkedGuard",
             "transform": {"position": [0, 0, 0]},
             "overrides": {".": {"components": {"Guard": {"canFollow": False, "speedNow": 0}}}}},
        ]))
    objects.append(obj("GuardAreas", children=area_objs))

    # Money on the road, in runs of three along a lane.
    money = []
    runs = max(1, p["money"] // 3)
    for m in range(runs):
        for _ in range(60):
            mz = rng.uniform(lo - 10, hi)
            mx = rng.choice([-4.5, -2.5, 0.0, 2.5, 4.5])
            if not any(near_wall(mx, mz + k * 4, 10, 1.5) for k in range(3)) and \
                    not any(inside_parked_guard(mx, mz + k * 4, areas) for k in range(3)) and \
                    all(abs(mz - z2) > 12 or abs(mx - x2) > 2 for x2, z2 in money):
                break
        for k in range(3):
            if len(money) < p["money"]:
                money.append((mx, mz + k * 4))
    while len(money) < p["money"]:
        money.append((0.0, lo + len(money) * 7.0))
    objects.append(obj("MoneyPickups", children=[
        {"template": "templates/props/money.json", "name": f"Money{i + 1}",
         "transform": {"position": r3((x, 0, z))}} for i, (x, z) in enumerate(money)]))

    # Protestors on the sidewalks, behind barriers at the road's edge.
    kinds = ["FastRunner", "StickRunner", "BannerHolder"]
    weights = [0.45, 0.35, 0.2]
    protestors = []
    for n in range(p["protestors"]):
        kind = kinds[n % 3] if n < 3 else rng.choices(kinds, weights)[0]
        pz = lo + (hi - lo) * (n + rng.uniform(0.1, 0.9)) / p["protestors"]
        side = rng.choice([-1, 1])
        px = side * rng.uniform(ROAD_HALF + 1.0, ROAD_HALF + SIDEWALK - 0.5)
        protestors.append((kind, px, pz, side))
    prot_objs = []
    for i, (kind, px, pz, side) in enumerate(protestors):
        prot_objs.append({"template": f"templates/protestors/{kind_file(kind)}.json",
                          "name": f"{kind}{i + 1}",
                          "transform": {"position": r3((px, 0, pz)),
                                        "rotation": [0, -90 * side, 0]}})
    objects.append(obj("Protestors", children=prot_objs))
    barrier_objs = []
    for i, (kind, px, pz, side) in enumerate(protestors):
        if kind == "BannerHolder":
            continue
        barrier_objs.append({"template": "templates/props/barrier.json", "name": f"Barrier{i + 1}",
                             "transform": {"position": r3((side * (ROAD_HALF + 0.4), 0.5, pz)),
                                           "scale": [0.3, 1.0, 6.0]}})
    objects.append(obj("Barriers", children=barrier_objs))

    # The finish line and the path the president drives after it.
    objects.append(obj("Finish", tag="FinishTrigger", position=(0, 0, finish_z), components=[
        comp("FinishTrigger"),
        comp("BoxCollider", {"isTrigger": True, "center": [0, 1.5, 0],
                             "size": [2 * ROAD_HALF + 2 * SIDEWALK, 3, 1.5]}),
    ], children=[
        shape("Line", "Box", (0, 0.02, 0), (2 * ROAD_HALF, 0.03, 1.2), (1, 1, 1)),
        shape("PostLeft", "Box", (-ROAD_HALF - 0.5, 2.5, 0), (0.4, 5, 0.4), (0.9, 0.9, 0.9)),
        shape("PostRight", "Box", (ROAD_HALF + 0.5, 2.5, 0), (0.4, 5, 0.4), (0.9, 0.9, 0.9)),
        shape("Banner", "Box", (0, 5, 0), (2 * ROAD_HALF + 1.4, 1.2, 0.2), (0.85, 0.1, 0.15)),
    ]))
    way = [(0, 0, finish_z + 8), (1.5, 0, finish_z + 15), (4, 0, finish_z + 20),
           (5.2, 0, finish_z + 26)]
    objects.append(obj("FinishPath", tag="FinishAnimationWay", children=[
        obj(f"Point{i + 1}", position=pt) for i, pt in enumerate(way)]))
    objects.append(shape("Podium", "Box", (5.2, 0.1, finish_z + 30), (6, 0.2, 4),
                         (0.75, 0.1, 0.15)))
    dress_finish(objects)

    stats = dict(length=length, protestors=len(protestors), walls=len(walls), money=len(money),
                 areas=len(areas), guards=p["guards"])
    return {"objects": objects}, stats


# ---------------------------------------------------------------------------------------------

def render(doc):
    return json.dumps(doc, indent=1, ensure_ascii=False) + "\n"


def all_files():
    files = {}
    scenes = []
    stats = []
    for i, p in enumerate(LEVELS):
        scene, s = level_scene(i, p)
        name = f"scenes/level_{i + 1}.json"
        files[name] = scene
        scenes.append(name)
        stats.append(s)
    files["build.json"] = {"scenes": scenes}
    files["upgrades.json"] = upgrades()
    files["physics.json"] = physics()
    files.update(templates())
    files.update(audio_assets())
    files.update(sound_assets())
    return files, stats


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--check", action="store_true",
                        help="fail when content/ differs from what would be written")
    parser.add_argument("--out", type=Path, default=CONTENT, help="content folder to write")
    args = parser.parse_args()
    files, stats = all_files()
    stale = []
    for name, doc in sorted(files.items()):
        path = args.out / name
        body = render(doc)
        if args.check:
            if not path.exists() or path.read_text(encoding="utf-8") != body:
                stale.append(name)
            continue
        path.parent.mkdir(parents=True, exist_ok=True)
        path.write_text(body, encoding="utf-8")
    if args.check and stale:
        print("stale content (run tools/make_levels.py):", ", ".join(stale), file=sys.stderr)
        return 1
    for i, s in enumerate(stats):
        print(f"level {i + 1} (build index {i}): length {s['length']:.0f}, "
              f"protestors {s['protestors']}, walls {s['walls']}, money {s['money']}, "
              f"guard areas {s['areas']}, convoy guards {s['guards']}, "
              f"~{s['length'] / CONVOY_SPEED:.0f} s at {CONVOY_SPEED:g} units/s")
    return 0


if __name__ == "__main__":
    sys.exit(main())
