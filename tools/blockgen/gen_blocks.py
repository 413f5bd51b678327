#!/usr/bin/env python3
"""Writes the block templates under content/blocks/ (one JSON file per BlockType).

Run from the repository root:  python3 tools/blockgen/gen_blocks.py
The output is committed; edit this script and re-run rather than editing the JSON by hand.

Frame of a block: the root is the entry point, +Z forward along the track, +X right, +Y up.
The flyable corridor is about 20 wide and 14 high around the centre line; a floating road
lies 7 below the centre line with glowing rails along its edges. Obstacles always leave at
least one of the bots' sensor lanes (x in +-1/3/5, y in +-1/3) free.
"""
import json
import math
import os
import random

OUT = os.path.join(os.path.dirname(__file__), "..", "..", "content", "blocks")
L = 50.0            # one single block
ROAD_W = 14.0
ROAD_Y = -7.0
ROAD_T = 0.6
RAIL_X = 7.2
TURN = 22.5         # degrees per turning block
OFFSET = 8.0        # sideways shift of an offset block
CLIMB = 10.0        # height change of an up/down block
# Flyable cross-sections (half-width, half-height) the move target is kept inside.
OPEN = (10.0, 5.5)      # open track: inside the rails, clear of the road
TUNNEL = (5.0, 5.0)     # inside the octagonal bore (inner radius 8.5) with room for the rider
WALLS = (3.5, 5.5)      # between the two side walls (inner faces at 5)
START = (14.0, 8.0)     # the launch pad holds the whole grid


def r3(v):
    return [round(float(c), 4) for c in v]


def pose(p, e=(0, 0, 0)):
    return {"position": r3(p), "rotation": r3(e)}


# ---------------------------------------------------------------- centre lines
class Path:
    """A centre line: position and (pitch, yaw) at arc parameter t in [0, 1]."""

    def __init__(self, fn):
        self.fn = fn

    def at(self, t):
        return self.fn(t)


def smooth(t):
    return t * t * (3 - 2 * t)


def dsmooth(t):
    return 6 * t * (1 - t)


def straight_path(length=L):
    return Path(lambda t: ((0.0, 0.0, length * t), (0.0, 0.0)))


def turn_path(angle, length=L):
    a = math.radians(angle)
    k = a / length

    def f(t):
        phi = a * t
        x = (1 - math.cos(phi)) / k
        z = math.sin(phi) / k
        return (x, 0.0, z), (0.0, math.degrees(phi))
    return Path(f)


def offset_path(dx, length=L):
    def f(t):
        x = dx * smooth(t)
        yaw = math.degrees(math.atan2(dx * dsmooth(t), length))
        return (x, 0.0, length * t), (0.0, yaw)
    return Path(f)


def climb_path(dy, length=L):
    def f(t):
        y = dy * smooth(t)
        pitch = -math.degrees(math.atan2(dy * dsmooth(t), length))  # positive pitch is nose down
        return (0.0, y, length * t), (pitch, 0.0)
    return Path(f)


def rot(pitch, yaw, v):
    """Rotate v by pitch about X then yaw about Y (the engine's Euler order for roll = 0)."""
    x, y, z = v
    p, w = math.radians(pitch), math.radians(yaw)
    # pitch about X (positive = nose down: +Z goes to -Y)
    y, z = y * math.cos(p) - z * math.sin(p), y * math.sin(p) + z * math.cos(p)
    # yaw about Y (positive = turn right: +Z goes to +X)
    x, z = x * math.cos(w) + z * math.sin(w), -x * math.sin(w) + z * math.cos(w)
    return (x, y, z)


def add(a, b):
    return tuple(x + y for x, y in zip(a, b))


