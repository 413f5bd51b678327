#!/usr/bin/env python3
"""Summarises race reports (one JSON object per line) as the balance table.

  tools/balance_summary.py REPORT.jsonl...      # e.g. the work folder of an interrupted --simulate run

A file named <level>-<skill>.jsonl (as `skylane --simulate` writes them) is one row; any other file is
grouped by the level in its lines with the skill "-". The columns are those of the simulator's table
(the affordability columns need the whole batch, so they are left out here).
"""
import collections
import json
import os
import re
import sys


def rows(paths):
    out = collections.OrderedDict()
    for path in paths:
        m = re.match(r"(\d+)-(novice|average|good)\.jsonl$", os.path.basename(path))
        with open(path) as f:
            for line in f:
                line = line.strip()
                if not line:
                    continue
                r = json.loads(line)
                key = (int(m.group(1)), m.group(2)) if m else (r["level"], "-")
                out.setdefault(key, []).append(r)
    order = {"novice": 0, "average": 1, "good": 2, "-": 3}
    return sorted(out.items(), key=lambda kv: (kv[0][0], order[kv[0][1]]))


def main(paths):
    print("| level | skill | races | racers | win % | places 1..n | mean time s | coins/race | diamonds/race "
          "| hits/race | bot in sight min / mean |")
    print("|---|---|---|---|---|---|---|---|---|---|---|")
    for (level, skill), rs in rows(paths):
        n = len(rs)
        racers = max(r["racers"] for r in rs)
        hist = collections.Counter(r["place"] for r in rs)
        places = " ".join(str(hist.get(p, 0)) for p in range(1, racers + 1))
        wins = hist.get(1, 0)
        times = [r["finish_time"] for r in rs if r["finish_time"] >= 0]
        sight = [r.get("bot_in_sight", 0.0) for r in rs]
        print(f"| {level} | {skill} | {n} | {racers} | {100 * wins / n:.0f} | {places} | "
              f"{sum(times) / len(times) if times else 0:.1f} | {sum(r['coins'] for r in rs) / n:.0f} | "
              f"{sum(r['diamonds'] for r in rs) / n:.1f} | {sum(r.get('obstacle_hits', 0) for r in rs) / n:.1f} | "
              f"{min(sight):.2f} / {sum(sight) / n:.2f} |")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
