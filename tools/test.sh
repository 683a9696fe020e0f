#!/usr/bin/env bash
# Builds and runs every test three times: a normal build, one under
# AddressSanitizer and UndefinedBehaviorSanitizer, and one built with clang.
# Benchmarks are built but not run (they measure speed; run them by hand).
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=$(nproc)
tools/check-includes.sh
tools/check-math.sh

cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build -j "$jobs"
ctest --test-dir build --output-on-failure -j "$jobs" --timeout 600

cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVANTA_SANITIZE=ON -DKORVANTA_BENCH=OFF
cmake --build build-asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build-asan --output-on-failure -j "$jobs" --timeout 900

CC=clang CXX=clang++ cmake -S . -B build-clang -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANTA_BENCH=OFF
cmake --build build-clang -j "$jobs"
ctest --test-dir build-clang --output-on-failure -j "$jobs" --timeout 600
echo "All tests passed (normal, sanitizer and clang builds)."