def track_pieces(path, segments, width=ROAD_W):
    """The floating road and its two glowing rails, as straight pieces following the path."""
    pieces = []
    pts = [path.at(i / segments) for i in range(segments + 1)]
    for i in range(segments):
        (p0, _), (p1, _) = pts[i], pts[i + 1]
        d = tuple(b - a for a, b in zip(p0, p1))
        seg = math.sqrt(sum(c * c for c in d))
        yaw = math.degrees(math.atan2(d[0], d[2]))
        pitch = -math.degrees(math.atan2(d[1], math.hypot(d[0], d[2])))
        mid = tuple((a + b) / 2 for a, b in zip(p0, p1))
        overlap = 0.0 if segments == 1 else 0.8
        road_c = add(mid, rot(pitch, yaw, (0, ROAD_Y, 0)))
        pieces.append({"name": "Road", "kind": "box", "role": "track", **pose(road_c, (pitch, yaw, 0)),
                       "size": r3((width, ROAD_T, seg + overlap))})
        for side in (-1, 1):
            c = add(mid, rot(pitch, yaw, (side * (width / 2 + 0.2), ROAD_Y + 0.5, 0)))
            pieces.append({"name": "Rail", "kind": "box", "role": "rail", **pose(c, (pitch, yaw, 0)),
                           "size": r3((0.5, 0.5, seg + overlap))})
    return pieces


def pylon(path, t=0.5):
    """A column under the road: it shows height on climbs and dives."""
    p, (pitch, yaw) = path.at(t)
    c = add(p, (0.0, ROAD_Y - ROAD_T / 2 - 14.0, 0.0))
    return {"name": "Pylon", "kind": "cylinder", "role": "track", **pose(c, (0, yaw, 0)), "size": r3((1.4, 28.0, 1.4))}


def waypoints(path, ts=(1 / 6, 0.5, 5 / 6)):
    out = []
    for t in ts:
        p, (pitch, yaw) = path.at(t)
        out.append(pose(p, (pitch, yaw, 0)))
    return out


def plain(type_name, path, segments=1, content=None, extra_pieces=None, ts=(1 / 6, 0.5, 5 / 6), corridor=OPEN):
    end_p, (_, end_yaw) = path.at(1.0)
    return {
        "type": type_name,
        "begin": pose((0, 0, 0)),
        "end": pose(end_p, (0, end_yaw, 0)),
        "waypoints": waypoints(path, ts),
        "corridor": {"halfWidth": corridor[0], "halfHeight": corridor[1]},
        "pieces": track_pieces(path, segments) + [pylon(path)] + (extra_pieces or []),
        "content": content or [],
    }


# ---------------------------------------------------------------- content markers
def pickup(kind, z=25.0, x=0.0, y=0.0):
    return {"kind": kind, **pose((x, y, z))}


def coin_row(z, count=5, spacing=12.0, h=0.0, v=0.0, hcurve=None, vcurve=None, x=0.0, y=0.0):
    m = {"kind": "coinRow", **pose((x, y, z)), "count": count, "forwardOffset": spacing,
         "maxHorizontal": h, "maxVertical": v}
    if hcurve:
        m["horizontalCurve"] = hcurve
    if vcurve:
        m["verticalCurve"] = vcurve
    return m


def trick_ring(z=25.0, x=0.0, y=0.0, radius=4.0):
    return {"kind": "trickRing", **pose((x, y, z)), "radius": radius,
            "pieces": [{"name": "RingFrame", "kind": "torus", "role": "glow", **pose((0, 0, 0)),
                        "size": r3((2 * radius + 1.2, 2 * radius + 1.2, 0.6))}]}


def obstacle(kind, z, pieces, stop=0.5, back=5.0, hits=3, anim="none", amp=0.0, period=0.0, x=0.0, y=0.0,
             name=None):
    m = {"kind": "obstacle", "name": name or kind.capitalize(), **pose((x, y, z)), "obstacle": kind,
         "stopSpeed": stop, "backwardDistance": back, "maxHits": hits, "pieces": pieces}
    if anim != "none":
        m.update({"animation": anim, "animationAmplitude": amp, "animationPeriod": period})
    return m


