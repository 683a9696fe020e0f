#!/usr/bin/env bash
# The browser build.
#   bash tools/web.sh build   builds the game with Emscripten into build-web/site/
#                             (static files only: page, program, asset data,
#                             manifest, service worker, icons, and the
#                             recorded battles in replays/)
#   bash tools/web.sh serve   serves build-web/site/ on http://127.0.0.1:8080/
#   bash tools/web.sh node    installs the browser tests' driver (puppeteer-core,
#                             from tests/web/package-lock.json) into build-web/node/
#   bash tools/web.sh measure download size, start-up time, frame cost, the
#                             browser's CPU per shown frame beside a floor page
#                             (tests/web/measure.js; --cpus 0,1 pins it)
#   bash tools/web.sh compare OTHER_SITE
#                             the title screen and battles of build-web/site
#                             and another build's site, pixel for pixel
#                             (tests/web/compare_pictures.js)
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
out="$root/build-web"
site="$out/site"

# Emscripten's tools need Debian's JavaScript modules (acorn) even when
# another node comes first on PATH.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"

build() {
  local jobs=${WEB_JOBS:-$(nproc)}
  emcmake cmake -S "$root" -B "$out" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$out" -j "$jobs"

  local stage="$site.new"
  rm -rf "$stage"
  mkdir -p "$stage/icons"
  cp "$root"/web/index.html "$root"/web/page.css "$root"/web/loader.js \
     "$root"/web/board-submit.js "$root"/web/watch.js "$root"/web/manifest.webmanifest "$stage/"
  cp "$out"/korvanta.js "$out"/korvanta.wasm "$out"/korvanta.data "$stage/"
  cp "$out"/icons/*.png "$stage/icons/"

  # The file list with sizes (the loader's progress bar) and a version made
  # from the contents (the service worker's cache).
  /usr/bin/python3 - "$stage" "$root/web/sw.js" <<'PY'
import hashlib, json, os, sys
stage, sw = sys.argv[1], sys.argv[2]
files = {}
for folder, _, names in os.walk(stage):
    for name in names:
        path = os.path.join(folder, name)
        files[os.path.relpath(path, stage)] = path
files = dict(sorted(files.items()))
digest = hashlib.sha256()
for rel, path in files.items():
    digest.update(rel.encode())
    with open(path, "rb") as fh:
        digest.update(fh.read())
version = digest.hexdigest()[:16]
sizes = {rel: os.path.getsize(path) for rel, path in files.items()}
with open(os.path.join(stage, "files.json"), "w") as fh:
    json.dump({"version": version, "files": sizes}, fh, indent=1, sort_keys=True)
cached = sorted(list(files) + ["files.json"])
with open(sw) as fh:
    text = fh.read().replace("@VERSION@", version).replace("@FILES@", json.dumps(cached))
with open(os.path.join(stage, "sw.js"), "w") as fh:
    fh.write(text)
PY
  # The recorded battles of the tests, for ?replay=NAME to verify. Fetched
  # only when asked: neither the loader nor the offline cache counts them.
  mkdir -p "$stage/replays"
  cp "$root"/tests/data/replays/*.kvr "$stage/replays/"
  rm -rf "$site"
  mv "$stage" "$site"
  echo "web: the site is in $site"
}

serve() {
  if [ ! -f "$site/index.html" ]; then
    echo "web: nothing built yet; run: bash tools/web.sh build" >&2
    exit 1
  fi
  echo "web: serving $site on http://127.0.0.1:${WEB_PORT:-8080}/"
  exec /usr/bin/python3 -m http.server "${WEB_PORT:-8080}" --bind 127.0.0.1 --directory "$site"
}

# The test driver talks to the system's chromium; it never downloads a browser.
node_deps() {
  local dir="$out/node"
  mkdir -p "$dir"
  if cmp -s "$root/tests/web/package-lock.json" "$dir/package-lock.json" && [ -d "$dir/node_modules" ]; then
    return
  fi
  cp "$root/tests/web/package.json" "$root/tests/web/package-lock.json" "$dir/"
  (cd "$dir" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --ignore-scripts --no-audit --no-fund --loglevel=error)
}

# --cpus LIST runs the driver and the browser (all its processes) on those
# cores; the other options go to tests/web/measure.js. MEASURE_SITE=DIR
# measures another build's site (an older one, to compare).
measure() {
  node_deps
  local pin=() pass=()
  while [ $# -gt 0 ]; do
    if [ "$1" = --cpus ] && [ $# -ge 2 ]; then
      pin=(taskset -c "$2")
      shift 2
    else
      pass+=("$1")
      shift
    fi
  done
  NODE_PATH="$out/node/node_modules" "${pin[@]}" node "$root/tests/web/measure.js" \
    --site "${MEASURE_SITE:-$site}" "${pass[@]}"
}

# The pictures of this build against another build's (MEASURE_SITE=DIR
# stands in for this one).
compare() {
  node_deps
  if [ $# -lt 1 ]; then
    echo "usage: bash tools/web.sh compare OTHER_SITE [options]" >&2
    exit 2
  fi
  local other=$1
  shift
  NODE_PATH="$out/node/node_modules" node "$root/tests/web/compare_pictures.js" \
    --site "${MEASURE_SITE:-$site}" --other "$other" "$@"
}

case "${1:-}" in
  build) build ;;
  serve) serve ;;
  node) node_deps ;;
  measure) shift; measure "$@" ;;
  compare) shift; compare "$@" ;;
  *) echo "usage: bash tools/web.sh build|serve|node|measure|compare" >&2; exit 2 ;;
esac
