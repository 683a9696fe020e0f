// The game's page and the scoreboard, in the system's chromium, one case per run:
//   node board_test.js --site DIR --case NAME --native FILE [--board FILE]
// board     on a real korvanta-board (SQLite, a free port, the site under /play/): a name
//           chosen and sending turned on on the board's page; a battle played in /play/ and
//           left is sent, verified with the score the native playback computes and listed;
//           its watch link plays it, and Leave returns to the board
// static    on a site of static files: without a board there, or without a network, sending
//           is silent and the battle waits; it is sent at the next start or when the network
//           comes back, each battle once. A battle watched from the site plays with the
//           recorded touches marked where the finger was, runs faster at 4x, ends with the
//           verdict and leaves for the page it was opened from; an address from elsewhere is
//           refused with one line
"use strict";

const assert = require("assert");
const { spawn } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const h = require("./harness");

const args = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) args[process.argv[i].slice(2)] = process.argv[i + 1];

const PLAYER = "Test Pilot";
// Where the finger drags the fighter in the recorded battle (design points).
const DRAGGED_TO = [120, 220];

// Plays mission 1 from the page at `address` (the first start of the game
// there): the fighter is dragged to DRAGGED_TO, fights until `seconds` of
// battle time, and the battle is left, so the game keeps it.
async function playAndLeave(page, address, seconds) {
  await page.goto(address);
  await h.waitForGame(page);
  const start = await h.waitForStatus(page, (s) => s.screen === "battle" && s.fighter && s.levelTime > 3,
                                      "the fighter in the player's hands");
  const [fx, fy] = start.fighter;
  await page.touchscreen.touchStart(...h.onPage(fx, fy - 40));
  for (let i = 1; i <= 10; ++i)
    await page.touchscreen.touchMove(...h.onPage(fx + (DRAGGED_TO[0] - fx) * i / 10,
                                                 fy - 40 + (DRAGGED_TO[1] - fy + 40) * i / 10));
  await h.runFrames(page, 60);
  await page.touchscreen.touchEnd();
  await h.waitForStatus(page, (s) => s.levelTime > seconds, seconds + " s of battle", 120000);
  await h.leaveBattle(page);
}

// The battles the game keeps in the page's storage: [name, Buffer].
const keptBattles = (page) => h.evaluate(page, () => Module.FS.readdir("/save/replays")
  .filter((n) => n.endsWith(".kvr")).sort()
  .map((n) => [n, Array.from(Module.FS.readFile("/save/replays/" + n))]))
  .then((list) => list.map(([name, bytes]) => [name, Buffer.from(bytes)]));

// The native playback's report of `bytes`: { status, score, verdict }.
function nativeScore(bytes) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "korvanta-board-battle-"));
  const file = path.join(dir, "battle.kvr");
  fs.writeFileSync(file, bytes);
  const run = h.nativeReplay(args.native, file);
  fs.rmSync(dir, { recursive: true, force: true });
  const score = run.lines.find((l) => l.startsWith("score:"));
  return { status: run.status, score: score && Number(score.split(":")[1]), verdict: run.lines.find((l) => l.startsWith("replay:")) };
}

// The lines the page's sending printed ("board: NAME sent as ...").
const sentLines = (page) => page.lines.filter((l) => l.startsWith("board:"));

async function waitForLines(page, count, what) {
  const deadline = Date.now() + 30000;
  while (sentLines(page).length < count && Date.now() < deadline) await new Promise((done) => setTimeout(done, 50));
  assert.strictEqual(sentLines(page).length, count, what + ": " + page.lines.join("\n"));
}

// The page's own screens are as the game left them: no report over the game.
const noReport = (page) => h.evaluate(page, () => document.getElementById("report").hidden);

// Watches the battle of the link `selector` on the page shown, opened by a
// tap as a player opens it: it plays on the canvas with its controls.
async function openWatch(page, selector) {
  await Promise.all([page.waitForNavigation({ timeout: 30000 }), page.tap(selector)]);
  await h.waitInPage(page, () => window.Module && Module.korvantaWatch && Module.korvantaStatus,
                     "the watched battle", 60000);
  const bar = await h.evaluate(page, () => ({
    shown: !document.getElementById("watch").hidden,
    buttons: Array.from(document.querySelectorAll("#watch button")).filter((b) => !b.hidden)
      .map((b) => b.textContent),
  }));
  assert.deepStrictEqual(bar, { shown: true, buttons: ["1×", "2×", "4×", "Leave"] });
  return h.waitForStatus(page, (s) => s.screen === "battle" && s.frames > 0, "the battle playing");
}

