#!/usr/bin/env bash
# Starts the scoreboard (korvanta-board) on 127.0.0.1, port 8080 or, when that
# is taken, a free one it prints, with the browser build under /play/ (built
# first when missing) and the game beside it to check every battle.
#   bash tools/board.sh                  the embedded database (SQLite), kept in
#                                        the data folder (~/.local/share/korvanta/)
#   bash tools/board.sh postgresql       a PostgreSQL cluster of its own in
#                                        build-board-pg/ (made and started when needed)
#   bash tools/board.sh --db URL         any database (postgresql://... or sqlite:PATH)
# Further arguments go to korvanta-board (korvanta-board --help lists them).
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
build="$root/build-release"

if [ ! -x "$build/korvanta-board" ] || [ ! -x "$build/korvanta" ]; then
  cmake --preset release -DKORVANTA_BOARD=ON >/dev/null
  cmake --build --preset release -j "$(nproc)" --target korvanta korvanta-board
fi
if [ ! -f "$root/build-web/site/index.html" ]; then
  bash tools/web.sh build
fi

args=()
if [ "${1:-}" = "postgresql" ]; then
  shift
  # A cluster on a Unix socket in its own folder; PostgreSQL will not run as
  # root, so as root it belongs to the postgres user.
  bin=/usr/lib/postgresql/15/bin
  pg="$root/build-board-pg"
  as=()
  if [ "$(id -u)" -eq 0 ]; then as=(runuser -u postgres --); fi
  if [ ! -d "$pg/data" ]; then
    mkdir -p "$pg"
    if [ ${#as[@]} -gt 0 ]; then chown postgres: "$pg"; fi
    "${as[@]}" "$bin/initdb" -D "$pg/data" -A trust -U board -E UTF8 >/dev/null
  fi
  if ! "${as[@]}" "$bin/pg_ctl" -D "$pg/data" status >/dev/null 2>&1; then
    "${as[@]}" "$bin/pg_ctl" -D "$pg/data" -l "$pg/log" -w \
      -o "-k $pg -p 5432 -c listen_addresses=" start >/dev/null
    "${as[@]}" "$bin/psql" -h "$pg" -p 5432 -U board -d postgres -tAc \
      "SELECT 1 FROM pg_database WHERE datname = 'board'" | grep -q 1 ||
      "${as[@]}" "$bin/createdb" -h "$pg" -p 5432 -U board board
  fi
  echo "board: PostgreSQL in $pg (stop it with: ${as[*]} $bin/pg_ctl -D $pg/data stop)"
  args+=(--db "postgresql:///board?host=$pg&port=5432&user=board")
fi

port=8080
if (exec 3<>/dev/tcp/127.0.0.1/8080) 2>/dev/null; then
  port=0 # 8080 is taken: the board picks a free port and prints it
fi
exec "$build/korvanta-board" --listen "127.0.0.1:$port" --site "$root/build-web/site" \
  "${args[@]}" "$@"
