#!/usr/bin/env python3
"""Writes the level catalogue content/levels/levels.json from the block templates.

Run from the repository root after gen_blocks.py:  python3 tools/blockgen/gen_levels.py

Each level is composed from stretches of blocks: it grows from about 92 to 148 single-block
lengths (4,600 to 7,400 units, 60 to 110 seconds for a player at full throttle), brings in harder families as
it goes, and keeps the heading balanced (a left turn is answered by a right one) so the track
never folds back over itself.
"""
import json
import os
import random

ROOT = os.path.join(os.path.dirname(__file__), "..", "..")
BLOCKS = os.path.join(ROOT, "content", "blocks")
OUT = os.path.join(ROOT, "content", "levels", "levels.json")


def load_defs():
    defs = {}
    for f in os.listdir(BLOCKS):
        if f.endswith(".json"):
            with open(os.path.join(BLOCKS, f)) as fh:
                d = json.load(fh)
            defs[d["type"]] = d
    return defs


def load_lengths(defs):
    """Length of every template in single-block units (multiblocks count their children)."""
    memo = {}

    def length(t):
        if t in memo:
            return memo[t]
        d = defs[t]
        if "children" in d:
            v = sum(length(c["type"]) for c in d["children"])
        elif t == "SpecialStart":
            v = 1.6
        elif t == "SpecialFinish":
            v = 2.0
        else:
            v = 1.0
        memo[t] = v
        return v
    return {t: length(t) for t in defs}


EMPTY = ["MultiblockEmpty_X_10", "MultiblockEmpty_X_15", "MultiblockEmpty_X_20"]
OFFSETS = ["MultiblockEmptyOffsetLeft_X_20", "MultiblockEmptyOffsetRight_X_20"]
SHAPES = ["BlockStraightLeft", "BlockStraightRight", "BlockUp", "BlockDown"]
# Super speed is not among the pickups drawn along the way: every level opens with one instead (see
# compose). The field's middle-phase pace is computed from the gap it finds when its opening ends, so
# a lead taken in the opening is answered; taken later, ten seconds at 1.5x (about 350 units) would
# decide the race outright.
OPENING_SPEED = ["BlockStraight", "BlockStraight_MiddleSuperSpeed_X_1"]
PICKUPS = ["BlockStraight_MiddleCoins15_X_1", "BlockStraight_MiddelMagnet_X_1",
           "BlockStraight_MiddleForceField_X_1", "BlockStraight_MiddelBomb_X_1", "BlockStraight_MiddleTrick_X_1"]
EASY_OBST = ["BlockStraight_LeftBlocker_X_1", "BlockStraight_RightBlocker_X_1", "BlockStraight_LeftPipe_X_1",
             "BlockStraight_RightPipe_X_1"]
MID_OBST = ["BlockStraight_FullPipe_X_1", "BlockStraight_Walls_X_1"]
COINS = [f"MultiblockCoinsVariant{i}_X_10" for i in range(1, 6)]
MIDDLE = [f"MultiblockMiddleVariant{i}_X_10" for i in range(1, 9)]
HIGH = [f"MultiblockHighVariant{i}_X_15" for i in range(8, 31)]

STYLES = ["DarkBlue", "CadmiumGreen", "Season2", "Season3", "Season4", "Season5", "Season6", "Season7",
          "DarkBlue", "CadmiumGreen", "Season3", "Season6"]