// Leave returns to the page the watch was opened from.
async function leaveWatch(page, from) {
  await Promise.all([page.waitForNavigation({ timeout: 30000 }), page.tap("#watch-leave")]);
  assert.strictEqual(page.url(), from, "Leave went elsewhere");
}

// Logic frames the battle runs over `n` of the browser's animation frames.
async function framesOver(page, n) {
  const before = (await h.status(page)).frames;
  await h.evaluate(page, (count) => new Promise((done) => {
    const next = () => (--count <= 0 ? done() : requestAnimationFrame(next));
    requestAnimationFrame(next);
  }), n);
  return (await h.status(page)).frames - before;
}

function startBoard(dir) {
  const board = spawn(args.board, ["--listen", "127.0.0.1:0", "--db", "sqlite:" + path.join(dir, "board.sqlite"),
                                   "--site", path.resolve(args.site), "--workers", "1",
                                   "--scratch", path.join(dir, "scratch")],
                      { stdio: ["ignore", "pipe", "pipe"] });
  let log = "";
  board.stderr.on("data", (d) => (log += d));
  return new Promise((resolve, reject) => {
    let out = "";
    board.once("exit", (code) => reject(new Error("korvanta-board ended (" + code + "): " + log)));
    board.stdout.on("data", (d) => {
      out += d;
      const listening = /listening on (http:\/\/\S+)/.exec(out);
      if (listening)
        resolve({ url: listening[1], log: () => log,
                  stop: () => new Promise((done) => { board.on("exit", done); board.kill("SIGTERM"); }) });
    });
  });
}

async function boardJson(board, address) {
  const response = await fetch(new URL(address, board.url));
  assert.strictEqual(response.status, 200, address);
  return response.json();
}

