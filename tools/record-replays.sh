#!/usr/bin/env bash
# Re-records the battles in tests/data/replays, which CTest plays back to
# prove that a change left gameplay alone. Run it when a change means to
# alter gameplay, and commit the new files with that change. The headless
# battles take seconds; the two window battles play in real time through the
# desktop backend (SDL's dummy video driver), a minute or so each. The
# battles in tests/data/replays/kept were kept by an earlier game and are
# never recorded again.
set -euo pipefail
cd "$(dirname "$0")/.."
# The recorders are built with the tests, in the default preset's folder.
cmake --preset default >/dev/null
cmake --build --preset default -j "${KORVANTA_JOBS:-$(nproc)}" --target record_replays window_battles korvanta
rm -f tests/data/replays/*.kvr
build-default/record_replays build-default/assets tests/data/replays
build-default/window_battles build-default/assets tests/data/replays
# Configure again so CTest picks up the new files, then play them back.
cmake --preset default >/dev/null
ctest --preset default -R "^replay\\."
