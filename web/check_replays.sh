#!/usr/bin/env bash
# Every recorded input ends the same in the browser build (run by node) as in
# the desktop build: the same outcome at the same game time.
#   web/check_replays.sh NATIVE_BINARY WEB_JS
set -euo pipefail
native=$1 web=$2
cd "$(dirname "$0")/.."
inputs=(tests/fixtures/inputs/*.jsonl)
expected=$(mktemp) actual=$(mktemp)
trap 'rm -f "$expected" "$actual"' EXIT
for f in "${inputs[@]}"; do
  level=$(basename "$f" | sed -n 's/^level_\([0-9]*\)_.*/\1/p')
  echo "$(basename "$f") $("$native" --headless --level "${level:-1}" --input "$f" | grep '^outcome ' | tail -1)"
done >"$expected"
NODE_PATH=/usr/share/nodejs node web/replay.mjs "$web" "${inputs[@]}" >"$actual"
if ! diff -u "$expected" "$actual"; then
  echo "check_replays: the browser build ends recorded inputs differently (above: desktop -, browser +)" >&2
  exit 1
fi
echo "check_replays: ${#inputs[@]} recorded inputs end the same in the browser build"
