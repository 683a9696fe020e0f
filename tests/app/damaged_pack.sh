#!/usr/bin/env bash
# The program on a pack whose UI picture was cut to 100 bytes: it must end at
# once with exit code 3 and one line naming the picture, in a window as
# headless. Usage: damaged_pack.sh PROGRAM PACK WORKDIR
set -u
program=$1 pack=$2 work=$3
rm -rf "$work" && mkdir -p "$work"
cp -as "$(realpath "$pack")" "$work/pack"
rm "$work/pack/UI/UI.png"
head -c 100 "$pack/UI/UI.png" >"$work/pack/UI/UI.png"
# Headless, then as a player starts it with a display named (none is there).
for display in "" ":4711"; do
  DISPLAY=$display SDL_VIDEODRIVER=dummy "$program" --frames 60 --assets "$work/pack" >"$work/out" 2>"$work/err"
  code=$?
  if [ "$code" -ne 3 ] || [ "$(wc -l <"$work/err")" -ne 1 ] || ! grep -q 'UI/UI.png (is damaged' "$work/err" ||
    [ -s "$work/out" ]; then
    echo "DISPLAY=$display: exit code $code, stderr:" && cat "$work/err" && echo "stdout:" && cat "$work/out"
    exit 1
  fi
done
cat "$work/err"
rm -rf "$work"
