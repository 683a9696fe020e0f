#!/usr/bin/env bash
# The checks every change passes: the include rules, the trigonometry rule and
# the formatting, then every test three times from the presets of
# CMakePresets.json: a GCC build, one under AddressSanitizer and
# UndefinedBehaviorSanitizer, and one built with clang; all three treat
# warnings as errors. Each preset builds in a folder of its own, never the
# play command's build/. Benchmarks are built but not run (they measure
# speed; run them by hand). KORVANTA_JOBS caps the parallel jobs.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=${KORVANTA_JOBS:-$(nproc)}
tools/check-includes.sh
tools/check-math.sh
tools/check-format.sh

for preset in default asan clang; do
  cmake --preset "$preset"
  cmake --build --preset "$preset" -j "$jobs"
  ctest --preset "$preset" -j "$jobs"
done
echo "All checks and tests passed (GCC, sanitizer and clang builds)."
