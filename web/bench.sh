#!/usr/bin/env bash
# The physics step on the heaviest level on the desktop and in the browser:
# builds bench_step in both builds, writes the desktop figure beside the page
# (build/web/native_step.json) and prints the page's lines. To look at the page
# yourself afterwards: node web/serve.mjs build/web, then open bench_step.html.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --build --preset default --target bench_step
cmake --build --preset web --target bench_step
build/default/bench/bench_step
build/default/bench/bench_step --json >build/web/native_step.json
NODE_PATH="$(scripts/setup-web.sh --print-node-path)" node web/bench.mjs build/web
