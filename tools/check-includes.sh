#!/usr/bin/env bash
# Checks who may include whom among the game's folders:
#   combat/  includes nothing of player/ or enemies/, and of battle/ only the
#            badges (battle/CAssess.h, a leaf): it meets its targets through
#            its own target table, filled by the battle layer;
#   enemies/ includes nothing of player/: it meets the fighter the same way;
#   replay/  includes nothing of app/: the program's front ends play and
#            record replays, the replays never call up into them.
# Prints every include that breaks a rule and fails when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

status=0

# forbid FILES PATTERN REASON [ALLOWED]: no file under FILES may include a
# header whose path matches the extended regular expression PATTERN, except
# the one header ALLOWED.
forbid() {
  local files=$1 pattern=$2 reason=$3 allowed=${4:-} found
  found=$(grep -nE "^[[:space:]]*#[[:space:]]*include[[:space:]]*\"(${pattern})" \
    -r --include='*.h' --include='*.cpp' "$files" || true)
  if [[ -n $allowed ]]; then
    found=$(grep -vF "#include \"${allowed}\"" <<<"$found" || true)
  fi
  if [[ -n $found ]]; then
    echo "check-includes: $reason:" >&2
    echo "$found" >&2
    status=1
  fi
}

forbid combat/ 'player/' "combat/ must not include player/"
forbid combat/ 'enemies/' "combat/ must not include enemies/"
forbid combat/ 'battle/' "combat/ may include of battle/ only the badges" battle/CAssess.h
forbid enemies/ 'player/' "enemies/ must not include player/"
forbid replay/ 'app/' "replay/ must not include app/"
# The badges stay a leaf, or combat would reach the rest of the game through them.
forbid battle/CAssess.h 'app/|battle/|bridge/|combat/|enemies/|frontend/|player/' \
  "battle/CAssess.h must stay a leaf"

if [[ $status -eq 0 ]]; then
  echo "check-includes: combat/, enemies/, replay/ and the badges keep their include rules."
fi
exit $status
