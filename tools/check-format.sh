#!/usr/bin/env bash
# Fails when a tracked C++ source or header differs from what clang-format
# (with the repo's .clang-format) makes of it; prints where. Mend with
#   git ls-files '*.cpp' '*.h' | xargs clang-format -i
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' | xargs -0 clang-format --dry-run -Werror
