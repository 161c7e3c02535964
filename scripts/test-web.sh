#!/usr/bin/env bash
# Builds the browser version and tests it: a smoke test in headless Chromium
# (level 1 loads, touch drags win it, a reload opens level 2, a screenshot
# shows the level) and every recorded input replayed by the browser build's
# code to the desktop build's outcome. Needs build/default (scripts/test.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/setup-web.sh
cmake --preset web >/dev/null
cmake --build --preset web
NODE_PATH="$(scripts/setup-web.sh --print-node-path)" node web/smoke_test.mjs build/web build/web/smoke.png
web/check_replays.sh build/default/handhold build/web/handhold.js
