#!/usr/bin/env bash
# Kills the game with SIGKILL at random moments while it plays recorded wins,
# then checks the store after every kill: it must open without repair, and
# the progress it holds must never go back.
#
#   scripts/kill_test.sh                 200 kills, seed 1
#   scripts/kill_test.sh --kills 1000 --seed 7
set -euo pipefail
cd "$(dirname "$0")/.."
kills=200
seed=1
while [ $# -gt 0 ]; do
  case "$1" in
    --kills) kills="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    *) echo "kill_test: unknown argument $1" >&2; exit 2 ;;
  esac
done

exe=${HANDHOLD_EXE:-build/default/handhold}
check=${HANDHOLD_STORECHECK:-build/default/tools/storecheck/storecheck}
if [ ! -x "$exe" ] || [ ! -x "$check" ]; then
  cmake --preset default >/dev/null
  cmake --build --preset default --target handhold storecheck
fi
# The levels with a recorded win, in order.
mapfile -t levels < <(ls tests/fixtures/inputs | sed -n 's/^level_\([0-9]*\)_win\.jsonl$/\1/p' | sort -n)
data=$(mktemp -d)
trap 'rm -rf "$data"' EXIT
play() {  # level: plays its recorded win in the data folder, in the background
  SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    "$exe" --headless --level "$1" --input "tests/fixtures/inputs/level_$1_win.jsonl" \
    --data-dir "$data" >"$data/run.log" 2>&1 &
  pid=$!
}
# How long each level's whole run takes here, so that the kills land
# anywhere in it (and sometimes just after it ended).
declare -A run_ms
for level in "${levels[@]}"; do
  start=$(date +%s%N)
  play "$level"
  wait "$pid" || true
  run_ms[$level]=$(( ($(date +%s%N) - start) / 1000000 ))
done
rm -rf "${data:?}"/*
RANDOM=$seed
best=1        # the highest progress the store has shown
hits=0        # kills that met the game still running
wins=0
for ((i = 1; i <= kills; i++)); do
  # The level after the best one reached, round again after the last.
  level=${levels[$(( (best - 1) % ${#levels[@]} ))]}
  play "$level"
  ms=$(( (RANDOM * 32768 + RANDOM) % (run_ms[$level] * 12 / 10 + 1) ))
  sleep "$(printf '%d.%03d' $((ms / 1000)) $((ms % 1000)))"
  if kill -KILL "$pid" 2>/dev/null; then hits=$((hits + 1)); fi
  wait "$pid" 2>/dev/null || true
  grep -q '^outcome win' "$data/run.log" && wins=$((wins + 1))
  if ! out=$("$check" "$data" 2>&1); then
    echo "kill_test: kill $i (level $level): the store needed repair:" >&2
    echo "$out" >&2
    exit 1
  fi
  biggest=$(echo "$out" | sed -n 's/^biggest \([0-9]*\).*/\1/p')
  if [ "$biggest" -lt "$best" ]; then
    echo "kill_test: kill $i (level $level): progress went back from $best to $biggest" >&2
    exit 1
  fi
  best=$biggest
done
echo "kill_test: $kills runs, $hits killed while playing, $wins won first; the store stayed sound, progress reached level $best"