# Field of bots per level: (kind, count). Every field has one pacer (MiddleSimpleBot, whose drawn
# pace decides most races), two or more challengers that keep the player company ahead and fade
# before the end, and plain bots that fill the grid; from the fourth level on leaders join, which
# beat a newcomer now and then but hardly ever a clean player. See content/bots/README.md and the
# balance simulator's table in docs/balance.md.
ENEMIES = [
    [("MiddleSimpleBot", 1), ("LeaderChallengerBot", 1), ("SlowChallengerBot", 1), ("SlowSimpleBot", 1)],
    [("MiddleSimpleBot", 1), ("LeaderChallengerBot", 1), ("SlowChallengerBot", 1), ("Simple", 2),
     ("SlowSimpleBot", 1)],
    [("MiddleSimpleBot", 1), ("LeaderChallengerBot", 1), ("SlowChallengerBot", 1), ("Simple", 1),
     ("SlowSimpleBot", 1)],
    [("MiddleSimpleBot", 1), ("LeaderChallengerBot", 1), ("SlowChallengerBot", 1), ("LeaderSimpleBot", 1),
     ("Simple", 2), ("SlowSimpleBot", 1)],
    [("MiddleSimpleBot", 2), ("LeaderChallengerBot", 1), ("SlowChallengerBot", 2), ("LeaderSimpleBot", 1),
     ("Simple", 1), ("SlowSimpleBot", 2)],
    [("MiddleSimpleBot", 1), ("LeaderChallengerBot", 1), ("SlowChallengerBot", 1), ("LeaderSimpleBot", 1),
     ("Simple", 3), ("SlowSimpleBot", 2)],
    [("MiddleSimpleBot", 1), ("LeaderChallengerBot", 2), ("SlowChallengerBot", 1), ("LeaderSimpleBot", 1),
     ("Simple", 3), ("SlowSimpleBot", 2)],
    [("MiddleSimpleBot", 1), ("LeaderChallengerBot", 1), ("SlowChallengerBot", 2), ("LeaderSimpleBot", 1),
     ("Simple", 2), ("SlowSimpleBot", 3)],
    [("MiddleSimpleBot", 2), ("LeaderChallengerBot", 2), ("SlowChallengerBot", 2), ("LeaderSimpleBot", 1),
     ("Simple", 2), ("SlowSimpleBot", 3)],
    [("MiddleSimpleBot", 1), ("LeaderChallengerBot", 2), ("SlowChallengerBot", 2), ("LeaderSimpleBot", 2),
     ("Simple", 4), ("SlowSimpleBot", 3)],
    [("MiddleSimpleBot", 1), ("LeaderChallengerBot", 2), ("SlowChallengerBot", 2), ("LeaderSimpleBot", 2),
     ("Simple", 5), ("SlowSimpleBot", 4)],
    [("MiddleSimpleBot", 1), ("LeaderChallengerBot", 2), ("SlowChallengerBot", 3), ("LeaderSimpleBot", 2),
     ("Simple", 4), ("SlowSimpleBot", 4)],
]


def content_counts(blocks, defs):
    """Coins, trick rings and obstacles a block list carries."""
    acc = {"coins": 0, "rings": 0, "obstacles": 0}

    def markers(ms):
        for m in ms:
            if m["kind"] == "coinRow":
                acc["coins"] += m.get("count", 5)
            elif m["kind"] == "trickRing":
                acc["rings"] += 1
            elif m["kind"] == "obstacle":
                acc["obstacles"] += 1

    def walk(t):
        d = defs[t]
        markers(d.get("content", []))
        for c in d.get("children", []):
            walk(c["type"])
            markers(c.get("content", []))
    for b in blocks:
        for _ in range(b["count"]):
            walk(b["type"])
    return acc


def acceptable(index, blocks, counts):
    """Pacing targets: enough coins and rings everywhere, obstacles rising with the level; every
    fourth level from the fifth on bends through a left and a right turn."""
    lo, hi = 2 + 2 * index, 6 + 2 * index
    if index >= 4 and index % 4 == 0 and not any(b["type"].startswith("MultiblockEmptyTurn") for b in blocks):
        return False
    return (60 <= counts["coins"] <= 170 and 2 <= counts["rings"] <= 6
            and lo <= counts["obstacles"] <= hi)