const cases = {
  async board(browser) {
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), "korvanta-board-test-"));
    const board = await startBoard(dir);
    try {
      const page = await h.openPage(browser, { touch: true });
      const posts = [];
      page.on("request", (r) => r.method() === "POST" && posts.push(r.url()));

      // The player's choice, on the board's page.
      await page.goto(board.url);
      await page.waitForSelector("#submitting:not([hidden])");
      await page.tap("#board-name");
      await page.keyboard.type(PLAYER);
      await page.tap("#board-submit");
      assert.strictEqual(await h.evaluate(page, () => document.getElementById("board-status").textContent),
                         "Battles you keep in the game are sent as " + PLAYER + ".");

      await playAndLeave(page, board.url + "play/?mission=1&fighter=1&seed=1", 15);
      await waitForLines(page, 1, "the kept battle was not sent");
      const [[name, bytes]] = await keptBattles(page);
      const sent = new RegExp("^board: " + name + " sent as " + PLAYER + ": 202 \\(battle (\\d+), (?:queued|verifying)\\)$")
        .exec(sentLines(page)[0]);
      assert.ok(sent, sentLines(page)[0]);
      const id = Number(sent[1]);

      // Verified by the board with the score the native playback computes.
      const native = nativeScore(bytes);
      assert.strictEqual(native.status, 0, native.verdict);
      assert.ok(native.score > 0, "the battle scored nothing: a weak check");
      let battle;
      for (const deadline = Date.now() + 60000; Date.now() < deadline;) {
        battle = await boardJson(board, "/api/battles/" + id);
        if (battle.state !== "queued" && battle.state !== "verifying") break;
        await new Promise((done) => setTimeout(done, 200));
      }
      assert.strictEqual(battle.state, "verified", JSON.stringify(battle) + "\n" + board.log());
      assert.deepStrictEqual([battle.name, battle.score, battle.mission, battle.fighter],
                             [PLAYER, native.score, 1, 1]);
      const listed = await boardJson(board, "/api/scores?mission=1");
      assert.deepStrictEqual(listed.battles.map((b) => [b.id, b.name, b.score]), [[id, PLAYER, native.score]]);

      // Its row on the board's page, and the watch link there.
      await page.goto(board.url + "?mission=1");
      const row = await h.evaluate(page, () => Array.from(document.querySelectorAll("tbody tr"))
        .map((tr) => [tr.querySelector(".name").textContent, tr.querySelector(".score").textContent,
                      tr.querySelector("a").getAttribute("href")]));
      const link = "/play/?watch=" + encodeURIComponent("/api/battles/" + id + "/replay");
      assert.deepStrictEqual(row, [[PLAYER, String(native.score), link]]);
      const from = page.url();
      const started = await openWatch(page, "tbody a");
      const later = await h.waitForStatus(page, (s) => s.levelTime > started.levelTime + 1, "the battle going on");
      assert.strictEqual(later.screen, "battle");
      await leaveWatch(page, from);
      assert.deepStrictEqual(posts, [board.url + "api/battles?name=" + encodeURIComponent(PLAYER)],
                             "sent other than once");
    } finally {
      await board.stop();
      fs.rmSync(dir, { recursive: true, force: true });
    }
  },

  async static(browser, site, standIn) {
    const page = await h.openPage(browser, { touch: true });
    const posts = [];
    page.on("request", (r) => r.method() === "POST" && posts.push(new URL(r.url()).pathname));
    const postsReach = async (n, what) => {
      for (const deadline = Date.now() + 30000; posts.length < n && Date.now() < deadline;)
        await new Promise((done) => setTimeout(done, 50));
      assert.strictEqual(posts.length, n, what);
    };
    // Sending turned on, as the board's page leaves it.
    await page.goto(site + "files.json");
    await h.evaluate(page, (name) => {
      localStorage.setItem("korvanta.board.name", name);
      localStorage.setItem("korvanta.board.submit", "1");
    }, PLAYER);

    // No board here: the kept battle is offered, nothing takes it, nothing is said.
    await playAndLeave(page, site + "?mission=1&fighter=1&seed=1", 12);
    await postsReach(1, "the battle was not offered to the site");
    await h.runFrames(page, 30);
    assert.deepStrictEqual(sentLines(page), []);
    assert.ok(await noReport(page), "the page showed something");
    assert.strictEqual((await h.status(page)).screen, "menu");
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 60000 });

    // A board at the next start: the battle goes.
    standIn.on = true;
    await page.goto(site);
    await h.waitForGame(page);
    await waitForLines(page, 1, "not sent at the next start");
    const [[first, firstBytes]] = await keptBattles(page);
    assert.strictEqual(sentLines(page)[0], "board: " + first + " sent as " + PLAYER + ": 202 (battle 1, queued)");
    assert.deepStrictEqual(standIn.battles, [{ name: PLAYER, bytes: firstBytes }]);

    // Without a network the next battle waits, silently, until it is back.
    await page.setOfflineMode(true);
    const steps = [[h.onPage(240, 80), "fighters"], [h.onPage(240, 640), "missions"],
                   [h.onPage(240, 640), "briefing"], [h.onPage(100, 36), "battle"]];
    for (const [point, screen] of steps) {
      await h.tap(page, point);
      await h.waitForStatus(page, (s) => s.screen === screen, "the " + screen + " screen");
    }
    await h.waitForStatus(page, (s) => s.levelTime > 4, "the second battle");
    await h.leaveBattle(page);
    await h.runFrames(page, 30);
    assert.strictEqual(posts.length, 2, "sent while offline: " + posts);
    assert.deepStrictEqual(sentLines(page).length, 1);
    assert.ok(await noReport(page), "the page showed something offline");
    await page.setOfflineMode(false);
    await waitForLines(page, 2, "not sent when the network came back");
    const kept = await keptBattles(page);
    assert.strictEqual(kept.length, 2);
    assert.strictEqual(sentLines(page)[1], "board: " + kept[1][0] + " sent as " + PLAYER + ": 202 (battle 2, queued)");
    assert.deepStrictEqual(standIn.battles[1], { name: PLAYER, bytes: kept[1][1] });

    // Each once: the next start sends nothing more. Nor does a battle kept
    // before sending was turned on (the board's page notes when) go: with the
    // list of sent ones gone, the time it was kept holds it back.
    const sentBefore = posts.length;
    await page.reload();
    await h.waitForGame(page);
    await h.runFrames(page, 60);
    assert.strictEqual(posts.length, sentBefore, "sent again at the next start");
    await h.evaluate(page, () => {
      localStorage.setItem("korvanta.board.since", String(Date.now()));
      localStorage.removeItem("korvanta.board.sent");
    });
    await page.reload();
    await h.waitForGame(page);
    await h.runFrames(page, 60);
    assert.strictEqual(posts.length, sentBefore, "battles kept before sending was turned on were sent");
    assert.strictEqual(standIn.battles.length, 2);

    // The first battle watched from a page of the site.
    await page.goto(site + "scores/");
    const from = page.url();
    await openWatch(page, "#watch-first");
    const watch = () => h.evaluate(page, () => Module.korvantaWatch());
    assert.strictEqual((await watch()).speed, 1);
    // The recorded finger is shown while it is down, and where it was.
    await h.waitInPage(page, () => { const m = Module.korvantaWatch().marker; return m && m.shown; },
                       "the marker of the recorded finger");
    await h.waitInPage(page, () => { const m = Module.korvantaWatch().marker; return m && !m.shown; },
                       "the recorded finger lifted");
    const { marker } = await watch();
    const fighter = (await h.status(page)).fighter;
    assert.ok(Math.hypot(marker.x - DRAGGED_TO[0], marker.y - DRAGGED_TO[1]) < 2, "marker at " + JSON.stringify(marker));
    assert.ok(Math.hypot(fighter[0] - DRAGGED_TO[0], fighter[1] - DRAGGED_TO[1]) < 30, "the fighter at " + fighter);
    // Faster at 4x: more of the battle per frame the browser draws (while
    // the battle goes on: the recording's pause is some seconds ahead).
    const normal = await framesOver(page, 10);
    await page.tap("#watch button[data-speed='4']");
    assert.strictEqual((await watch()).speed, 4);
    assert.strictEqual(await h.evaluate(page, () => document.querySelector("#watch [aria-pressed='true']").textContent), "4×");
    const fast = await framesOver(page, 10);
    console.log("logic frames over 10 drawn frames: " + normal + " at 1x, " + fast + " at 4x");
    assert.ok(fast >= 2 * normal, normal + " at 1x, " + fast + " at 4x");
    // The end: the verdict, a way to watch again, and the last frame stays.
    await h.waitInPage(page, () => Module.korvantaWatch().over, "the end of the battle", 60000);
    const end = await watch();
    assert.strictEqual(end.code, 0, end.verdict);
    assert.match(end.verdict, /^replay: verified/);
    assert.ok(page.lines.includes(end.verdict), "the verdict is not on the console");
    const bar = await h.evaluate(page, () => ({
      what: document.getElementById("watch-what").textContent,
      buttons: Array.from(document.querySelectorAll("#watch button")).filter((b) => !b.hidden).map((b) => b.textContent),
    }));
    assert.deepStrictEqual(bar, { what: end.verdict, buttons: ["Watch again", "Leave"] });
    await leaveWatch(page, from);

    // A battle from elsewhere is not watched: one line, nothing started.
    const foreign = "https://elsewhere.example/x.kvr";
    await page.goto(site + "?watch=" + encodeURIComponent(foreign));
    const refusal = await h.waitInPage(page, () => !document.getElementById("report").hidden &&
                                                   document.getElementById("report").innerText, "the refusal");
    assert.ok(refusal.includes("korvanta: watch=" + encodeURIComponent(foreign) + ": give the address of a battle " +
                               "on this site (such as /api/battles/1/replay), nothing from elsewhere"), refusal);
    assert.strictEqual(await h.evaluate(page, () => window.Module && Module.korvantaWatch), undefined);
  },
};

