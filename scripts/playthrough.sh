#!/usr/bin/env bash
# Plays the game through, from a new player's start to the end of the game,
# with the solver's win of every level that ships: solves each level into a
# folder (a few at a time), then runs `handhold --headless --playthrough` on it
# and prints its line a level and its last line (docs/automation.md).
#   scripts/playthrough.sh              the solver's wins
#   scripts/playthrough.sh --recorded   the recorded wins in tests/fixtures/inputs
#   scripts/playthrough.sh --window     in a window, at the game's own speed
# Exit code: the play-through's (0 only when the end of the game was reached).
set -euo pipefail
cd "$(dirname "$0")/.."
recorded=0 headless=--headless
for a in "$@"; do
  case "$a" in
    --recorded) recorded=1 ;;
    --window) headless= ;;
    *) echo "usage: $0 [--recorded] [--window]" >&2; exit 2 ;;
  esac
done
build=build/default
cmake --preset default >/dev/null
cmake --build --preset default -j4 --target handhold handhold-solve
inputs=$(mktemp -d "${TMPDIR:-/tmp}/handhold-wins-XXXXXX")
trap 'rm -rf "$inputs"' EXIT
levels=0
while [ "$levels" -lt 80 ] && [ -f "assets/Levels/level_$((levels + 1)).json" ]; do levels=$((levels + 1)); done
if [ "$recorded" = 1 ]; then
  for n in $(seq 1 "$levels"); do cp "tests/fixtures/inputs/level_${n}_win.jsonl" "$inputs/level_$n.jsonl"; done
else
  echo "solving levels 1 to $levels ..."
  seq 1 "$levels" | xargs -P 4 -I{} sh -c \
    '"$0" {} --out "$1/level_{}.jsonl" > "$1/solve_{}.txt" 2>&1 || { echo "handhold-solve cannot win level {}:"; tail -1 "$1/solve_{}.txt"; exit 255; }' \
    "$build/tools/solver/handhold-solve" "$inputs"
fi
start=$(date +%s.%N)
status=0
"$build/handhold" $headless --playthrough "$inputs" || status=$?
awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "play-through took %.1f s\n", b - a }'
exit "$status"
