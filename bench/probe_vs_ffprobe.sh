#!/usr/bin/env bash
# Builds the probing benchmark and compares the conversion list's analysis of 500 files with
# ffprobe run on each file in turn. Installs Debian's ffmpeg for ffprobe when it is missing.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD_DIR="${BUILD_DIR:-$ROOT/build-bench}"
COUNT="${1:-500}"

if ! command -v ffprobe >/dev/null 2>&1; then
    dpkg -s ffmpeg >/dev/null 2>&1 || apt-get install -y --no-install-recommends ffmpeg
fi
cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE=Release -DMEDIAOSTREL_BUILD_BENCH=ON >/dev/null
cmake --build "$BUILD_DIR" --target bench_ProbeBench -- -j8
"$BUILD_DIR/bench/bench_ProbeBench" "$COUNT" "$(command -v ffprobe)"
