#!/usr/bin/env bash
# Sets up the browser build: Debian's Emscripten, then SDL2, SDL2_image,
# SDL2_ttf, SDL2_mixer, freetype, Box2D and SQLite built as static WebAssembly
# libraries from Debian's own source packages.
#
# The libraries land in $HANDHOLD_WEB_CACHE (default /var/cache/handhold-web)
# under a folder named after the source versions and this recipe, so a second
# run only checks and returns. Quiet when everything is there already.
#
#   scripts/setup-web.sh                 set up (if needed)
#   scripts/setup-web.sh --print-prefix  print the library folder and stop
#   scripts/setup-web.sh --print-node-path  print the folder of the test's node modules
set -euo pipefail

# Bump when the way the libraries are built changes.
RECIPE=3
PUPPETEER=puppeteer-core@24.43.1
SOURCES=(libsdl2 libsdl2-image libsdl2-ttf libsdl2-mixer freetype box2d sqlite3)
PACKAGES=(
  build-essential emscripten binaryen clang lld llvm dpkg-dev tcl cmake ninja-build
  nlohmann-json3-dev libspdlog-dev libfmt-dev vorbis-tools chromium
)
CACHE_ROOT="${HANDHOLD_WEB_CACHE:-/var/cache/handhold-web}"
JOBS="${HANDHOLD_WEB_JOBS:-4}"
export NODE_PATH=/usr/share/nodejs

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive

# apt-get source needs a deb-src line beside the Debian one.
ensure_deb_src() {
  if grep -rqs '^\(Types:.*deb-src\|deb-src \)' /etc/apt/sources.list /etc/apt/sources.list.d/; then
    return 1
  fi
  $SUDO tee /etc/apt/sources.list.d/handhold-deb-src.sources >/dev/null <<'EOF'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
EOF
  return 0
}