def box(c, size, role, e=(0, 0, 0), name=None):
    return {"name": name or role.capitalize(), "kind": "box", "role": role, **pose(c, e), "size": r3(size)}


def bar(c, length, diameter, role="pipe", axis="x"):
    e = (0, 0, 90) if axis == "x" else (0, 0, 0)   # cylinders run along local Y
    return {"name": "Bar", "kind": "cylinder", "role": role, **pose(c, e),
            "size": r3((diameter, length, diameter))}


# Blockers: a panel covering one side (x from the edge to just past the middle on that side).
def side_blocker(side, z=25.0, anim="none", amp=0.0, period=0.0, height=16.0):
    cx = side * 5.5
    pieces = [box((0, 0, 0), (9.0, height, 1.2), "blocker", name="Panel"),
              box((-side * 4.4, 0, 0), (0.6, height, 1.6), "glow", name="Edge"),
              {"name": "Post", "kind": "cylinder", "role": "blocker", **pose((side * 4.6, 0, 0)),
               "size": r3((1.8, height + 1.0, 1.8))},
              box((0, height / 2 - 0.6, 0), (9.0, 0.4, 1.5), "glow", name="Top")]
    return obstacle("blocker", z, pieces, stop=0.45, back=6.0, hits=3, anim=anim, amp=amp, period=period, x=cx,
                    name="LeftBlocker" if side < 0 else "RightBlocker")


# A panel over the upper or lower half of the corridor, full width.
def level_blocker(up, z=25.0):
    cy = 4.5 if up else -4.5
    pieces = [box((0, 0, 0), (20.0, 7.0, 1.2), "blocker", name="Panel"),
              box((0, -3.7 if up else 3.7, 0), (20.0, 0.5, 1.6), "glow", name="Edge")]
    return obstacle("blocker", z, pieces, stop=0.45, back=6.0, hits=3, y=cy,
                    name="HighBlocker" if up else "LowBlocker")


def side_pipe(side, z=25.0, y=0.0, anim="none", amp=0.0, period=0.0):
    pieces = [bar((0, 0, 0), 10.0, 2.0), box((-side * 5.2, 0, 0), (0.8, 3.0, 3.0), "glow", name="Cap")]
    return obstacle("pipe", z, pieces, stop=0.55, back=4.0, hits=3, anim=anim, amp=amp, period=period,
                    x=side * 5.0, y=y, name="LeftPipe" if side < 0 else "RightPipe")


def full_pipe(z=25.0, y=-2.0):
    pieces = [bar((0, 0, 0), 20.0, 2.0), box((-10.2, 0, 0), (0.8, 3.0, 3.0), "glow", name="CapL"),
              box((10.2, 0, 0), (0.8, 3.0, 3.0), "glow", name="CapR")]
    return obstacle("pipe", z, pieces, stop=0.5, back=5.0, hits=3, y=y, name="FullPipe")


# A rotating arm: a bar from 3 to 10 off the centre line, turning about the track axis.
def rotating_arm(z=25.0, speed=60.0):
    pieces = [{"name": "Arm", "kind": "cylinder", "role": "pipe", **pose((6.5, 0, 0), (0, 0, 90)),
               "size": r3((1.6, 7.0, 1.6))},
              {"name": "Hub", "kind": "torus", "role": "glow", **pose((0, 0, 0)),
               "size": r3((6.0, 6.0, 0.5))}]
    return obstacle("pipe", z, pieces, stop=0.55, back=4.0, hits=3, anim="rotate", amp=speed, name="RotatingArm")


def walls(z=25.0, length=24.0):
    pieces = []
    for side in (-1, 1):
        pieces.append(box((side * 6.5, 0, 0), (3.0, 16.0, length), "blocker", name="Wall"))
        pieces.append(box((side * 4.9, 0, 0), (0.3, 16.0, length), "glow", name="Stripe"))
    return obstacle("wall", z, pieces, stop=0.4, back=7.0, hits=0, name="Walls")


