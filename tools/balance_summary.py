#!/usr/bin/env python3
"""Summarises race reports (one JSON object per line): the player's places per level."""
import collections
import json
import sys


def main(paths):
    by_level = collections.defaultdict(list)
    for path in paths:
        with open(path) as f:
            for line in f:
                line = line.strip()
                if line:
                    r = json.loads(line)
                    by_level[r["level"]].append(r)
    print(f"{'level':>5} {'races':>5} {'racers':>6} {'wins':>5} {'win%':>6} {'mean place':>10} "
          f"{'unfinished':>10} {'mean time s':>11}  places 1..n")
    all_ok = True
    for level in sorted(by_level):
        rs = by_level[level]
        n = len(rs)
        racers = max(r["racers"] for r in rs)
        wins = sum(1 for r in rs if r["place"] == 1)
        unfinished = sum(1 for r in rs if r["finish_time"] < 0)
        times = [r["finish_time"] for r in rs if r["finish_time"] >= 0]
        hist = collections.Counter(r["place"] for r in rs)
        places = " ".join(str(hist.get(p, 0)) for p in range(1, racers + 1))
        rate = wins / n if n else 0.0
        mark = "" if 1 / 3 <= rate <= 2 / 3 else "  <- outside 1/3..2/3"
        all_ok = all_ok and not mark
        mean_place = sum(r["place"] for r in rs) / n
        mean_time = sum(times) / len(times) if times else float("nan")
        print(f"{level:>5} {n:>5} {racers:>6} {wins:>5} {100 * rate:>5.1f}% {mean_place:>10.2f} "
              f"{unfinished:>10} {mean_time:>11.1f}  {places}{mark}")
    total = sum(len(v) for v in by_level.values())
    wins = sum(1 for v in by_level.values() for r in v if r["place"] == 1)
    if total:
        print(f"all   {total:>5}        {wins:>5} {100 * wins / total:>5.1f}%")
    return 0 if all_ok else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
