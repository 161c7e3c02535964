#!/usr/bin/env bash
# Builds the libFuzzer targets (preset `fuzz`) and runs each on its seed
# corpus: an hour each by default, in turn.
#
#   scripts/fuzz.sh                      every target, an hour each
#   scripts/fuzz.sh --seconds 5          every target briefly (CI)
#   scripts/fuzz.sh --parallel 3 templates settings_store
#
# New inputs that find new paths go to build/fuzz/corpus/NAME (the seeds in
# tests/fuzz/corpus/NAME are only read); a crash leaves its input in
# build/fuzz/artifacts/ and makes the script fail. Each run's figures end
# its log in build/fuzz/logs/NAME.log.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=3600
parallel=1
names=()
while [ $# -gt 0 ]; do
  case "$1" in
    --seconds) seconds="$2"; shift 2 ;;
    --parallel) parallel="$2"; shift 2 ;;
    *) names+=("$1"); shift ;;
  esac
done

scripts/setup.sh --fuzz
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz
build=build/fuzz
if [ ${#names[@]} -eq 0 ]; then
  for src in tests/fuzz/fuzz_*.cpp; do
    n=$(basename "$src" .cpp); n=${n#fuzz_}
    names+=("$n")
  done
fi
mkdir -p "$build/logs" "$build/artifacts"

run_one() {
  local n=$1
  mkdir -p "$build/corpus/$n"
  local seeds="tests/fuzz/corpus/$n"
  [ -d "$seeds" ] || seeds=""
  # The game's own log goes to standard output, closed here; reports stay on standard error.
  if "$build/tests/fuzz/fuzz_$n" "$build/corpus/$n" $seeds -max_total_time="$seconds" -timeout=20 \
      -rss_limit_mb=2048 -max_len=65536 -close_fd_mask=1 -print_final_stats=1 \
      -artifact_prefix="$build/artifacts/${n}-" >"$build/logs/$n.log" 2>&1; then
    local runs
    runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$build/logs/$n.log" | grep -o '[0-9]*$' || echo "?")
    echo "fuzz $n: ${runs} runs in ${seconds} s, nothing found"
  else
    echo "fuzz $n: FOUND A FAULT, see $build/logs/$n.log and $build/artifacts/" >&2
    tail -40 "$build/logs/$n.log" >&2
    return 1
  fi
}

status=0
running=0
for n in "${names[@]}"; do
  run_one "$n" &
  running=$((running + 1))
  if [ "$running" -ge "$parallel" ]; then
    wait -n || status=1
    running=$((running - 1))
  fi
done
while [ "$running" -gt 0 ]; do
  wait -n || status=1
  running=$((running - 1))
done
exit $status