def tunnel_panels(z0, z1, radius=8.5, thickness=1.2):
    """An octagonal tube of panels from z0 to z1 leaving a central bore of about `radius`."""
    length = z1 - z0
    width = 2 * (radius + thickness / 2) * math.tan(math.radians(22.5)) + 0.3
    out = []
    for k in range(8):
        th = k * 45.0
        c = (-(radius + thickness / 2) * math.sin(math.radians(th)),
             (radius + thickness / 2) * math.cos(math.radians(th)), 0.0)
        out.append(box(c, (width, thickness, length), "tunnel", e=(0, 0, th), name="Panel"))
    return out


def tunnel(z0, z1, mouth_at=None):
    pieces = tunnel_panels(-(z1 - z0) / 2, (z1 - z0) / 2)
    if mouth_at is not None:
        pieces.append({"name": "Mouth", "kind": "torus", "role": "glow",
                       **pose((0, 0, mouth_at - (z0 + z1) / 2)), "size": r3((21.0, 21.0, 1.2))})
    return obstacle("tunnel", (z0 + z1) / 2, pieces, stop=0.4, back=7.0, hits=0, name="Tunnel")


# ---------------------------------------------------------------- the single blocks
def singles():
    b = {}
    b["BlockStraight"] = plain("BlockStraight", straight_path())
    b["BlockStraightRight"] = plain("BlockStraightRight", offset_path(OFFSET), segments=5)
    b["BlockStraightLeft"] = plain("BlockStraightLeft", offset_path(-OFFSET), segments=5)
    b["BlockTurnLeft"] = plain("BlockTurnLeft", turn_path(-TURN), segments=5)
    b["BlockTurnRight"] = plain("BlockTurnRight", turn_path(TURN), segments=5)
    b["BlockUp"] = plain("BlockUp", climb_path(CLIMB), segments=5)
    b["BlockDown"] = plain("BlockDown", climb_path(-CLIMB), segments=5)
    s = straight_path()
    b["BlockStraight_MiddleCoins15_X_1"] = plain("BlockStraight_MiddleCoins15_X_1", s,
                                                 content=[coin_row(4.0, count=15, spacing=3.0)])
    b["BlockStraight_MiddelMagnet_X_1"] = plain("BlockStraight_MiddelMagnet_X_1", s, content=[pickup("magnet")])
    b["BlockStraight_MiddleSuperSpeed_X_1"] = plain("BlockStraight_MiddleSuperSpeed_X_1", s,
                                                    content=[pickup("superSpeed")])
    b["BlockStraight_MiddleForceField_X_1"] = plain("BlockStraight_MiddleForceField_X_1", s,
                                                    content=[pickup("forceField")])
    b["BlockStraight_MiddelBomb_X_1"] = plain("BlockStraight_MiddelBomb_X_1", s, content=[pickup("bomb")])
    b["BlockStraight_MiddleKey_X_1"] = plain("BlockStraight_MiddleKey_X_1", s, content=[pickup("key")])
    b["BlockStraight_MiddleTrick_X_1"] = plain("BlockStraight_MiddleTrick_X_1", s, content=[trick_ring()])
    b["BlockStraight_LeftBlocker_X_1"] = plain("BlockStraight_LeftBlocker_X_1", s, content=[side_blocker(-1)])
    b["BlockStraight_RightBlocker_X_1"] = plain("BlockStraight_RightBlocker_X_1", s, content=[side_blocker(1)])
    b["BlockStraight_LeftPipe_X_1"] = plain("BlockStraight_LeftPipe_X_1", s, content=[side_pipe(-1)])
    b["BlockStraight_RightPipe_X_1"] = plain("BlockStraight_RightPipe_X_1", s, content=[side_pipe(1)])
    b["BlockStraight_FullPipe_X_1"] = plain("BlockStraight_FullPipe_X_1", s, content=[full_pipe()])
    b["BlockStraight_Walls_X_1"] = plain("BlockStraight_Walls_X_1", s, content=[walls()], corridor=WALLS)
    b["BlockStraight_Tunnel_X_1"] = plain("BlockStraight_Tunnel_X_1", s, content=[tunnel(0.0, L)], corridor=TUNNEL)
    b["BlockStraight_Tunnel_Enter_X_1"] = plain("BlockStraight_Tunnel_Enter_X_1", s,
                                                content=[tunnel(20.0, L, mouth_at=20.0)], corridor=TUNNEL)
    b["BlockStraight_Tunnel_Exit_X_1"] = plain("BlockStraight_Tunnel_Exit_X_1", s,
                                               content=[tunnel(0.0, 30.0, mouth_at=30.0)], corridor=TUNNEL)
    return b