def compose(index, lengths, attempt=0):
    """Block list of regular level `index` (0-based)."""
    rng = random.Random(7919 * (index + 1) + 104729 * attempt)
    # From about 92 to 148 single blocks: 60 to 110 s for a player at full throttle (about 68 units/s).
    target = 92 + index * 56.0 / 11.0
    hard = index / 11.0
    blocks = ["SpecialStart"]
    total = lengths["SpecialStart"] + lengths["SpecialFinish"]
    turn_debt = 0          # net heading in quarter turns; answered by the opposite turn
    last = None
    families = ["empty", "coins", "pickup", "obst", "shape"]
    weights = [3 - 1.5 * hard, 2, 2, 2 + hard, 2]
    if index >= 1:
        families.append("middle")
        weights.append(2 + 3 * hard)
    if index >= 3:
        families.append("high")
        weights.append(1 + 4 * hard)
    if index >= 2:
        families.append("turn")
        weights.append(1.5)
    if index >= 2:
        families.append("tunnel")
        weights.append(0.6 + hard)
    # Open with speed, then mix.
    stretches = [OPENING_SPEED, [rng.choice(["MultiblockEmpty_X_10", "MultiblockCoinsVariant1_X_10"])]]
    total += sum(lengths[b] for st in stretches for b in st)
    while True:
        reserve = 20 if turn_debt else 0   # the closing turn
        left = target - reserve - total
        if left < 1:
            break
        fam = rng.choices(families, weights)[0]
        if fam == last and fam not in ("pickup", "shape"):
            continue
        pick = []
        debt = turn_debt   # taken over only when the pick is kept
        if fam == "empty":
            pick = [rng.choice(EMPTY[:2] if left < 20 else EMPTY + OFFSETS)]
        elif fam == "coins":
            pick = [rng.choice(COINS)]
        elif fam == "pickup":
            pick = [rng.choice(PICKUPS), "BlockStraight"]
        elif fam == "obst":
            pool = EASY_OBST + (MID_OBST if index >= 1 else [])
            # Two obstacles far enough apart that the bots' sensors (reach 100) see one at a time.
            pick = [rng.choice(pool), "BlockStraight", "BlockStraight", rng.choice(pool), "BlockStraight"]
        elif fam == "shape":
            a = rng.choice(SHAPES)
            back = {"BlockStraightLeft": "BlockStraightRight", "BlockStraightRight": "BlockStraightLeft",
                    "BlockUp": "BlockDown", "BlockDown": "BlockUp"}[a]
            pick = [a, "BlockStraight", back]
        elif fam == "middle":
            lo = 0 if hard < 0.5 else 2
            pick = [rng.choice(MIDDLE[lo:min(len(MIDDLE), 3 + int(6 * hard))])]
        elif fam == "high":
            pick = [rng.choice(HIGH[:max(3, int(len(HIGH) * (0.2 + 0.8 * hard)))])]
        elif fam == "turn":
            if turn_debt == 0:
                if left < 41:   # room for the turn and the one that answers it
                    continue
                side = rng.choice(("Left", "Right"))
                debt = 1 if side == "Right" else -1
            else:
                side = "Left" if turn_debt > 0 else "Right"
                debt = 0
            pick = [f"MultiblockEmptyTurn{side}_X_20"]
        elif fam == "tunnel":
            n = 1 + int(2 * hard)
            pick = ["BlockStraight_Tunnel_Enter_X_1"] + ["BlockStraight_Tunnel_X_1"] * n + \
                   ["BlockStraight_Tunnel_Exit_X_1", "BlockStraight"]
        size = sum(lengths[b] for b in pick)
        if size > left + 1:
            if left < 3:
                break
            if rng.random() < 0.2:   # nothing fits: pad with a plain straight
                pick, size, debt = ["BlockStraight"], 1, turn_debt
            else:
                continue
        stretches.append(pick)
        total += size
        turn_debt = debt
        last = fam
    if turn_debt != 0:
        side = "Left" if turn_debt > 0 else "Right"
        stretches.append([f"MultiblockEmptyTurn{side}_X_20"])
    # Every third regular level gives a key on the way, between two stretches.
    if index % 3 == 1:
        stretches.insert(len(stretches) // 2, ["BlockStraight_MiddleKey_X_1"])
    seq = [b for st in stretches for b in st]
    blocks += seq + ["BlockStraight", "SpecialFinish"]
    # Fold consecutive repeats into counts.
    out = []
    for b in blocks:
        if out and out[-1]["type"] == b:
            out[-1]["count"] += 1
        else:
            out.append({"type": b, "count": 1})
    return out


def main():
    defs = load_defs()
    lengths = load_lengths(defs)
    levels = []
    for i in range(12):
        # Draw compositions until one meets the pacing targets.
        for attempt in range(2000):
            blocks = compose(i, lengths, attempt)
            counts = content_counts(blocks, defs)
            if acceptable(i, blocks, counts):
                break
        else:
            raise SystemExit(f"level {i + 1}: no composition meets the pacing targets")
        levels.append({
            "name": f"Level{i + 1:02d}",
            "style": STYLES[i],
            "type": "Simple",
            "blocks": blocks,
            "enemies": [{"type": t, "count": c} for t, c in ENEMIES[i]],
        })
        n = sum(lengths[b["type"]] * b["count"] for b in blocks)
        bots = sum(c for _, c in ENEMIES[i])
        print(f"Level{i + 1:02d}: about {n * 50:.0f} units, {bots} bots, style {STYLES[i]}, "
              f"{counts['coins']} coins, {counts['rings']} rings, {counts['obstacles']} obstacles")
    bonus = {
        "name": "Bonus",
        "style": "BonusLevel",
        "type": "Bonus",
        "blocks": [{"type": "SpecialStart", "count": 1}, {"type": "MultiblockCoinsVariant2_X_10", "count": 1},
                   {"type": "MultiblockBonusLevel", "count": 1}, {"type": "MultiblockCoinsVariant5_X_10", "count": 1},
                   {"type": "BlockStraight", "count": 1}, {"type": "SpecialFinish", "count": 1}],
        "enemies": [{"type": "SlowSimpleBot", "count": 2}, {"type": "Simple", "count": 2},
                    {"type": "MiddleSimpleBot", "count": 1}],
    }
    doc = {"bonusLevelInterval": 4, "levels": levels, "bonusLevel": bonus}
    os.makedirs(os.path.dirname(OUT), exist_ok=True)
    with open(OUT, "w") as fh:
        json.dump(doc, fh, indent=1)
        fh.write("\n")
    print(f"wrote {os.path.normpath(OUT)}")


if __name__ == "__main__":
    main()
