#!/usr/bin/env bash
# Measures the whole game in a window under xvfb-run (Mesa's software OpenGL
# unless told otherwise), pinned to a few cores, while the autoplay pilot
# flies a mission: CPU per shown frame from /proc, peak memory (VmHWM), the
# intervals between presented frames (the renderer's present log), texture
# switches per frame; and a headless mission's whole-process time and peak
# memory, screenshot included. Prints one table.
#
#   bench/measure_window.sh [--build DIR] [--missions "1 7"] [--warmup S]
#                           [--duration S] [--cpus 0,1] [--seed N]
#                           [--renderer software|accelerated]
#
# Without --renderer the game chooses as it does for a player (see README);
# the table names the renderer each run drew with.
#
# Needs xvfb-run, taskset and python3. The machine's other load shows in the
# figures: repeat runs and compare ranges.
set -euo pipefail

build=build
missions="1 7"
warmup=5
duration=60
cpus=0,1
seed=7
renderer=
while [ $# -gt 0 ]; do
    case "$1" in
    --build) build=$2; shift 2 ;;
    --missions) missions=$2; shift 2 ;;
    --warmup) warmup=$2; shift 2 ;;
    --duration) duration=$2; shift 2 ;;
    --cpus) cpus=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --renderer) renderer=$2; shift 2 ;;
    -h | --help) sed -n 2,18p "$0"; exit 0 ;;
    *) echo "measure_window: unknown option $1" >&2; exit 2 ;;
    esac
done
game=$(realpath "$build/korvanta")
[ -x "$game" ] || { echo "measure_window: no game at $game" >&2; exit 1; }

[ -n "$renderer" ] && export KORVANTA_RENDERER=$renderer
export GAME=$game MISSIONS=$missions WARMUP=$warmup DURATION=$duration CPUS=$cpus SEED=$seed
exec python3 - <<'EOF'
import os, resource, shutil, signal, subprocess, tempfile, time

game, cpus, seed = os.environ["GAME"], os.environ["CPUS"], os.environ["SEED"]
warmup, duration = float(os.environ["WARMUP"]), float(os.environ["DURATION"])
missions = os.environ["MISSIONS"].split()
ticks = os.sysconf("SC_CLK_TCK")
work = tempfile.mkdtemp(prefix="korvanta-measure-")


def cpu_seconds(pid):
    # utime and stime are fields 14 and 15; the name in brackets may hold spaces.
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / ticks


def status_kb(pid, key):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(key + ":"):
                return int(line.split()[1])
    return 0


def percentile(sorted_values, p):
    if not sorted_values:
        return float("nan")
    i = min(len(sorted_values) - 1, max(0, round(p / 100 * (len(sorted_values) - 1))))
    return sorted_values[i]