def special_start():
    length = 80.0
    path = straight_path(length)
    d = plain("SpecialStart", path, ts=(50 / length, 65 / length), corridor=START)
    # A wide launch pad under the grid and a gate over the first waypoint.
    d["pieces"] += [
        box((0, ROAD_Y - 0.2, 30.0), (26.0, 0.8, 50.0), "platform", name="LaunchPad"),
        box((-11.0, 1.0, 50.0), (1.6, 17.0, 1.6), "finish", name="GatePostL"),
        box((11.0, 1.0, 50.0), (1.6, 17.0, 1.6), "finish", name="GatePostR"),
        box((0.0, 9.0, 50.0), (23.6, 1.4, 1.6), "finish", name="GateBeam"),
        box((0.0, 8.0, 50.0), (20.0, 0.3, 0.4), "glow", name="GateGlow"),
    ]
    # The pad is part of the start, not a landing place.
    for p in d["pieces"]:
        if p["name"] == "LaunchPad":
            p["role"] = "track"
    return d


def special_finish():
    length = 100.0
    path = straight_path(length)
    d = plain("SpecialFinish", path, ts=(15 / length, 40 / length, 65 / length))
    # Road up to the arch only; the winners' platform takes over behind it.
    d["pieces"] = track_pieces(straight_path(55.0), 1)
    d["pieces"] += [
        box((-12.0, 1.0, 50.0), (2.0, 19.0, 2.0), "finish", name="ArchPostL"),
        box((12.0, 1.0, 50.0), (2.0, 19.0, 2.0), "finish", name="ArchPostR"),
        box((0.0, 10.0, 50.0), (26.0, 2.0, 2.0), "finish", name="ArchBeam"),
        box((0.0, 8.6, 50.0), (22.0, 0.4, 0.6), "glow", name="ArchGlow"),
        box((0.0, -5.0, 80.0), (20.0, 2.0, 20.0), "platform", name="WinnersPlatform"),
        box((0.0, -3.95, 80.0), (20.4, 0.15, 20.4), "glow", name="PlatformRim"),
    ]
    # A stage worth landing on: lit corner posts, landing rings on the deck and a banner behind.
    for sx in (-1, 1):
        for sz in (-1, 1):
            d["pieces"].append(box((sx * 9.4, -1.0, 80.0 + sz * 9.4), (1.2, 6.0, 1.2), "finish", name="StagePost"))
            d["pieces"].append({"name": "StageLamp", "kind": "sphere", "role": "glow",
                                **pose((sx * 9.4, 2.5, 80.0 + sz * 9.4)), "size": r3((1.8, 1.8, 1.8))})
    d["pieces"] += [
        {"name": "LandingRing", "kind": "torus", "role": "glow", **pose((0.0, -3.8, 87.0), (90, 0, 0)),
         "size": r3((6.0, 6.0, 0.35))},
        {"name": "CentreRing", "kind": "torus", "role": "glow", **pose((0.0, -3.8, 80.0), (90, 0, 0)),
         "size": r3((11.0, 11.0, 0.25))},
        box((0.0, 0.0, 90.6), (18.8, 7.0, 0.6), "finish", name="Banner"),
        box((0.0, 3.0, 90.2), (17.0, 0.5, 0.3), "glow", name="BannerGlow"),
        box((0.0, -2.2, 90.2), (17.0, 0.3, 0.3), "glow", name="BannerGlowLow"),
    ]
    d["triggers"] = [{"name": "FinishTrigger", "tag": "Finish", **pose((0.0, 1.0, 50.0)),
                      "size": r3((24.0, 18.0, 2.0))}]
    return d


