#!/usr/bin/env bash
# Command lines a player mistypes: each refuses the run with exit code 2 and
# one line on stderr (nothing on stdout, no battle, no report).
# Usage: bad_options.sh PROGRAM WORKDIR
set -u
program=$1 work=$2
rm -rf "$work" && mkdir -p "$work"
cd "$work" || exit 1
: >empty.kvr
failed=0
while IFS= read -r line; do
  read -r -a args <<<"$line"
  "$program" --headless "${args[@]}" >out 2>err
  code=$?
  if [ "$code" -ne 2 ] || [ "$(wc -l <err)" -ne 1 ] || ! grep -q '^korvanta: ' err || [ -s out ]; then
    echo "[$line]: exit code $code, stderr:" && cat err && echo "stdout:" && head -3 out
    failed=1
  fi
done <<'CASES'
--mission 0
--mission 9
--mission abc
--fighter 7
--seed 1.5
--seed 18446744073709551616
--frames 0
--frames -5
--mission
--bogus
--verdict-json
--replay empty.kvr --mission 2
--replay .
--replay no-such-file.kvr
--replay empty.kvr
CASES
cd / && rm -rf "$work"
exit $failed
