#!/usr/bin/env bash
# Sets up, builds and runs every test. With --sanitize, the same tests in an
# AddressSanitizer + UndefinedBehaviorSanitizer build; with --tsan, the test
# areas of the `tsan` preset under ThreadSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=default
if [ "${1:-}" = "--sanitize" ]; then preset=sanitize; fi
if [ "${1:-}" = "--tsan" ]; then preset=tsan; fi
scripts/setup.sh
cmake --preset "$preset" >/dev/null
cmake --build --preset "$preset"
ctest --preset "$preset"
