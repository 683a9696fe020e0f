#!/usr/bin/env bash
# Re-records the battles in tests/data/replays, which CTest plays back to
# prove that a change left gameplay alone. Run it when a change means to
# alter gameplay, and commit the new files with that change.
set -euo pipefail
cd "$(dirname "$0")/.."
# The recorder is built with the tests, in the default preset's folder.
cmake --preset default >/dev/null
cmake --build --preset default -j "${KORVANTA_JOBS:-$(nproc)}" --target record_replays korvanta
rm -f tests/data/replays/*.kvr
build-default/record_replays build-default/assets tests/data/replays
# Configure again so CTest picks up the new files, then play them back.
cmake --preset default >/dev/null
ctest --preset default -R "^replay\\."
