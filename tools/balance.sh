#!/usr/bin/env bash
# Balance report: unattended races per level with the built-in player (full throttle, steering),
# then the distribution of the player's places per level.
#   tools/balance.sh [-n RACES] [-j JOBS] [-s SEED] [-o DIR] [LEVEL...]
# LEVEL is the stored level number the game's --level takes (bonus levels are every fourth: 3, 7,
# 11, 15). Without levels, every regular level 0..14 is raced. Needs a built build/skylane.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bin="${SKYLANE_BIN:-$here/build/skylane}"
races=100 jobs=4 seed=1 out=""
while getopts "n:j:s:o:" opt; do
    case "$opt" in
        n) races="$OPTARG" ;;
        j) jobs="$OPTARG" ;;
        s) seed="$OPTARG" ;;
        o) out="$OPTARG" ;;
        *) sed -n '2,6p' "$0"; exit 2 ;;
    esac
done
shift $((OPTIND - 1))
levels=("$@")
[ ${#levels[@]} -eq 0 ] && levels=(0 1 2 4 5 6 8 9 10 12 13 14)
[ -x "$bin" ] || { echo "no game binary at $bin (build it first)" >&2; exit 1; }
[ -n "$out" ] || out="$(mktemp -d -t skylane-balance.XXXXXX)"
mkdir -p "$out"

run_level() {
    local level="$1"
    local profile="$out/profile-$level.db"
    rm -f "$profile"
    ALSOFT_DRIVERS=null "$bin" --headless --autoplay --mute --races "$races" --level "$level" \
        --seed "$((seed + level))" --profile "$profile" --report "$out/level-$level.jsonl" \
        >"$out/level-$level.log" 2>&1
}
export -f run_level
export bin races seed out
printf '%s\n' "${levels[@]}" | xargs -P "$jobs" -I{} bash -c 'run_level {}'

python3 "$here/tools/balance_summary.py" "$out"/level-*.jsonl
echo "reports in $out"