def window_run(mission):
    log = os.path.join(work, f"present-{mission}.log")
    pidfile = os.path.join(work, f"pid-{mission}")
    env = dict(os.environ, KORVANTA_PRESENT_LOG=log)
    # The wrapper shell names the game's process id, then becomes the game.
    inner = f'echo $$ > {pidfile}; exec {game} --autoplay --mission {mission} --seed {seed}'
    proc = subprocess.Popen(
        ["taskset", "-c", cpus, "xvfb-run", "-a", "-s", "-screen 0 1024x768x24",
         "sh", "-c", inner],
        env=env, stdout=subprocess.DEVNULL, stderr=open(os.path.join(work, f"err-{mission}"), "w"))
    deadline = time.monotonic() + 20
    while not (os.path.exists(pidfile) and open(pidfile).read().strip()):
        if time.monotonic() > deadline or proc.poll() is not None:
            raise SystemExit(f"measure_window: mission {mission} did not start")
        time.sleep(0.05)
    pid = int(open(pidfile).read())
    time.sleep(warmup)
    t0, c0 = time.clock_gettime_ns(time.CLOCK_MONOTONIC), cpu_seconds(pid)
    time.sleep(duration)
    t1, c1 = time.clock_gettime_ns(time.CLOCK_MONOTONIC), cpu_seconds(pid)
    hwm = status_kb(pid, "VmHWM")
    os.kill(pid, signal.SIGTERM)  # SDL turns it into a quit: the log is closed cleanly
    proc.wait(timeout=30)
    renderer = "unknown"
    with open(os.path.join(work, f"err-{mission}")) as f:
        for line in f:
            # "desktop: W x H window, W x H pixels, NAME renderer[ with vsync]"
            if line.startswith("desktop: ") and " renderer" in line:
                renderer = line.split(", ")[-1].strip()

    stamps, switches, draws = [], [], []
    with open(log) as f:
        for line in f:
            parts = line.split()
            if len(parts) >= 3 and t0 <= int(parts[0]) <= t1:
                stamps.append(int(parts[0]))
                switches.append(int(parts[1]))
                draws.append(int(parts[2]))
    shown = len(stamps)
    intervals = sorted((b - a) / 1e6 for a, b in zip(stamps, stamps[1:]))
    minutes = (t1 - t0) / 6e10
    return {
        "renderer": renderer,
        "cpu_ms": (c1 - c0) * 1000 / shown if shown else float("nan"),
        "fps": shown / ((t1 - t0) / 1e9),
        "hwm_mb": hwm / 1024,
        "p50": percentile(intervals, 50),
        "p99": percentile(intervals, 99),
        "max": intervals[-1] if intervals else float("nan"),
        "over20": sum(1 for i in intervals if i > 20) / minutes,
        "over25": sum(1 for i in intervals if i > 25) / minutes,
        "switches": sum(switches) / shown if shown else float("nan"),
        "draws": sum(draws) / shown if shown else float("nan"),
    }


def headless_run():
    shot = os.path.join(work, "shot.png")
    start = time.monotonic()
    proc = subprocess.Popen(
        ["taskset", "-c", cpus, game, "--headless", "--autoplay", "--mission", "1",
         "--seed", seed, "--screenshot", shot],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    _, code, usage = os.wait4(proc.pid, 0)
    seconds = time.monotonic() - start
    return {"seconds": seconds, "mb": usage.ru_maxrss / 1024, "shot": os.path.exists(shot)}


runs = {m: window_run(m) for m in missions}
head = headless_run()
shutil.rmtree(work, ignore_errors=True)


def each(key, fmt):
    return " / ".join(fmt.format(runs[m][key]) for m in missions)


names = " / ".join(missions)
print(f"\nwindow: {warmup:g} s warm-up, then {duration:g} s, cores {cpus}, seed {seed}, "
      f"missions {names}\n")
print(f"renderer: {' / '.join(runs[m]['renderer'] for m in missions)}\n")
print("| figure | measured | goal |")
print("|---|---|---|")
print(f"| CPU per shown frame, mission {names} | {each('cpu_ms', '{:.2f}')} ms | <= 3.5 ms |")
print(f"| frames shown per second | {each('fps', '{:.1f}')} | 60 |")
print(f"| peak memory (VmHWM) in the window | {each('hwm_mb', '{:.0f}')} MB | <= 100 MB |")
print(f"| frame interval p50 / p99 / max | "
      + " ; ".join(f"{runs[m]['p50']:.1f} / {runs[m]['p99']:.1f} / {runs[m]['max']:.1f}"
                   for m in missions) + " ms | p99 <= 18 ms, max <= 25 ms |")
print(f"| intervals > 20 ms / > 25 ms a minute | "
      + " ; ".join(f"{runs[m]['over20']:.0f} / {runs[m]['over25']:.0f}" for m in missions)
      + " | 0 over 25 ms |")
print(f"| texture switches / draw calls per frame | "
      + " ; ".join(f"{runs[m]['switches']:.1f} / {runs[m]['draws']:.1f}" for m in missions)
      + " | low |")
print(f"| headless mission 1, whole process | {head['seconds']:.2f} s, {head['mb']:.0f} MB"
      f"{'' if head['shot'] else ' (no screenshot written)'} | <= 16 MB, screenshot included |")
EOF