# ---------------------------------------------------------------- multiblocks
def multi(type_name, children):
    """children: list of type names or (type name, [extra markers])."""
    out = []
    for c in children:
        if isinstance(c, str):
            out.append({"type": c})
        else:
            out.append({"type": c[0], "content": c[1]})
    return {"type": type_name, "children": out}


S = "BlockStraight"


def multis():
    m = {}
    m["Multiblock"] = multi("Multiblock", [S, "BlockStraight_MiddleCoins15_X_1", S,
                                           "BlockStraight_LeftBlocker_X_1", S])
    m["MultiblockEmpty_X_10"] = multi("MultiblockEmpty_X_10", [S] * 10)
    m["MultiblockEmpty_X_15"] = multi("MultiblockEmpty_X_15", [S] * 15)
    m["MultiblockEmpty_X_20"] = multi("MultiblockEmpty_X_20", [S] * 20)
    for side, turn in (("Left", "BlockTurnLeft"), ("Right", "BlockTurnRight")):
        m[f"MultiblockEmptyTurn{side}_X_20"] = multi(
            f"MultiblockEmptyTurn{side}_X_20",
            [S, S, S, turn, S, turn, S, S, "BlockUp", S, turn, S, turn, S, S, "BlockDown", S, S, S, S])
        off = f"BlockStraight{side}"
        m[f"MultiblockEmptyOffset{side}_X_20"] = multi(
            f"MultiblockEmptyOffset{side}_X_20",
            [S, S, off, S, S, S, off, S, "BlockUp", S, S, off, S, S, "BlockDown", S, off, S, S, S])

    # Middle variants: one or two obstacles with a pickup, in 10 blocks. No super speed here: the
    # levels place it in their opening only (see gen_levels.py).
    mv = {
        1: [S, S, "BlockStraight_LeftBlocker_X_1", S, S, "BlockStraight_MiddelMagnet_X_1", S, S, S, S],
        2: [S, "BlockStraight_RightPipe_X_1", S, S, "BlockStraight_MiddleCoins15_X_1", S, S,
            "BlockStraight_LeftPipe_X_1", S, S],
        3: [S, S, "BlockStraight_FullPipe_X_1", S, "BlockStraight_MiddleForceField_X_1", S, S,
            "BlockStraight_RightBlocker_X_1", S, S],
        4: [S, "BlockStraight_Walls_X_1", S, S, "BlockStraight_MiddleForceField_X_1", S,
            "BlockStraight_LeftBlocker_X_1", S, S, S],
        5: [S, (S, [side_blocker(-1, anim="slide", amp=3.0, period=2.5)]), S, S,
            "BlockStraight_MiddelBomb_X_1", S, "BlockStraight_RightPipe_X_1", S, S, S],
        6: [S, "BlockStraight_Tunnel_Enter_X_1", "BlockStraight_Tunnel_X_1", "BlockStraight_Tunnel_Exit_X_1", S,
            "BlockStraight_MiddleCoins15_X_1", S, (S, [rotating_arm(speed=50.0)]), S, S],
        7: [S, "BlockStraight_LeftPipe_X_1", S, "BlockStraight_MiddleKey_X_1", S,
            (S, [side_blocker(1, anim="slide", amp=3.0, period=2.0)]), S, "BlockStraight_FullPipe_X_1", S, S],
        8: [S, (S, [rotating_arm(speed=70.0)]), S, "BlockStraight_Walls_X_1", S,
            "BlockStraight_MiddelMagnet_X_1", S, "BlockStraight_LeftBlocker_X_1",
            "BlockStraight_RightPipe_X_1", S],
    }
    for i, ch in mv.items():
        m[f"MultiblockMiddleVariant{i}_X_10"] = multi(f"MultiblockMiddleVariant{i}_X_10", ch)

    # Coin variants: rows and trick rings over 10 straight blocks.
    wave = [[0, -1], [0.5, 1], [1, -1]]
    ramp = [[0, -1], [1, 1]]
    arch = [[0, -0.5], [0.5, 1], [1, -0.5]]
    cv = {
        1: [(S, [coin_row(2.0)]), (S, [coin_row(2.0)]), S, "BlockStraight_MiddleTrick_X_1",
            (S, [coin_row(2.0, h=5.0, hcurve=wave)]), S, (S, [coin_row(2.0)]), S,
            "BlockStraight_MiddleCoins15_X_1", S],
        2: [(S, [coin_row(2.0, h=6.0, hcurve=ramp)]), (S, [coin_row(2.0, h=6.0, hcurve=[[0, 1], [1, -1]])]), S,
            "BlockStraight_MiddleTrick_X_1", S, (S, [coin_row(2.0, v=4.0, vcurve=arch)]), S, S,
            "BlockStraight_MiddleTrick_X_1", S],
        3: ["BlockStraight_MiddleCoins15_X_1", S, (S, [coin_row(2.0, v=5.0, vcurve=wave)]), S,
            (S, [trick_ring(y=3.0)]), S, (S, [coin_row(2.0, h=4.0, v=3.0, hcurve=wave, vcurve=arch)]), S,
            "BlockStraight_MiddelMagnet_X_1", (S, [coin_row(2.0)])],
        4: [S, (S, [coin_row(2.0, h=6.0, hcurve=[[0, -1], [1, -1]])]),
            (S, [coin_row(2.0, h=6.0, hcurve=[[0, 1], [1, 1]])]), S, "BlockStraight_MiddleTrick_X_1",
            "BlockStraight_MiddleCoins15_X_1", S, (S, [trick_ring(x=-4.0)]), S, S],
        5: [(S, [coin_row(2.0, count=9, spacing=6.0, h=5.0, hcurve=wave)]), S,
            "BlockStraight_MiddleTrick_X_1", (S, [coin_row(2.0, v=4.0, vcurve=ramp)]),
            (S, [coin_row(2.0, v=4.0, vcurve=[[0, 1], [1, -1]])]), S, "BlockStraight_MiddleCoins15_X_1",
            (S, [trick_ring(y=-3.0)]), S, S],
    }
    for i, ch in cv.items():
        m[f"MultiblockCoinsVariant{i}_X_10"] = multi(f"MultiblockCoinsVariant{i}_X_10", ch)

    # High variants: climbs and dives with obstacles at several heights, harder with the number.
    for i in range(8, 31):
        m[f"MultiblockHighVariant{i}_X_15"] = multi(f"MultiblockHighVariant{i}_X_15", high_variant(i))

    # The bonus level's core: a coin-rich, obstacle-light run of 40 blocks.
    bonus = []
    for k in range(8):
        bonus += [(S, [coin_row(2.0, h=5.0 if k % 2 else 0.0, hcurve=wave)]), "BlockStraight_MiddleCoins15_X_1",
                  "BlockStraight_MiddleTrick_X_1" if k % 2 == 0 else "BlockStraight_MiddelMagnet_X_1",
                  "BlockUp" if k % 4 == 0 else ("BlockDown" if k % 4 == 2 else S),
                  (S, [coin_row(2.0, v=4.0, vcurve=arch)])]
    bonus[19] = "BlockStraight_MiddleSuperSpeed_X_1"
    bonus[27] = "BlockStraight_LeftPipe_X_1"
    m["MultiblockBonusLevel"] = multi("MultiblockBonusLevel", bonus)
    return m


