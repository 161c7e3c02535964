#!/usr/bin/env bash
# Random play over every level under AddressSanitizer + UndefinedBehaviorSanitizer
# (preset `sanitize`), round after round with the next seed, for an hour by
# default. The ad network runs on the frames clock, so a seed that finds a
# fault finds it again:  HANDHOLD_SOAK_SEED=N build/sanitize/tests/test_soak
#
#   scripts/soak.sh                      an hour
#   scripts/soak.sh --minutes 5 --seed 100 --level-seconds 300
set -euo pipefail
cd "$(dirname "$0")/.."
minutes=60
seed=1
level_seconds=600
while [ $# -gt 0 ]; do
  case "$1" in
    --minutes) minutes="$2"; shift 2 ;;
    --seed) seed="$2"; shift 2 ;;
    --level-seconds) level_seconds="$2"; shift 2 ;;
    *) echo "soak: unknown argument $1" >&2; exit 2 ;;
  esac
done

scripts/setup.sh
cmake --preset sanitize >/dev/null
cmake --build --preset sanitize --target test_soak
log_dir=build/sanitize/soak
mkdir -p "$log_dir"
# A copy, so that the build may move on while the soak runs.
exe="$log_dir/test_soak"
cp build/sanitize/tests/test_soak "$exe"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy HANDHOLD_SOAK_SECONDS=$level_seconds
end=$(( $(date +%s) + minutes * 60 ))
rounds=0
frames=0
while [ "$(date +%s)" -lt "$end" ]; do
  log="$log_dir/seed_$seed.log"
  if ! HANDHOLD_SOAK_SEED=$seed "$exe" >"$log" 2>&1; then
    echo "soak: seed $seed FOUND A FAULT, see $log" >&2
    grep -E "FAILED|ERROR|runtime error" "$log" | head -20 >&2
    exit 1
  fi
  n=$(sed -n 's/^soak level [0-9]* seed [0-9]*: \([0-9]*\) frames.*/\1/p' "$log" | awk '{s += $1} END {print s + 0}')
  frames=$((frames + n))
  rounds=$((rounds + 1))
  rm -f "$log"
  seed=$((seed + 1))
done
echo "soak: $rounds rounds over every level (seeds up to $((seed - 1))), $frames frames ($((frames / 60)) s of game time), nothing found"
