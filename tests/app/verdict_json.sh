#!/usr/bin/env bash
# A machine's check of a battle (--verdict-json, as the scoreboard runs it):
# stdout holds one line of JSON and nothing else, and the check leaves no file
# behind in its folder (no screenshot unless one is asked for).
# Usage: verdict_json.sh PROGRAM REPLAY WORKDIR
set -u
program=$1 replay=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
cd "$work" || exit 1
failed=0
"$program" --headless --replay "$replay" --verdict-json >out 2>err
code=$?
if [ "$code" -ne 0 ] || [ "$(wc -l <out)" -ne 1 ] || ! grep -q '^{"verdict":"verified",' out; then
  echo "verdict-json: exit $code, stdout:"; cat out; failed=1
fi
left=$(ls -A | grep -v -x -e out -e err)
if [ -n "$left" ]; then
  echo "verdict-json: the check left files behind: $left"; failed=1
fi
# Asked for, the screenshot is still written.
"$program" --headless --replay "$replay" --verdict-json --screenshot shot.png >out 2>err
if [ ! -s shot.png ] && ! grep -q 'no offscreen renderer' err; then
  echo "verdict-json: --screenshot was not written"; failed=1
fi
cd / && rm -rf "$work"
exit $failed
