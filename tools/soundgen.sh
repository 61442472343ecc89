#!/bin/sh
# Builds and runs the sound generator (it needs only the synthesiser, not the whole engine).
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-"$root/out/sounds"}
bin="$root/out/soundgen"
mkdir -p "$root/out"
c++ -std=c++20 -O2 -Wall -Wextra -Werror -I"$root" \
    "$root/tools/soundgen.cpp" "$root/engine/audio/AudioClip.cpp" "$root/engine/audio/WavFile.cpp" \
    "$root"/engine/audio/synth/*.cpp -o "$bin"
"$bin" "$out"
