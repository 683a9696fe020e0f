#!/usr/bin/env bash
# Measures the whole game in a window under xvfb-run (Mesa's software OpenGL
# unless told otherwise), pinned to a few cores, while the autoplay pilot
# flies a mission: CPU per shown frame from /proc, peak memory (VmHWM), the
# intervals between presented frames (the renderer's present log), texture
# switches, draw calls and scaled copies made per frame; and a headless
# mission's whole-process time and peak memory, screenshot included. As a
# yardstick, Debian's chromium-bsu (a scrolling shooter on OpenGL, here
# Mesa's software rasteriser) runs its title screen in a 512 x 384 window
# under the same conditions in the same run, its frames counted by
# bench/swap_log.c; the game's CPU per frame is also given as a share of it.
# Prints one table.
#
#   bench/measure_window.sh [--build DIR] [--missions "1 7"] [--warmup S]
#                           [--duration S] [--cpus 0,1] [--seed N]
#                           [--renderer software|accelerated] [--no-yardstick]
#                           [--against OTHER_DIR --other-cpus 2,3]
#
# With --against, the game of OTHER_DIR (another build, say last week's)
# flies the same missions at the same time on --other-cpus, each under its
# own Xvfb, then again with the cores swapped; only their CPU per shown frame
# is printed, side by side. Run so, both builds meet the machine's load
# alike, which on a shared machine moves more than most changes do.
#
# Without --renderer the game chooses as it does for a player (see README);
# the table names the renderer each run drew with.
#
# Needs xvfb-run, taskset, cc and python3; the yardstick needs chromium-bsu
# (apt-get install chromium-bsu), and is left out without it. The machine's
# other load shows in the figures: repeat runs and compare ranges.
set -euo pipefail

build=build
missions="1 7"
warmup=5
duration=60
cpus=0,1
seed=7
renderer=
yardstick=1
against=
other_cpus=2,3
while [ $# -gt 0 ]; do
    case "$1" in
    --build) build=$2; shift 2 ;;
    --missions) missions=$2; shift 2 ;;
    --warmup) warmup=$2; shift 2 ;;
    --duration) duration=$2; shift 2 ;;
    --cpus) cpus=$2; shift 2 ;;
    --seed) seed=$2; shift 2 ;;
    --renderer) renderer=$2; shift 2 ;;
    --no-yardstick) yardstick=0; shift ;;
    --against) against=$2; shift 2 ;;
    --other-cpus) other_cpus=$2; shift 2 ;;
    -h | --help) sed -n 2,30p "$0"; exit 0 ;;
    *) echo "measure_window: unknown option $1" >&2; exit 2 ;;
    esac
done
game=$(realpath "$build/korvanta")
[ -x "$game" ] || { echo "measure_window: no game at $game" >&2; exit 1; }
other=
if [ -n "$against" ]; then
    other=$(realpath "$against/korvanta")
    [ -x "$other" ] || { echo "measure_window: no game at $other" >&2; exit 1; }
fi

[ -n "$renderer" ] && export KORVANTA_RENDERER=$renderer
export YARDSTICK=$yardstick SWAP_SOURCE=$(dirname "$(realpath "$0")")/swap_log.c
export OTHER=$other OTHER_CPUS=$other_cpus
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


def start(name, command, env=None, cores=None):
    """Starts `command` (its words; it may be a shell line) under xvfb-run
    on `cores` (the measured ones unless told), and returns its process and
    the measured process's id."""
    pidfile = os.path.join(work, f"pid-{name}")
    errfile = os.path.join(work, f"err-{name}")
    # The wrapper shell names the measured process's id, then becomes it.
    inner = f"echo $$ > {pidfile}; exec {command}"
    proc = subprocess.Popen(
        ["taskset", "-c", cores or cpus, "xvfb-run", "-a", "-s", "-screen 0 1024x768x24",
         "sh", "-c", inner],
        env=env or os.environ, stdout=subprocess.DEVNULL, stderr=open(errfile, "w"))
    deadline = time.monotonic() + 20
    while not (os.path.exists(pidfile) and open(pidfile).read().strip()):
        if time.monotonic() > deadline or proc.poll() is not None:
            raise SystemExit(f"measure_window: {name} did not start")
        time.sleep(0.05)
    return {"proc": proc, "pid": int(open(pidfile).read()), "errors": errfile}


