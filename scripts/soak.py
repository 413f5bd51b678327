#!/usr/bin/env python3
"""Soak: many autoplay races in one process on one profile.

Reads the --report lines and checks on every race line: coins and diamonds never negative, keys
0-3, fuel and repair never negative, the level raced is the saved one and it moves on by one only
after a win (or a bonus level). Resident memory from race 50 to the end must grow less than 1 MB.
Exit status 0 when every check holds.
"""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import time


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("binary")
    ap.add_argument("--races", type=int, default=500)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--from-race", type=int, default=50, help="memory growth is measured from this race")
    ap.add_argument("--max-growth-kb", type=int, default=1024)
    ap.add_argument("--keep", help="folder to keep the profile and report in")
    args = ap.parse_args()

    work = args.keep or tempfile.mkdtemp(prefix="skylane-soak-")
    os.makedirs(work, exist_ok=True)
    profile = os.path.join(work, "profile.db")
    report = os.path.join(work, "report.jsonl")
    for p in (profile, report):
        if os.path.exists(p):
            os.remove(p)
    cmd = [args.binary, "--headless", "--autoplay", "--races", str(args.races), "--seed", str(args.seed),
           "--profile", profile, "--report", report]
    started = time.time()
    proc = subprocess.run(cmd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)
    seconds = time.time() - started
    leak_lines = [l for l in proc.stderr.splitlines() if "LeakSanitizer" in l or "ERROR: AddressSanitizer" in l]

    lines = [json.loads(l) for l in open(report) if l.strip()]
    problems = []
    if proc.returncode != 0:
        problems.append(f"exit status {proc.returncode}")
    if len(lines) != args.races:
        problems.append(f"{len(lines)} race lines for {args.races} races")
    prev_level = None
    wins = levels_up = 0
    for i, r in enumerate(lines, 1):
        s = r["saved"]
        where = f"race {i}"
        for field in ("coins", "diamonds", "fuel", "repair"):
            if s[field] < 0:
                problems.append(f"{where}: saved {field} {s[field]} is negative")
        for field in ("coin_balance", "diamond_balance"):
            if r[field] < 0:
                problems.append(f"{where}: {field} {r[field]} is negative")
        if not 0 <= s["keys"] <= 3:
            problems.append(f"{where}: saved keys {s['keys']} outside 0-3")
        if prev_level is not None and r["level"] != prev_level:
            problems.append(f"{where}: raced level {r['level']} but the profile held {prev_level}")
        advances = r["finish_time"] >= 0 and (r["place"] == 1 or r["bonus"])
        expected = r["level"] + (1 if advances else 0)
        if s["level"] != expected:
            problems.append(f"{where}: level {r['level']} -> {s['level']} (place {r['place']}, bonus {r['bonus']}), "
                            f"expected {expected}")
        wins += r["place"] == 1
        levels_up += s["level"] - r["level"]
        prev_level = s["level"]

    rss = [r["rss_kb"] for r in lines]
    growth = None
    if len(rss) >= args.from_race:
        base = rss[args.from_race - 1]
        growth = rss[-1] - base
        peak_growth = max(rss[args.from_race - 1:]) - base
        print(f"rss at race {args.from_race}: {base} kB; at race {len(rss)}: {rss[-1]} kB; growth {growth} kB "
              f"(largest {peak_growth} kB)")
        if growth >= args.max_growth_kb:
            problems.append(f"resident memory grew {growth} kB from race {args.from_race} to the end")
    else:
        problems.append("too few races to measure memory growth")
    if leak_lines:
        problems.append("sanitizer report: " + leak_lines[0])
    last = lines[-1]["saved"] if lines else {}
    print(f"{len(lines)} races in {seconds:.0f} s; {wins} wins, level +{levels_up}; final profile {last}")
    for p in problems[:40]:
        print("FAIL:", p)
    if len(problems) > 40:
        print(f"... and {len(problems) - 40} more")
    print("soak:", "ok" if not problems else f"{len(problems)} problems", f"(files in {work})")
    return 0 if not problems else 1


if __name__ == "__main__":
    sys.exit(main())