ensure_packages() {
  local missing=() updated=0
  for p in "${PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  # The package's nodejs may come from elsewhere; npm is only needed as a command.
  command -v npm >/dev/null || missing+=(npm)
  if ensure_deb_src || [ ${#missing[@]} -gt 0 ]; then
    $SUDO apt-get update -qq
    updated=1
  fi
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  fi
  return 0
}

# The .dsc names carry the exact versions apt-get source fetches.
source_names() {
  for s in "${SOURCES[@]}"; do
    apt-get source --print-uris -qq "$s" 2>/dev/null | grep -o "[^/']*\.dsc" | head -1
  done
}

key() {
  { source_names; emcc --version 2>/dev/null | head -1; echo "recipe $RECIPE"; } | sha256sum | cut -c1-16
}

if [ "${1:-}" = "--print-prefix" ]; then
  echo "$CACHE_ROOT/$(key)"
  exit 0
fi
NODE_DIR="$CACHE_ROOT/node-${PUPPETEER//[@\/]/-}"
if [ "${1:-}" = "--print-node-path" ]; then
  echo "$NODE_DIR/node_modules"
  exit 0
fi

ensure_packages

# The browser test drives Debian's chromium through puppeteer-core from npm,
# which downloads no browser of its own.
if [ ! -f "$NODE_DIR/node_modules/puppeteer-core/package.json" ]; then
  $SUDO mkdir -p "$NODE_DIR"
  if [ -n "$SUDO" ]; then $SUDO chown "$(id -u):$(id -g)" "$NODE_DIR"; fi
  PUPPETEER_SKIP_DOWNLOAD=1 npm install --prefix "$NODE_DIR" --no-audit --no-fund --silent "$PUPPETEER" >/dev/null
fi
DSCS=$(source_names)
if [ "$(echo "$DSCS" | grep -c .)" -ne ${#SOURCES[@]} ]; then
  echo "setup-web: apt-get source cannot find every source package:" >&2
  echo "$DSCS" >&2
  exit 1
fi
ROOT="$CACHE_ROOT/$(key)"
if [ -f "$ROOT/complete" ]; then exit 0; fi

echo "Building the WebAssembly libraries into $ROOT (a few minutes, once)"
$SUDO mkdir -p "$CACHE_ROOT"
if [ -n "$SUDO" ]; then $SUDO chown "$(id -u):$(id -g)" "$CACHE_ROOT"; fi
rm -rf "$ROOT"
PREFIX="$ROOT/prefix"
WORK="$ROOT/work"
mkdir -p "$PREFIX/include" "$PREFIX/lib" "$WORK"
LOG="$ROOT/build.log"
: >"$LOG"

( cd "$WORK" && for s in "${SOURCES[@]}"; do apt-get source -qq "$s" >>"$LOG" 2>&1; done ) || {
  echo "setup-web: apt-get source failed; see $LOG" >&2; exit 1; }
src() { find "$WORK" -maxdepth 1 -type d -name "$1-[0-9]*" | head -1; }

EM_FLAGS="-O2"
cmake_lib() {  # name source-dir jobs cmake-args...
  local name=$1 dir=$2 jobs=$3; shift 3
  emcmake cmake -S "$dir" -B "$WORK/build-$name" -G Ninja \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_FLAGS="$EM_FLAGS" -DCMAKE_CXX_FLAGS="$EM_FLAGS" \
    -DCMAKE_INSTALL_PREFIX="$PREFIX" -DCMAKE_PREFIX_PATH="$PREFIX" \
    -DCMAKE_FIND_ROOT_PATH="$PREFIX" -DBUILD_SHARED_LIBS=OFF "$@" >>"$WORK/$name.log" 2>&1
  cmake --build "$WORK/build-$name" -j"$jobs" >>"$WORK/$name.log" 2>&1
  cmake --install "$WORK/build-$name" >>"$WORK/$name.log" 2>&1
}

build_sdl2() {
  cmake_lib sdl2 "$(src libsdl2)" "$1" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF
}
build_freetype() {
  cmake_lib freetype "$(src freetype)" "$1" -DFT_DISABLE_ZLIB=ON -DFT_DISABLE_BZIP2=ON \
    -DFT_DISABLE_PNG=ON -DFT_DISABLE_HARFBUZZ=ON -DFT_DISABLE_BROTLI=ON
}
build_box2d() {
  cmake_lib box2d "$(src box2d)" "$1" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF
}
build_sqlite() {
  # The single-file form is made by the source tree's own tools, natively.
  local dir b
  dir=$(src sqlite3)
  b="$WORK/build-sqlite"
  mkdir -p "$b"
  ( cd "$b" && "$dir/configure" --disable-tcl >>"$WORK/sqlite.log" 2>&1 &&
    make sqlite3.c >>"$WORK/sqlite.log" 2>&1 &&
    emcc -O2 -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION -DSQLITE_OMIT_DEPRECATED \
      -c sqlite3.c -o sqlite3.o >>"$WORK/sqlite.log" 2>&1 &&
    emar rcs "$PREFIX/lib/libsqlite3.a" sqlite3.o &&
    cp sqlite3.h sqlite3ext.h "$PREFIX/include/" )
}
build_image() {
  # The stb loader reads PNG and JPEG itself; nanosvg reads SVG.
  cmake_lib image "$(src libsdl2-image)" "$1" -DSDL2IMAGE_SAMPLES=OFF -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_AVIF=OFF \
    -DSDL2IMAGE_JXL=OFF -DSDL2IMAGE_TIF=OFF -DSDL2IMAGE_WEBP=OFF -DSDL2IMAGE_SVG=ON
}
build_ttf() {
  cmake_lib ttf "$(src libsdl2-ttf)" "$1" -DSDL2TTF_SAMPLES=OFF -DSDL2TTF_VENDORED=OFF \
    -DSDL2TTF_HARFBUZZ=OFF
}
build_mixer() {
  # WAV and Ogg Vorbis (through the built-in stb decoder) only.
  cmake_lib mixer "$(src libsdl2-mixer)" "$1" -DSDL2MIXER_SAMPLES=OFF -DSDL2MIXER_VENDORED=OFF \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_CMD=OFF -DSDL2MIXER_FLAC=OFF -DSDL2MIXER_MOD=OFF \
    -DSDL2MIXER_MIDI=OFF -DSDL2MIXER_MP3=OFF -DSDL2MIXER_OPUS=OFF \
    -DSDL2MIXER_VORBIS=STB -DSDL2MIXER_WAVE=ON
}

run_all() {  # name... : in parallel, failing if any fails
  local pids=() names=() failed=0 i
  for spec in "$@"; do
    "build_${spec%%:*}" "${spec##*:}" & pids+=($!); names+=("${spec%%:*}")
  done
  for i in "${!pids[@]}"; do
    if ! wait "${pids[$i]}"; then
      echo "setup-web: building ${names[$i]} failed; see $WORK/${names[$i]}.log" >&2
      failed=1
    fi
  done
  return $failed
}

half=$(( JOBS > 1 ? JOBS / 2 : 1 ))
run_all "sdl2:$half" "freetype:1" "box2d:1" "sqlite:1"
third=$(( JOBS > 2 ? JOBS / 3 : 1 ))
run_all "image:$third" "ttf:$third" "mixer:$third"

# Header-only libraries come from the desktop packages.
cp -r /usr/include/nlohmann /usr/include/spdlog /usr/include/fmt "$PREFIX/include/"

rm -rf "$WORK"
touch "$ROOT/complete"
echo "WebAssembly libraries ready in $PREFIX"
