#!/usr/bin/env bash
# Builds everything and runs every test: unit, platform and window tests on
# Qt's offscreen platform, the real-window tests under Xvfb, then the packet
# reader's fuzzer for a bounded time.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/build.sh"
(cd "$top/build" && QT_QPA_PLATFORM=offscreen ctest --output-on-failure --timeout 600 -j2)

CC=clang CXX=clang++ cmake -S "$top" -B "$top/build-fuzz" -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DRAVELON_FUZZ=ON >/dev/null
ninja -C "$top/build-fuzz" fuzz_packet
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
"$top/build-fuzz/fuzz_packet" -max_total_time="${FUZZ_SECONDS:-30}" -print_final_stats=0 \
  "$corpus" "$top/tests/fuzz/corpus" 2>&1 | tail -n 3
echo "All tests passed."
