#!/usr/bin/env bash
# The include checker on small trees of its own: a tree that keeps the rules
# passes, and each way of breaking them fails with a line that names the
# culprit. Last, the repository itself keeps them.
set -euo pipefail
checker="$(cd "$(dirname "$0")/../.." && pwd)/tools/check-includes.sh"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
failures=0

# tree NAME: a fresh tree with a file in a few folders, every include
# allowed; prints its path.
tree() {
  local dir="$scratch/$1"
  mkdir -p "$dir"/{engine/include/engine,engine/src/core,common,state,combat,battle,player}
  echo '#pragma once' >"$dir/engine/include/engine/node.h"
  printf '#include "engine/node.h"\n#include <vector>\n' >"$dir/engine/src/core/node.cpp"
  printf '#include "engine/node.h"\n' >"$dir/common/Random.h"
  printf '#include "common/Random.h"\n#include "Local.h"\n' >"$dir/state/GlobalData.cpp"
  printf '#include "state/GlobalData.h"\n#include "battle/CAssess.h"\n' >"$dir/combat/CBullet.cpp"
  printf '#include "engine/node.h"\n' >"$dir/battle/CAssess.h"
  printf '#include "combat/CBullet.h"\n' >"$dir/player/CPlayerSprite.cpp"
  echo "$dir"
}

# expect NAME STATUS PATTERN: the checker on tree NAME exits with STATUS
# (0 or 1) and its output matches PATTERN.
expect() {
  local out status=0
  out=$("$checker" "$scratch/$1" 2>&1) || status=$?
  if [[ $status -ne $2 ]] || ! grep -qE "$3" <<<"$out"; then
    echo "FAIL $1: exit $status, wanted $2 and /$3/; it said:" >&2
    echo "$out" >&2
    failures=$((failures + 1))
  else
    echo "ok   $1"
  fi
}

# check NAME FILE LINE STATUS PATTERN: a fresh tree with LINE added to FILE
# (made if need be), on which the checker exits with STATUS and says PATTERN.
check() {
  local dir
  dir=$(tree "$1")
  mkdir -p "$(dirname "$dir/$2")"
  printf '%s\n' "$3" >>"$dir/$2"
  expect "$1" "$4" "$5"
}

check clean state/GlobalData.cpp '#include <map>' 0 'every folder keeps'
check back-edge combat/CBullet.cpp '#include "player/CPlayerSprite.h"' 1 \
  'combat/CBullet.cpp:3: combat may not include "player/CPlayerSprite.h"'
check other-header combat/CBullet.cpp '#include "battle/GameScene.h"' 1 \
  'combat may not include "battle/GameScene.h"'
check leaf battle/CAssess.h '#include "combat/CBullet.h"' 1 \
  'battle/CAssess.h:2: battle may not include "combat/CBullet.h"'
check new-folder radar/Radar.cpp '#include "engine/node.h"' 1 \
  'radar holds sources but has no row'
check new-backend engine/src/metal/metal_renderer.cpp '#include "engine/node.h"' 1 \
  'metal holds sources but has no row'
check unknown-target state/GlobalData.cpp '#include "radar/Radar.h"' 1 \
  '"radar/Radar.h" is from a folder the table does not name'
check commented combat/CBullet.cpp '// #include "player/CPlayerSprite.h"' 0 'every folder keeps'

if "$checker" >/dev/null; then
  echo "ok   the repository"
else
  echo "FAIL the repository breaks its include rules (tools/check-includes.sh)" >&2
  failures=$((failures + 1))
fi
exit $((failures > 0))
