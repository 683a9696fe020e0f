#!/usr/bin/env python3
"""Measures the scoreboard (korvanta-board) on a few pinned cores and prints
one table:

  checks    battles verified per second per core (the game re-playing
            2-minute battles), one board process on 2 cores, and 2 and 3
            processes sharing one PostgreSQL (each on its own 2 cores);
  flood     the wait from submission to listing while battles arrive at a
            steady rate below that capacity;
  reads     GET /api/scores (and the board page) with 100,000 battles stored:
            requests per second and p50/p99 latency at 200 connections (wrk),
            with the server's memory before, at its peak and after;
  for SQLite and for a PostgreSQL cluster of its own (pinned to other cores).

  python3 bench/measure_board.py [--build DIR] [--battles N] [--stored N]
                                 [--duration S] [--only checks,flood,reads]
                                 [--databases sqlite,postgresql] [--verifier GAME]

Needs a release build (cmake --preset release), wrk, taskset and, for
PostgreSQL, Debian's postgresql-15. The machine's other load shows in the
figures: repeat runs and compare ranges.
"""

import argparse
import concurrent.futures
import http.client
import json
import os
import pwd
import re
import shutil
import signal
import sqlite3
import statistics
import subprocess
import sys
import tempfile
import threading
import time

PG_BIN = "/usr/lib/postgresql/15/bin"
# Where each part runs: board processes on their own core pairs, the
# database server and the load generator apart from them.
BOARD_CORES = ["0,1", "2,3", "4,5"]
PG_CORES = "6-9"
LOAD_CORES = "10-13"
# --verifier: another game checks the battles (the board's own cost apart from the game's).
VERIFIER = []


def log(text):
    print(text, file=sys.stderr, flush=True)


class Board:
    """A korvanta-board process pinned to `cores`."""

    def __init__(self, build, db, cores, extra, log_path):
        self.log = open(log_path, "ab")
        cmd = ["taskset", "-c", cores, os.path.join(build, "korvanta-board"),
               "--listen", "127.0.0.1:0", "--db", db, "--submits-per-minute", "0",
               "--queue-limit", "1000000"] + VERIFIER + extra
        self.process = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=self.log)
        line = self.process.stdout.readline().decode()
        match = re.search(r"http://127\.0\.0\.1:(\d+)/", line)
        if not match:
            raise RuntimeError("the board did not start: see " + log_path)
        self.port = int(match.group(1))

    def rss_kb(self):
        with open("/proc/%d/status" % self.process.pid) as status:
            for line in status:
                if line.startswith("VmRSS:"):
                    return int(line.split()[1])
        return 0

    def stop(self):
        self.process.send_signal(signal.SIGTERM)
        self.process.wait(timeout=120)
        self.log.close()


class Postgres:
    """A throwaway cluster on a Unix socket, run as the postgres user when we are root."""

    def __init__(self, folder):
        self.folder = folder
        self.as_user = ["runuser", "-u", "postgres", "--"] if os.geteuid() == 0 else []
        if self.as_user:
            pg = pwd.getpwnam("postgres")
            os.chown(folder, pg.pw_uid, pg.pw_gid)
        subprocess.run(self.as_user + [PG_BIN + "/initdb", "-D", folder + "/data", "-A", "trust",
                                       "-U", "board", "-E", "UTF8"],
                       check=True, stdout=subprocess.DEVNULL)
        subprocess.run(["taskset", "-c", PG_CORES] + self.as_user +
                       [PG_BIN + "/pg_ctl", "-D", folder + "/data", "-l", folder + "/log", "-w",
                        "-o", "-k %s -p 5432 -c listen_addresses= -c max_connections=400"
                        " -c shared_buffers=256MB" % folder, "start"],
                       check=True, stdout=subprocess.DEVNULL)
        self.databases = 0

    def url(self, name):
        return "postgresql:///%s?host=%s&port=5432&user=board" % (name, self.folder)

    def psql(self, name, sql):
        return subprocess.run(self.as_user + [PG_BIN + "/psql", "-h", self.folder, "-p", "5432",
                                              "-U", "board", "-d", name, "-tAq", "-c", sql],
                              check=True, capture_output=True, text=True).stdout

    def create(self):
        self.databases += 1
        name = "bench_%d" % self.databases
        self.psql("postgres", "CREATE DATABASE " + name)
        return name

    def stop(self):
        subprocess.run(self.as_user + [PG_BIN + "/pg_ctl", "-D", self.folder + "/data", "-m", "fast",
                                       "-w", "stop"], stdout=subprocess.DEVNULL)