def high_variant(i):
    """15 blocks: climb, fly obstacles at several heights, dive; net height change 0."""
    rng = random.Random(1000 + i)
    hard = (i - 8) / 22.0   # 0 for variant 8, 1 for variant 30
    low_high = [lambda: level_blocker(True), lambda: level_blocker(False),
                lambda: full_pipe(y=-3.0), lambda: full_pipe(y=3.5),
                lambda: side_pipe(-1, y=3.0), lambda: side_pipe(1, y=-3.0),
                lambda: side_blocker(-1), lambda: side_blocker(1)]
    moving = [lambda: rotating_arm(speed=45.0 + 40.0 * hard),
              lambda: side_blocker(rng.choice((-1, 1)), anim="slide", amp=3.0, period=2.8 - hard),
              lambda: side_pipe(rng.choice((-1, 1)), y=rng.choice((-3.0, 3.0)), anim="slide", amp=2.5,
                                period=2.5)]
    ups = rng.choice((1, 2)) if i % 3 else 2
    seq = []
    seq += [S] + ["BlockUp"] * ups
    body = 15 - len(seq) - ups - 1
    n_obst = 3 + int(round(3 * hard))
    slots = sorted(rng.sample(range(body), n_obst))
    # Keep obstacles one block apart so every one can be dodged.
    spaced = []
    for s in slots:
        if not spaced or s - spaced[-1] >= 2:
            spaced.append(s)
    for k in range(body):
        if k in spaced:
            if hard > 0.3 and rng.random() < 0.25 + 0.4 * hard:
                seq.append((S, [rng.choice(moving)()]))
            else:
                seq.append((S, [rng.choice(low_high)()]))
        elif rng.random() < 0.25:
            seq.append(rng.choice(("BlockStraight_MiddleCoins15_X_1", "BlockStraight_MiddleTrick_X_1",
                                   "BlockStraight_MiddelMagnet_X_1", "BlockUp_Down")))
        else:
            seq.append(S)
    # A climb in the middle answered by a dive keeps the flight rolling.
    seq = [("BlockUp" if c == "BlockUp_Down" and j % 2 == 0 else "BlockDown" if c == "BlockUp_Down" else c)
           for j, c in enumerate(seq)]
    climbs = sum(1 for c in seq if c == "BlockUp") - sum(1 for c in seq if c == "BlockDown")
    tail = []
    while climbs > 0:
        tail.append("BlockDown")
        climbs -= 1
    while climbs < 0:
        tail.append("BlockUp")
        climbs += 1
    seq += tail + [S]
    # Trim or pad to 15 with straights at the end.
    while len(seq) > 15 and S in seq[-3:]:
        idx = len(seq) - 1 - seq[::-1].index(S)
        seq.pop(idx)
    while len(seq) < 15:
        seq.append(S)
    return seq


def main():
    os.makedirs(OUT, exist_ok=True)
    for f in os.listdir(OUT):
        if f.endswith(".json"):
            os.remove(os.path.join(OUT, f))
    blocks = {}
    blocks.update(singles())
    blocks["SpecialStart"] = special_start()
    blocks["SpecialFinish"] = special_finish()
    blocks.update(multis())
    for name, d in sorted(blocks.items()):
        with open(os.path.join(OUT, name + ".json"), "w") as fh:
            json.dump(d, fh, indent=1)
            fh.write("\n")
    print(f"wrote {len(blocks)} block templates to {os.path.normpath(OUT)}")


if __name__ == "__main__":
    main()
