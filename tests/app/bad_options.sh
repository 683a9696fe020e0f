#!/usr/bin/env bash
# Command lines a player mistypes, and replays that are no file (a folder, a
# named pipe, nothing): each refuses the run at once with exit code 2 and one
# line on stderr (nothing on stdout, no battle, no report). Last, --submit of
# things that are no file.
# Usage: bad_options.sh PROGRAM WORKDIR
set -u
program=$1 work=$2
rm -rf "$work" && mkdir -p "$work"
cd "$work" || exit 1
: >empty.kvr
mkfifo pipe.kvr
failed=0
while IFS= read -r line; do
  read -r -a args <<<"$line"
  timeout 60 "$program" "${args[@]}" >out 2>err
  code=$?
  if [ "$code" -ne 2 ] || [ "$(wc -l <err)" -ne 1 ] || ! grep -q '^korvanta: ' err || [ -s out ]; then
    echo "[$line]: exit code $code, stderr:" && cat err && echo "stdout:" && head -3 out
    failed=1
  fi
done <<'CASES'
--headless --mission 0
--headless --mission 9
--headless --mission abc
--headless --fighter 7
--headless --seed 1.5
--headless --seed 18446744073709551616
--headless --frames 0
--headless --frames -5
--headless --mission
--headless --bogus
--headless --verdict-json
--headless --replay empty.kvr --mission 2
--headless --replay .
--headless --replay no-such-file.kvr
--headless --replay empty.kvr
--headless --replay pipe.kvr
--submit empty.kvr --board
--submit --board http://127.0.0.1:1 --name qa
--submit empty.kvr --board http://127.0.0.1:1 --name qa --headless
CASES
# Sending what is no battle file: each is named as not sent, at once, and no
# board is asked (none is listening at that address).
if "$program" --help | grep -q -- '--submit'; then
  timeout 60 "$program" --submit pipe.kvr /dev/zero . --board http://127.0.0.1:1 --name qa >out 2>err
  code=$?
  if [ "$code" -ne 1 ] || [ "$(grep -c ': not sent: not a file$' out)" -ne 3 ]; then
    echo "--submit of no files: exit code $code, stdout:" && cat out && echo "stderr:" && cat err
    failed=1
  fi
fi
cd / && rm -rf "$work"
exit $failed
