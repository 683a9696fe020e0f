#!/usr/bin/env bash
# Checks who may include whom, from one table: for every source folder of the
# game and of the engine, the folders (or single headers) its files may
# include. Angle-bracket includes are the system's and libraries' and are not
# checked; an include without a folder names a file of the includer's own
# folder. Fails, printing every offending line, when
#   - a file includes from a folder its row does not allow (a back edge);
#   - a file includes from a folder the table does not know;
#   - a folder holds sources but has no row (a new folder must be placed).
# Usage: tools/check-includes.sh [TREE] (the repository by default).
set -euo pipefail
tree=${1:-"$(dirname "$0")/.."}
cd "$tree"

# Folders by their short names: app to common are the game's top folders
# (their subfolders belong to them), engine is the engine's public headers
# (engine/include/engine), core, headless, sdl and web its parts under
# engine/src. A row for a single file, or files matched by a shell pattern,
# takes the place of its folder's row for them.
# The layers, bottom up: the engine; common; state; combat; enemies and the
# player; the battle, the front end and the bridge; replays; the app on top.
read -r -d '' RULES <<'EOF' || true
engine           engine
core             engine core common/GameMath.h
headless         engine
sdl              engine core sdl
web              engine core web
common           engine common
state            engine common state
combat           engine common state combat battle/CAssess.h
enemies          engine common state combat enemies battle/CAssess.h
player           engine common state combat player
bridge           engine common bridge
battle           engine common state combat enemies player bridge battle app/SceneFlow.h
frontend         engine common state bridge frontend app/SceneFlow.h
replay           engine common state combat battle replay
app              engine common state combat enemies player bridge battle frontend replay app
# The scoreboard server stands apart: it runs the game as a program, never
# links its code.
board            board
tests            *
bench            *
fuzz             *
tools            *
fuzz             *
# The badges stay a leaf, or combat and the enemies would reach the rest of
# the game through them.
battle/CAssess.h engine
# The scene flow is declarations only: a screen names where it goes next,
# and the app builds it.
app/SceneFlow.h  engine
EOF

find . \( -name 'build*' -o -name .git -o -name node_modules \) -prune -o \
  -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.hpp' -o -name '*.cc' -o -name '*.c' \) \
  -print | sed 's|^\./||' | sort >"${TMPDIR:-/tmp}/check-includes.$$"
trap 'rm -f "${TMPDIR:-/tmp}/check-includes.$$"' EXIT

awk -v rules="$RULES" '
# The short name of the folder a source file lies in.
function folderOf(path, parts, n) {
  n = split(path, parts, "/")
  if (parts[1] == "engine" && parts[2] == "include") return "engine"
  if (parts[1] == "engine" && parts[2] == "src" && n > 3) return parts[3]
  if (parts[1] == "engine") return "engine/" parts[2]
  return n > 1 ? parts[1] : "."
}
# The short name of the folder an include names, or "" when unknown.
function targetOf(inc, from, parts, n) {
  n = split(inc, parts, "/")
  if (n == 1) return from
  if (parts[1] == "engine" && parts[2] == "src" && n > 3) return parts[3]
  # A header of a sibling folder named from beside it (an engine backend
  # reaching core as "../core/x.h", so that tests can include the backend).
  if (parts[1] == ".." && n == 3) return (parts[2] in rowOf) ? parts[2] : ""
  return (parts[1] in rowOf) ? parts[1] : ""
}
# The row that holds for `path`: its own, or its folder`s.
function ruleFor(path, folder, i) {
  for (i = 1; i <= fileRows; ++i)
    if (path ~ filePattern[i]) return fileRule[i]
  return rowOf[folder]
}
function allowed(rule, target, inc, items, n, i) {
  if (rule == "*") return 1
  n = split(rule, items, " ")
  for (i = 1; i <= n; ++i)
    if (items[i] == target || items[i] == inc) return 1
  return 0
}
function glob(pattern) {
  gsub(/\./, "\\.", pattern); gsub(/\*/, ".*", pattern); return "^" pattern "$"
}
BEGIN {
  n = split(rules, lines, "\n")
  for (i = 1; i <= n; ++i) {
    if (lines[i] ~ /^[[:space:]]*(#|$)/) continue
    split(lines[i], f, /[[:space:]]+/)
    rule = lines[i]; sub(/^[^[:space:]]+[[:space:]]+/, "", rule); sub(/[[:space:]]+$/, "", rule)
    if (f[1] ~ /\//) { filePattern[++fileRows] = glob(f[1]); fileRule[fileRows] = rule }
    else rowOf[f[1]] = rule
  }
  status = 0
}
# The first input is the list of sources: each must lie in a folder the table names.
FNR == NR {
  folder = folderOf($0)
  if (!(folder in rowOf) && !(folder in missing)) {
    missing[folder] = 1
    printf "check-includes: %s holds sources but has no row in the table (first: %s)\n", folder, $0 > "/dev/stderr"
    status = 1
  }
  sources[$0] = folder
  next
}
# Then each source, line by line.
FNR == 1 { path = FILENAME; folder = sources[path]; rule = ruleFor(path, folder) }
/^[[:space:]]*#[[:space:]]*include[[:space:]]*"/ {
  if (!(folder in rowOf) || rule == "*") next
  inc = $0; sub(/^[^"]*"/, "", inc); sub(/".*$/, "", inc)
  target = targetOf(inc, folder)
  if (target == "") {
    printf "check-includes: %s:%d: \"%s\" is from a folder the table does not name\n", path, FNR, inc > "/dev/stderr"
    status = 1
  } else if (!allowed(rule, target, inc)) {
    printf "check-includes: %s:%d: %s may not include \"%s\" (it may include: %s)\n", path, FNR, folder, inc, rule > "/dev/stderr"
    status = 1
  }
}
END {
  if (status == 0) print "check-includes: every folder keeps to its row of the include table."
  exit status
}
' "${TMPDIR:-/tmp}/check-includes.$$" $(cat "${TMPDIR:-/tmp}/check-includes.$$")
