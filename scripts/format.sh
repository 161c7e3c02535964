#!/usr/bin/env bash
# Formats every C++ file of the tree in place with clang-format (.clang-format),
# or only the files given.
set -euo pipefail
cd "$(dirname "$0")/.."
CLANG_FORMAT="${CLANG_FORMAT:-clang-format}"
if [ $# -gt 0 ]; then
  "$CLANG_FORMAT" --style=file -i "$@"
else
  git ls-files -z -- '*.h' '*.cpp' | xargs -0 -n 50 "$CLANG_FORMAT" --style=file -i
fi
