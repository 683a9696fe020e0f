#!/usr/bin/env python3
"""Measures what replays cost the program that checks them: the peak memory
and the time to refuse the worst files we can craft (each made here, with a
valid frame and checksum around it), and the time to verify each recorded
battle in tests/data/replays headless. Not a test: it prints figures.

    python3 bench/measure_replays.py [build/korvanta]
"""

import os
import random
import struct
import subprocess
import sys
import tempfile
import time
import zlib

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
PROGRAM = sys.argv[1] if len(sys.argv) > 1 else os.path.join(ROOT, "build", "korvanta")
REPLAYS = os.path.join(ROOT, "tests", "data", "replays")
TIME = "/usr/bin/time"  # GNU time (Debian's package "time")

# What a file may claim (replay/ReplayFile.h).
MAX_STEPS = 2 * 60 * 60 * 60
MAX_RECORDS_PER_STEP = 64
MAX_PAYLOAD = 32 << 20
MAX_FILE = 24 << 20
HASH_INTERVAL = 60
CODE_BACKGROUND, CODE_HASH = 6, 8


def varint(v):
    out = bytearray()
    while v >= 0x80:
        out.append((v & 0x7F) | 0x80)
        v >>= 7
    out.append(v)
    return bytes(out)


def svarint(v):
    return varint((v << 1) ^ (v >> 63) if v < 0 else v << 1)


def game_version():
    """The version the recorded battles carry, which the program reads."""
    with open(os.path.join(REPLAYS, "m1-won-pilot.kvr"), "rb") as f:
        head = f.read(64)
    return head[7:7 + head[6]]


def setup():
    """A set-up the game can hold: mission 1, fighter 1, nothing upgraded."""
    ints = [1, 0, 0, 0, 0, 0, 0, 0, 0]
    return (b"".join(svarint(n) for n in ints) + bytes([1 | 4]) +
            struct.pack("<fff", 0.0, 0.0, 0.0) + varint(1) + varint(2))


def frame(payload, version, packed=None):
    packed = zlib.compress(payload, 9) if packed is None else packed
    return (b"KVRP" + struct.pack("<H", 2) + bytes([len(version)]) + version +
            struct.pack("<III", len(payload), len(packed), zlib.crc32(packed)) + packed)


def head(steps, count):
    return setup() + varint(steps) + bytes([0]) + varint(count)


def crafted(version):
    """The worst files we can make, each refused: name -> bytes."""
    files = {}
    # 32 MB of nothing behind a few kilobytes: unpacked whole, then refused.
    files["bomb: 32 MB of zeros"] = frame(bytes(MAX_PAYLOAD), version)
    # As many of the smallest records as the payload holds (two bytes each),
    # every one read and checked before the missing hashes refuse it.
    count = (MAX_PAYLOAD - len(head(MAX_STEPS, MAX_PAYLOAD))) // 2
    flood = head(MAX_STEPS, count) + bytes([0, CODE_BACKGROUND]) * count
    files["a flood of 16 M records, no hash"] = frame(flood, version)
    # Two hours of battle with every hash there, refused only at its last
    # record: the most that is read before a refusal.
    body = bytearray()
    records = 0
    step = 0
    per_interval = (MAX_PAYLOAD // (MAX_STEPS // HASH_INTERVAL)) // 2 - 30
    while step + HASH_INTERVAL <= MAX_STEPS:
        body += bytes([0, CODE_BACKGROUND]) * per_interval
        body += varint(HASH_INTERVAL) + bytes([CODE_HASH]) + struct.pack("<I", 0)
        records += per_interval + 1
        step += HASH_INTERVAL
    body += bytes([0, CODE_BACKGROUND])  # not the final hash it must end with
    records += 1
    files["two hours of records, refused at the last"] = frame(
        head(MAX_STEPS, records) + bytes(body), version)
    # Larger than any replay: refused before it is read.
    noise = random.Random(1).randbytes(MAX_FILE + 1024)
    files["a 24 MB file of noise"] = frame(noise, version, packed=noise)
    # Sizes no battle has, claimed in the header.
    small = frame(b"x", version)
    at = 7 + len(version)
    files["a header claiming 4 GB"] = small[:at] + b"\xff\xff\xff\xff" + small[at + 4:]
    return files


def run(path):
    """Runs the program on `path`: (exit code, seconds, peak resident MB, last line).
    GNU time measures it: a child of this (large) script would count the
    script's own pages until it starts the program."""
    with tempfile.NamedTemporaryFile("r") as figures:
        start = time.monotonic()
        result = subprocess.run(
            [TIME, "-q", "-o", figures.name, "-f", "%M", PROGRAM, "--headless", "--verdict-json",
             "--replay", path, "--screenshot",
             os.path.join(tempfile.gettempdir(), "korvanta-measure.png")],
            stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, check=False)
        seconds = time.monotonic() - start
        kilobytes = int(figures.read().split()[-1])
    return (result.returncode, seconds, kilobytes / 1024.0,
            result.stdout.decode(errors="replace").strip())


def main():
    if not os.access(PROGRAM, os.X_OK):
        sys.exit("measure_replays: no program at %s (build it first)" % PROGRAM)
    if not os.access(TIME, os.X_OK):
        sys.exit("measure_replays: %s is missing (apt-get install time)" % TIME)
    version = game_version()
    print("Refusing crafted files (%s):" % PROGRAM)
    worst = (0.0, 0.0)
    with tempfile.TemporaryDirectory() as folder:
        for name, data in crafted(version).items():
            path = os.path.join(folder, "crafted.kvr")
            with open(path, "wb") as f:
                f.write(data)
            code, seconds, rss, line = run(path)
            worst = (max(worst[0], rss), max(worst[1], seconds))
            reason = line.split('"reason":"', 1)[-1].split('","', 1)[0]
            print("  %-44s %9d bytes  exit %d  %6.2f s  %6.1f MB peak  %s" %
                  (name, len(data), code, seconds, rss, reason[-70:]))
    print("  worst: %.1f MB peak, %.2f s" % worst)
    print("Verifying the recorded battles:")
    for folder, _, names in sorted(os.walk(REPLAYS)):
        for name in sorted(n for n in names if n.endswith(".kvr")):
            path = os.path.join(folder, name)
            code, seconds, rss, line = run(path)
            steps = line.split('"steps":', 1)[-1].split(",", 1)[0]
            print("  %-40s exit %d  %6s steps  %6.3f s  %6.1f MB peak" %
                  (os.path.relpath(path, REPLAYS), code, steps, seconds, rss))


if __name__ == "__main__":
    main()
