#!/usr/bin/env python3
"""Kill test: SIGKILLs at random moments of multi-race runs on one profile, then kills timed inside
the settings store's commits.

The game appends a line to SKYLANE_STORE_TRACE before and after each commit, with the rows the file
holds once that commit is through. After every kill the profile must pass SQLite's integrity check,
hold exactly the rows of the last finished commit (or of the one cut short, if the kill fell inside
it), and open in the game without being reported damaged or moved aside.
"""
import argparse
import glob
import json
import os
import random
import sqlite3
import subprocess
import sys
import tempfile
import time


def rows_of(db_path):
    con = sqlite3.connect(db_path)
    try:
        ok = con.execute("PRAGMA integrity_check").fetchone()[0] == "ok"
        rows = {k: [t, v] for k, t, v in con.execute("SELECT key, type, value FROM settings")}
    finally:
        con.close()
    return ok, rows


def trace_lines(trace, offset):
    if not os.path.exists(trace):
        return [], offset
    with open(trace) as f:
        f.seek(offset)
        data = f.read()
    # Only whole lines: a line cut by the kill is not a record.
    end = data.rfind("\n") + 1
    return [json.loads(l) for l in data[:end].splitlines() if l.strip()], offset + end


def main():
    ap = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("binary")
    ap.add_argument("--kills", type=int, default=200)
    ap.add_argument("--commit-kills", type=int, default=50)
    ap.add_argument("--races", type=int, default=4, help="races per run")
    ap.add_argument("--seed", type=int, default=7)
    ap.add_argument("--dir", help="work folder (default: a new one beside the build, on a real disk)")
    args = ap.parse_args()

    work = args.dir or tempfile.mkdtemp(prefix="kill-test-", dir=os.path.dirname(os.path.abspath(args.binary)))
    profile = os.path.join(work, "profile.db")
    trace = os.path.join(work, "trace.jsonl")
    env = dict(os.environ, SKYLANE_STORE_TRACE=trace, ALSOFT_DRIVERS="null", SDL_AUDIODRIVER="dummy")
    rng = random.Random(args.seed)
    offset = 0
    state = {}  # the rows the profile must hold between runs
    stats = {"kills": 0, "inside_commit": 0, "unopenable": 0, "lost": 0, "moved_aside": 0, "commits": 0}
    problems = []
    started = time.time()

    def settle(lines):
        """Checks the file against the commits this run traced; returns the rows it must now hold."""
        nonlocal state
        begun = {l["seq"]: l["rows"] for l in lines if l["phase"] == "begin" and l["path"] == profile}
        done = [l["seq"] for l in lines if l["phase"] == "done" and l["path"] == profile]
        stats["commits"] += len(done)
        allowed = []
        last_done = max(done) if done else None
        if last_done is not None:
            allowed.append({r[0]: [r[1], r[2]] for r in begun[last_done]})
        else:
            allowed.append(state)
        open_seq = [s for s in begun if last_done is None or s > last_done]
        if open_seq:
            stats["inside_commit"] += 1
            allowed.append({r[0]: [r[1], r[2]] for r in begun[max(open_seq)]})
        return allowed

    def check_after_kill(run, allowed):
        nonlocal state
        try:
            ok, rows = rows_of(profile) if os.path.exists(profile) else (True, {})
        except sqlite3.DatabaseError as e:
            ok, rows = False, {}
            problems.append(f"run {run}: {e}")
        if not ok:
            stats["unopenable"] += 1
            problems.append(f"run {run}: the profile fails the integrity check")
        elif rows not in allowed:
            stats["lost"] += 1
            want = allowed[0]
            diff = {k: (want.get(k), rows.get(k)) for k in set(want) | set(rows) if want.get(k) != rows.get(k)}
            problems.append(f"run {run}: the profile differs from the last commit: {diff}")
        # The game itself must open it cleanly (its own commits are traced and become the state).
        nonlocal offset
        opener = subprocess.run([args.binary, "--headless", "--frames", "2", "--profile", profile],
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True, env=env)
        if opener.returncode != 0 or "damaged" in opener.stderr:
            stats["unopenable"] += 1
            problems.append(f"run {run}: the game could not open the profile cleanly (status {opener.returncode})")
        aside = glob.glob(profile + ".corrupt-*")
        if aside:
            stats["moved_aside"] += len(aside)
            problems.append(f"run {run}: the profile was moved aside")
            for a in aside:
                os.remove(a)
        lines, offset = trace_lines(trace, offset)
        _, state = rows_of(profile)

    # One whole run first: its length spreads the random kills over every race of a run.
    t0 = time.time()
    subprocess.run([args.binary, "--headless", "--autoplay", "--races", str(args.races), "--seed", str(args.seed),
                    "--profile", profile], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, env=env)
    run_seconds = time.time() - t0
    lines, offset = trace_lines(trace, offset)
    stats["commits"] += sum(1 for l in lines if l["phase"] == "done")
    _, state = rows_of(profile)
    print(f"a whole run of {args.races} races takes {run_seconds:.2f} s; kills fall within it")

    total = args.kills + args.commit_kills
    for run in range(1, total + 1):
        in_commit = run > args.kills
        seed = rng.randrange(1, 1 << 30)
        proc = subprocess.Popen([args.binary, "--headless", "--autoplay", "--races", str(args.races), "--seed",
                                 str(seed), "--profile", profile], stdout=subprocess.DEVNULL,
                                stderr=subprocess.DEVNULL, env=env)
        if in_commit:
            # Wait for a commit to begin, then kill at once (its fsync is still under way, mostly).
            seen = offset
            deadline = time.time() + 30
            while proc.poll() is None and time.time() < deadline:
                size = os.path.getsize(trace) if os.path.exists(trace) else 0
                if size > seen:
                    with open(trace) as f:
                        f.seek(seen)
                        chunk = f.read()
                    if '"phase": "begin"' in chunk and rng.random() < 0.7:
                        break
                    seen = size
                time.sleep(0.0001)
        else:
            time.sleep(rng.uniform(0.02, run_seconds))
        if proc.poll() is None:
            proc.kill()
            stats["kills"] += 1
        proc.wait()
        lines, offset = trace_lines(trace, offset)
        check_after_kill(run, settle(lines))

    seconds = time.time() - started
    print(f"{total} runs in {seconds:.0f} s: {stats['kills']} SIGKILLs ({args.kills} at random moments, "
          f"{args.commit_kills} timed on commits; {stats['inside_commit']} landed inside a commit), "
          f"{stats['commits']} commits traced; unopenable {stats['unopenable']}, lost values {stats['lost']}, "
          f"moved aside {stats['moved_aside']}")
    for p in problems[:30]:
        print("FAIL:", p)
    print("kill-test:", "ok" if not problems else f"{len(problems)} problems", f"(files in {work})")
    return 0 if not problems else 1


if __name__ == "__main__":
    sys.exit(main())
