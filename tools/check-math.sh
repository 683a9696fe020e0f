#!/usr/bin/env bash
# Checks that the game and the engine core take their trigonometry and other
# rounding functions from common/GameMath.h, not from the C library, whose
# results may differ in the last bit between platforms and would make
# replays recorded on one fail on another. Exact functions (sqrt, fmod,
# floor, trunc, abs) may stay standard. Prints every call that breaks the
# rule and fails when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

found=$(grep -rnE \
  "std::(sin|cos|tan|asin|acos|atan|atan2|sinh|cosh|tanh|hypot|pow|exp|exp2|expm1|log|log2|log10|log1p|cbrt)\(|\b(sinf|cosf|tanf|asinf|acosf|atanf|atan2f|hypotf|powf|expf|logf)\(" \
  --include='*.h' --include='*.cpp' \
  app battle bridge combat common enemies frontend player replay state engine/src/core \
  engine/src/headless engine/include | grep -v '^common/GameMath\.' || true)
if [[ -n $found ]]; then
  echo "check-math: use common/GameMath.h for gameplay math:" >&2
  echo "$found" >&2
  exit 1
fi
