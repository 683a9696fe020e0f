#!/usr/bin/python3
"""Builds the game's asset pack: sprite atlases, plain pictures, the number
fonts and the sounds, plus <out>/manifest.txt listing every frame and file.

    /usr/bin/python3 tools/assets/make_assets.py --out build/assets

The output is the same, byte for byte, on every run: every random choice
comes from a fixed seed, frames are packed in sorted order and the PNG files
carry no time stamps.
"""

import argparse
import multiprocessing
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import atlas  # noqa: E402
import tables  # noqa: E402


def _build_atlas(job):
    out_dir, plist_path = job
    pictures = [(name, paint()) for name, paint in tables.ATLASES[plist_path]]
    files, names = atlas.build(out_dir, plist_path, pictures)
    return plist_path, files, names


def _build_file(job):
    out_dir, rel_path = job
    tables.FILES[rel_path](os.path.join(out_dir, rel_path), rel_path)
    return rel_path


def _jobs_by_cost(out_dir, keys):
    # The big atlases first, so the pool is not left waiting on one of them.
    return [(out_dir, k) for k in sorted(keys, key=lambda k: (-tables.cost(k), k))]


def main(argv):
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--out", required=True, help="output directory")
    parser.add_argument("--jobs", type=int, default=0, help="worker processes (0: one per core)")
    parser.add_argument("--icons", help="also write the web page's icons into this directory")
    args = parser.parse_args(argv)
    out_dir = os.path.abspath(args.out)
    os.makedirs(out_dir, exist_ok=True)
    start = time.monotonic()

    jobs = args.jobs or min(16, os.cpu_count() or 1)
    ctx = multiprocessing.get_context("fork")
    with ctx.Pool(jobs) as pool:
        atlas_results = pool.map_async(_build_atlas, _jobs_by_cost(out_dir, tables.ATLASES), chunksize=1)
        file_results = pool.map_async(_build_file, _jobs_by_cost(out_dir, tables.FILES), chunksize=1)
        built_atlases = atlas_results.get()
        built_files = file_results.get()

    # One frame cache serves every atlas, so a name may live in one atlas only.
    owner = {}
    for plist_path, _, names in built_atlases:
        for n in names:
            if n in owner:
                raise SystemExit("assets: frame %s is in both %s and %s" % (n, owner[n], plist_path))
            owner[n] = plist_path

    lines = []
    for plist_path, files, names in sorted(built_atlases):
        lines += ["%s\t%s" % (plist_path, n) for n in names]
        lines += ["file\t%s" % f for f in files]
    lines += ["file\t%s" % f for f in sorted(built_files)]
    manifest = os.path.join(out_dir, "manifest.txt")
    tmp = manifest + ".tmp"
    with open(tmp, "w", encoding="utf-8", newline="\n") as fh:
        fh.write("\n".join(lines) + "\n")
    os.replace(tmp, manifest)   # written last: its presence means the pack is complete

    if args.icons:
        import web_icons
        web_icons.write_icons(os.path.abspath(args.icons))

    frames = sum(len(n) for _, _, n in built_atlases)
    print("assets: %d atlases, %d frames, %d files in %.1f s -> %s"
          % (len(built_atlases), frames, len(built_files), time.monotonic() - start, out_dir))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
