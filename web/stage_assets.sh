#!/usr/bin/env bash
# Gathers what the page packs: the game's assets, its default font and every
# sound, generated here and compressed to Ogg Vorbis (the game's mixer reads
# it with its own decoder).  stage_assets.sh SYNTH ASSETS STAGE WORK
set -euo pipefail
synth=$1 assets=$2 stage=$3 work=$4
rm -rf "$stage" "$work/wav"
mkdir -p "$stage/Fonts" "$stage/Sounds" "$work/wav"
cp -r "$assets"/. "$stage/"
cp /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf "$stage/Fonts/"
"$synth" "$work/wav" >/dev/null
# Everything the generator writes besides the sounds goes in as it is.
find "$work/wav" -type f ! -name '*.wav' -exec cp {} "$stage/Sounds/" \;
find "$work/wav" -name '*.wav' -print0 |
  xargs -0 -P "${HANDHOLD_WEB_JOBS:-4}" -I{} sh -c \
    'oggenc -Q -q 3 -o "$1/$(basename "${2%.wav}").ogg" "$2"' sh "$stage/Sounds" {}
touch "$work/assets.stamp"