class Database:
    """One fresh database of either kind, with what the figures read from it."""

    def __init__(self, kind, folder, postgres, index):
        self.kind = kind
        if kind == "sqlite":
            self.path = os.path.join(folder, "board-%d.sqlite" % index)
            self.url = "sqlite:" + self.path
        else:
            self.postgres = postgres
            self.name = postgres.create()
            self.url = postgres.url(self.name)

    def rows(self, sql):
        if self.kind == "sqlite":
            with sqlite3.connect(self.path) as c:
                return c.execute(sql).fetchall()
        out = self.postgres.psql(self.name, sql)
        return [tuple(int(v) if re.fullmatch(r"-?\d+", v) else v for v in line.split("|"))
                for line in out.splitlines() if line]

    def execute(self, sql):
        if self.kind == "sqlite":
            with sqlite3.connect(self.path) as c:
                c.executescript(sql)
        else:
            self.postgres.psql(self.name, sql)


def record_battles(game, folder, count, frames, first_seed):
    """Battles flown by the autoplay pilot, each of its own seed (so each file is new),
    recorded by `game`, the game that checks them."""
    def one(seed):
        path = os.path.join(folder, "battle-%d.kvr" % seed)
        if not os.path.exists(path):
            shot = os.path.join(folder, "shot-%d.png" % seed)
            subprocess.run([game, "--headless", "--autoplay",
                            "--mission", str(1 + seed % 7), "--seed", str(seed), "--frames",
                            str(frames), "--record", path, "--screenshot", shot],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
            os.remove(shot)
        with open(path, "rb") as f:
            return f.read()
    with concurrent.futures.ThreadPoolExecutor(8) as pool:
        return list(pool.map(one, range(first_seed, first_seed + count)))


def post(port, body):
    c = http.client.HTTPConnection("127.0.0.1", port, timeout=60)
    c.request("POST", "/api/battles?name=bench", body,
              {"Content-Type": "application/octet-stream"})
    r = c.getresponse()
    answer = r.read()
    c.close()
    return r.status, answer


def wait_checked(db, count, timeout):
    deadline = time.time() + timeout
    while time.time() < deadline:
        done = db.rows("SELECT count(*) FROM battles WHERE state IN ('verified', 'refused')")[0][0]
        if done >= count:
            return True
        time.sleep(0.2)
    return False


def verdict_rows(db):
    return db.rows("SELECT submitted, verified_at, state FROM battles WHERE verified_at IS NOT NULL")


def percentile(values, p):
    values = sorted(values)
    return values[min(len(values) - 1, int(round(p / 100 * (len(values) - 1))))]


def measure_checks(args, kind, processes, folder, postgres, battles, index):
    """Queues the battles with a server that only takes them in, then lets
    `processes` servers of 2 checkers each work the queue down."""
    db = Database(kind, folder, postgres, index)
    front = Board(args.build, db.url, BOARD_CORES[0], ["--workers", "0"], folder + "/board.log")
    for body in battles:
        status, answer = post(front.port, body)
        if status != 202:
            raise RuntimeError("submission refused: %d %s" % (status, answer))
    front.stop()
    boards = [Board(args.build, db.url, BOARD_CORES[i], ["--workers", "2"], folder + "/board.log")
              for i in range(processes)]
    ok = wait_checked(db, len(battles), 600)
    for b in boards:
        b.stop()
    rows = verdict_rows(db)
    verified = sum(1 for r in rows if r[2] == "verified")
    times = sorted(r[1] for r in rows)
    seconds = (times[-1] - times[0]) / 1000 if len(times) > 1 else float("nan")
    rate = (len(times) - 1) / seconds if seconds > 0 else float("nan")
    checks = db.rows("SELECT max(checks) FROM battles")[0][0]
    return {"ok": ok, "verified": verified, "total": len(battles), "per_s": rate,
            "per_core": rate / (2 * processes), "max_checks": checks}


def measure_flood(args, kind, folder, postgres, battles, rate, index):
    """Battles arrive at `rate` per second; each one's wait from submission to listing."""
    db = Database(kind, folder, postgres, index)
    board = Board(args.build, db.url, BOARD_CORES[0], ["--workers", "2"], folder + "/board.log")
    statuses = []
    start = time.time()
    for i, body in enumerate(battles):
        delay = start + i / rate - time.time()
        if delay > 0:
            time.sleep(delay)
        statuses.append(post(board.port, body)[0])
    wait_checked(db, len(battles), 600)
    board.stop()
    waits = [(r[1] - r[0]) / 1000 for r in verdict_rows(db)]
    return {"rate": rate, "sent": len(battles), "accepted": statuses.count(202),
            "p50": percentile(waits, 50), "p99": percentile(waits, 99), "max": max(waits)}


def populate(db, count):
    """`count` verified battles over the 8 missions and 6 fighters, written
    straight into the board's tables (their files are not needed to rank them)."""
    now = int(time.time() * 1000)
    if db.kind == "sqlite":
        with sqlite3.connect(db.path) as c:
            c.executemany(
                "INSERT INTO battles (hash, name, submitted, client, state, checks, score, mission,"
                " fighter, difficulty, result, pilot, steps, game_version, verified_at)"
                " VALUES (?, ?, ?, '127.0.0.1', 'verified', 1, ?, ?, ?, 0.5, 'won', 0, 7200,"
                " '1.0.0', ?)",
                (("%064x" % i, "Player %d" % i, now - i * 1000, (i * 7919) % 250000,
                  1 + i % 8, 1 + (i // 8) % 6, now - i * 1000) for i in range(count)))
            c.execute("ANALYZE")
    else:
        db.execute(
            "INSERT INTO battles (hash, name, submitted, client, state, checks, score, mission,"
            " fighter, difficulty, result, pilot, steps, game_version, verified_at)"
            " SELECT lpad(to_hex(g), 64, '0'), 'Player ' || g, %d - g * 1000, '127.0.0.1',"
            " 'verified', 1, (g * 7919) %% 250000, 1 + g %% 8, 1 + (g / 8) %% 6, 0.5, 'won', 0,"
            " 7200, '1.0.0', %d - g * 1000 FROM generate_series(0, %d) AS g; ANALYZE"
            % (now, now, count - 1))


def wrk(port, path, seconds, connections):
    out = subprocess.run(["taskset", "-c", LOAD_CORES, "wrk", "-t4", "-c%d" % connections,
                          "-d%ds" % seconds, "--latency", "http://127.0.0.1:%d%s" % (port, path)],
                         check=True, capture_output=True, text=True).stdout

    def ms(label):
        m = re.search(r"^\s+%s\s+([\d.]+)(us|ms|s)\s*$" % label, out, re.M)
        value = float(m.group(1))
        return value / 1000 if m.group(2) == "us" else value * 1000 if m.group(2) == "s" else value
    errors = re.search(r"Non-2xx or 3xx responses: (\d+)", out)
    socket = re.search(r"Socket errors: (.*)", out)
    return {"rps": float(re.search(r"Requests/sec:\s+([\d.]+)", out).group(1)),
            "p50": ms("50%"), "p99": ms("99%"),
            "errors": (int(errors.group(1)) if errors else 0), "socket": socket.group(1) if socket else ""}


def measure_reads(args, kind, folder, postgres, index):
    db = Database(kind, folder, postgres, index)
    Board(args.build, db.url, BOARD_CORES[0], ["--workers", "0"], folder + "/board.log").stop()
    populate(db, args.stored)
    board = Board(args.build, db.url, BOARD_CORES[0], ["--workers", "0", "--threads", "256"],
                  folder + "/board.log")
    results = {}
    memory = {"before": board.rss_kb(), "peak": 0}
    sampling = True

    def sample():
        while sampling:
            memory["peak"] = max(memory["peak"], board.rss_kb())
            time.sleep(0.25)
    sampler = threading.Thread(target=sample)
    sampler.start()
    paths = {"scores": "/api/scores?mission=3&limit=20",
             "scores, one fighter": "/api/scores?mission=3&fighter=2&limit=20",
             "page": "/?mission=3"}
    wrk(board.port, paths["scores"], 3, args.connections)  # warm-up
    memory["after warm-up"] = board.rss_kb()
    memory["after each run"] = []
    # Each kind of request twice over: memory that grows with the load would
    # show from one run to the next.
    for label, path in list(paths.items()) * 2:
        results[label] = wrk(board.port, path, args.duration, args.connections)
        memory["after each run"].append(board.rss_kb())
    sampling = False
    sampler.join()
    memory["after"] = board.rss_kb()
    board.stop()
    return results, memory


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--build", default="build-release")
    parser.add_argument("--battles", type=int, default=200, help="2-minute battles to check")
    parser.add_argument("--stored", type=int, default=100000, help="battles stored for the reads")
    parser.add_argument("--duration", type=int, default=20, help="seconds of each wrk run")
    parser.add_argument("--connections", type=int, default=200)
    parser.add_argument("--only", default="checks,flood,reads")
    parser.add_argument("--databases", default="sqlite,postgresql")
    parser.add_argument("--verifier", help="the game that checks (default: the build's)")
    args = parser.parse_args()
    game = os.path.abspath(args.verifier or os.path.join(args.build, "korvanta"))
    if args.verifier:
        VERIFIER.extend(["--verifier", game])
    parts = args.only.split(",")
    kinds = args.databases.split(",")
    for tool in ["taskset", "wrk"]:
        if not shutil.which(tool):
            sys.exit("measure_board: %s is missing" % tool)

    work = tempfile.mkdtemp(prefix="board-bench-")
    postgres = None
    table = []
    try:
        if "postgresql" in kinds:
            # A folder of its own: the postgres user cannot enter ours.
            postgres = Postgres(tempfile.mkdtemp(prefix="board-bench-pg-"))
        battles = []
        if "checks" in parts or "flood" in parts:
            log("recording %d battles of 2 minutes..." % args.battles)
            battles = record_battles(game, work, args.battles, 7200, 1)
        index = 0
        for kind in kinds:
            capacity = None
            if "checks" in parts:
                for processes in ([1, 2, 3] if kind == "postgresql" else [1]):
                    index += 1
                    log("%s: checks with %d process(es)..." % (kind, processes))
                    r = measure_checks(args, kind, processes, work, postgres, battles, index)
                    capacity = capacity or r["per_s"]
                    table.append((kind, "checks, %d process(es) x 2 cores" % processes,
                                  "%.1f battles/s, %.2f per core (%d of %d verified, each "
                                  "checked at most %s times)"
                                  % (r["per_s"], r["per_core"], r["verified"], r["total"],
                                     r["max_checks"])))
            if "flood" in parts:
                index += 1
                rate = 0.8 * capacity if capacity else 8.0
                log("%s: flood at %.1f battles/s..." % (kind, rate))
                flood_battles = record_battles(game, work, int(rate * args.duration), 7200, 10000)
                r = measure_flood(args, kind, work, postgres, flood_battles, rate, index)
                table.append((kind, "wait to listing at %.1f/s" % r["rate"],
                              "p50 %.2f s, p99 %.2f s, max %.2f s (%d of %d accepted)"
                              % (r["p50"], r["p99"], r["max"], r["accepted"], r["sent"])))
            if "reads" in parts:
                index += 1
                log("%s: reads with %d battles stored..." % (kind, args.stored))
                results, memory = measure_reads(args, kind, work, postgres, index)
                for label, r in results.items():
                    table.append((kind, "GET %s, %d connections" % (label, args.connections),
                                  "%.0f req/s, p50 %.2f ms, p99 %.2f ms%s"
                                  % (r["rps"], r["p50"], r["p99"],
                                     (", %d errors" % r["errors"]) if r["errors"] else "")))
                table.append((kind, "server memory (RSS)",
                              "%d MB idle, %d MB after warm-up, after each run %s MB, peak %d MB"
                              % (memory["before"] // 1024, memory["after warm-up"] // 1024,
                                 " ".join(str(m // 1024) for m in memory["after each run"]),
                                 memory["peak"] // 1024)))
    finally:
        if postgres:
            postgres.stop()
            shutil.rmtree(postgres.folder, ignore_errors=True)
        shutil.rmtree(work, ignore_errors=True)
    width = max(len(t[1]) for t in table) if table else 0
    for kind, what, figure in table:
        print("%-10s  %-*s  %s" % (kind, width, what, figure))


if __name__ == "__main__":
    main()