(async () => {
  const run = cases[args.case];
  if (!run) throw new Error("no case " + args.case + "; known: " + Object.keys(cases).join(", "));
  // The static site: files, and a stand-in for a board once `on` is set,
  // which keeps what it is sent and serves it back as a board does.
  const state = { on: false, battles: [] };
  const answer = (request, response) => {
    const address = new URL(request.url, "http://x");
    if (state.on && request.method === "POST" && address.pathname === "/api/battles") {
      const chunks = [];
      request.on("data", (c) => chunks.push(c));
      request.on("end", () => {
        state.battles.push({ name: address.searchParams.get("name"), bytes: Buffer.concat(chunks) });
        const id = state.battles.length;
        response.writeHead(202, { "Content-Type": "application/json" });
        response.end(JSON.stringify({ id, state: "queued", replay: "/api/battles/" + id + "/replay" }));
      });
      return true;
    }
    if (address.pathname === "/scores/") {
      response.writeHead(200, { "Content-Type": "text/html" });
      response.end('<!doctype html><a id="watch-first" href="/?watch=%2Fapi%2Fbattles%2F1%2Freplay">watch</a>');
      return true;
    }
    const replay = /^\/api\/battles\/(\d+)\/replay$/.exec(address.pathname);
    if (replay && state.battles[replay[1] - 1]) {
      response.writeHead(200, { "Content-Type": "application/octet-stream" });
      response.end(state.battles[replay[1] - 1].bytes);
      return true;
    }
    return false;
  };
  const server = await h.serve(path.resolve(args.site), {}, answer);
  const browser = await h.launch();
  try {
    await run(browser, server.url, state);
  } finally {
    await browser.close();
    await server.close().catch(() => {});
  }
  console.log("web " + args.case + ": passed");
})().catch((error) => {
  console.error("web " + args.case + ": FAILED: " + (error.stack || error));
  process.exit(1);
});