def measure(started, logs):
    """Warms up, then measures the started processes over the same span:
    CPU seconds, peak memory and the shown frames' time stamps from each
    one's log (first field); then stops them."""
    time.sleep(warmup)
    t0 = time.clock_gettime_ns(time.CLOCK_MONOTONIC)
    c0 = [cpu_seconds(s["pid"]) for s in started]
    time.sleep(duration)
    t1 = time.clock_gettime_ns(time.CLOCK_MONOTONIC)
    c1 = [cpu_seconds(s["pid"]) for s in started]
    hwm = [status_kb(s["pid"], "VmHWM") for s in started]
    for s in started:
        os.kill(s["pid"], signal.SIGTERM)  # SDL turns it into a quit: the log is closed cleanly
    for s in started:
        try:
            s["proc"].wait(timeout=30)
        except subprocess.TimeoutExpired:
            os.kill(s["pid"], signal.SIGKILL)
            s["proc"].wait(timeout=30)
    return [summary(s, log, t0, t1, c1[i] - c0[i], hwm[i])
            for i, (s, log) in enumerate(zip(started, logs))]


def summary(started, log, t0, t1, cpu, hwm):
    rows = []
    if os.path.exists(log):
        with open(log) as f:
            for line in f:
                parts = line.split()
                if parts and t0 <= int(parts[0]) <= t1:
                    rows.append(parts)
    stamps = [int(r[0]) for r in rows]
    shown = len(stamps)
    intervals = sorted((b - a) / 1e6 for a, b in zip(stamps, stamps[1:]))
    minutes = (t1 - t0) / 6e10
    return {
        "rows": rows,
        "errors": started["errors"],
        "cpu_ms": cpu * 1000 / shown if shown else float("nan"),
        "fps": shown / ((t1 - t0) / 1e9),
        "hwm_mb": hwm / 1024,
        "p50": percentile(intervals, 50),
        "p99": percentile(intervals, 99),
        "max": intervals[-1] if intervals else float("nan"),
        "over20": sum(1 for i in intervals if i > 20) / minutes,
        "over25": sum(1 for i in intervals if i > 25) / minutes,
    }


def watch(name, command, log, env=None):
    return measure([start(name, command, env)], [log])[0]


def window_run(mission):
    log = os.path.join(work, f"present-{mission}.log")
    env = dict(os.environ, KORVANTA_PRESENT_LOG=log)
    run = watch(f"mission-{mission}", f"{game} --autoplay --mission {mission} --seed {seed}",
                log, env)
    run["renderer"] = "unknown"
    with open(run["errors"]) as f:
        for line in f:
            # "desktop: W x H window, W x H pixels, NAME renderer[ with vsync]"
            if line.startswith("desktop: ") and " renderer" in line:
                run["renderer"] = line.split(", ")[-1].strip()
    shown = len(run["rows"])
    for key, field in (("switches", 1), ("draws", 2), ("copies", 4)):
        values = [int(r[field]) for r in run["rows"] if len(r) > field]
        run[key] = sum(values) / len(values) if values else float("nan")
    return run


def yardstick_run():
    """chromium-bsu's title screen at 512 x 384, or None without it."""
    if os.environ["YARDSTICK"] != "1":
        return None
    bsu = shutil.which("chromium-bsu") or "/usr/games/chromium-bsu"
    if not os.access(bsu, os.X_OK):
        print("measure_window: no chromium-bsu (apt-get install chromium-bsu); "
              "the yardstick is left out")
        return None
    shim = os.path.join(work, "swap_log.so")
    subprocess.run(["cc", "-O2", "-shared", "-fPIC", "-o", shim, os.environ["SWAP_SOURCE"],
                    "-ldl"], check=True)
    log = os.path.join(work, "swap.log")
    home = os.path.join(work, "home")  # its settings and scores stay in the scratch folder
    os.makedirs(home)
    env = dict(os.environ, HOME=home, SWAP_LOG=log)
    # Preloaded only into the game, not into xvfb-run's server.
    return watch("chromium-bsu", f"env LD_PRELOAD={shim} {bsu} -w -na -v 0", log, env)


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


def paired_run(mission, first, first_cores, second, second_cores, tag):
    logs, started = [], []
    for i, (which, cores) in enumerate(((first, first_cores), (second, second_cores))):
        log = os.path.join(work, f"present-{mission}-{tag}-{i}.log")
        env = dict(os.environ, KORVANTA_PRESENT_LOG=log)
        started.append(start(f"mission-{mission}-{tag}-{i}",
                             f"{which} --autoplay --mission {mission} --seed {seed}", env, cores))
        logs.append(log)
    return measure(started, logs)


other, other_cpus = os.environ["OTHER"], os.environ["OTHER_CPUS"]
if other:
    print(f"\nwindow, this build ({game}) and another ({other}) at once: {warmup:g} s warm-up, "
          f"then {duration:g} s, seed {seed}\n")
    print(f"| mission | this build on {cpus} / other on {other_cpus} | "
          f"this on {other_cpus} / other on {cpus} | this / other |")
    print("|---|---|---|---|")
    for m in missions:
        a = paired_run(m, game, cpus, other, other_cpus, "a")
        b = paired_run(m, other, cpus, game, other_cpus, "b")
        ratio = (a[0]["cpu_ms"] + b[1]["cpu_ms"]) / (a[1]["cpu_ms"] + b[0]["cpu_ms"])
        print(f"| {m} | {a[0]['cpu_ms']:.2f} / {a[1]['cpu_ms']:.2f} ms | "
              f"{b[1]['cpu_ms']:.2f} / {b[0]['cpu_ms']:.2f} ms | {ratio:.2f} |")
    shutil.rmtree(work, ignore_errors=True)
    raise SystemExit(0)

runs = {m: window_run(m) for m in missions}
bsu = yardstick_run()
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
print(f"| CPU per shown frame, mission {names} | {each('cpu_ms', '{:.2f}')} ms | "
      f"<= 0.12 x chromium-bsu's |")
if bsu:
    share = " / ".join(f"{runs[m]['cpu_ms'] / bsu['cpu_ms']:.3f}" for m in missions)
    print(f"| chromium-bsu (512 x 384 title screen), CPU per shown frame | "
          f"{bsu['cpu_ms']:.2f} ms at {bsu['fps']:.1f} frames a second, {bsu['hwm_mb']:.0f} MB, "
          f"intervals p50 / p99 {bsu['p50']:.1f} / {bsu['p99']:.1f} ms | yardstick |")
    print(f"| the game's CPU per frame as a share of chromium-bsu's | {share} | <= 0.12 |")
print(f"| frames shown per second | {each('fps', '{:.1f}')} | 60 |")
print(f"| peak memory (VmHWM) in the window | {each('hwm_mb', '{:.0f}')} MB | <= 48 MB |")
print(f"| frame interval p50 / p99 / max | "
      + " ; ".join(f"{runs[m]['p50']:.1f} / {runs[m]['p99']:.1f} / {runs[m]['max']:.1f}"
                   for m in missions) + " ms | p99 <= 18 ms, max <= 25 ms |")
print(f"| intervals > 20 ms / > 25 ms a minute | "
      + " ; ".join(f"{runs[m]['over20']:.0f} / {runs[m]['over25']:.0f}" for m in missions)
      + " | 0 over 25 ms |")
print(f"| texture switches / draw calls per frame | "
      + " ; ".join(f"{runs[m]['switches']:.1f} / {runs[m]['draws']:.1f}" for m in missions)
      + " | low |")
print(f"| scaled copies made per frame (pictures scaled while drawing) | "
      + " ; ".join(f"{runs[m]['copies']:.2f}" for m in missions) + " | few |")
print(f"| headless mission 1, whole process | {head['seconds']:.2f} s, {head['mb']:.0f} MB"
      f"{'' if head['shot'] else ' (no screenshot written)'} | <= 16 MB, screenshot included |")
EOF
