// The game's web page in the system's chromium, one case per run:
//   node browser_test.js --site DIR --case NAME [--reference-tool FILE] [--native FILE]
//                        [--replays DIR]
// menu      the first screen matches the desktop renderer's picture of it
// battle    a frame of the autoplay battle matches the native build's picture of it
// touch     taps lead from New Game into a battle; the fighter follows a dragged finger
// reload    an option changed on the options page is still set after a reload
// hidden    a hidden page stops the battle; showing it again goes on
// autoplay  speed=max prints the headless report of a finished mission, as the native run does
// offline   after the first visit the page starts with the server gone
// replay    the recorded battles in DIR verify in the page with the native build's summary;
//           a damaged, a missing and a wrongly named replay are refused with one clear line
// record    a battle recorded in the page verifies in the native build
// kept      a battle the player leaves is kept in the browser's storage and verifies natively
"use strict";

const assert = require("assert");
const { execFileSync, spawnSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const h = require("./harness");

const args = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) args[process.argv[i].slice(2)] = process.argv[i + 1];

// The design area is 480 x 800 points, y up; the test pages are 480 x 800 CSS
// pixels, so a design point is at (x, 800 - y) on the page.
const onPage = (x, y) => [x, 800 - y];

async function tap(page, [x, y]) {
  await page.touchscreen.tap(x, y);
}

// Taps and lets the screen settle for `frames` of game time.
async function tapAndRun(page, point, frames = 40) {
  await tap(page, point);
  return h.runFrames(page, frames);
}

const REPORT_LINES = ["frames run:", "battle time:", "mission state:", "score:",
                      "aircraft destroyed by kind:", "ground units destroyed by pair of kinds:",
                      "lives left:"];
const reportOf = (lines) => REPORT_LINES.map((start) => lines.find((l) => l.startsWith(start)));
// A replay's summary: the headless report and the verdict.
const summaryOf = (lines) => reportOf(lines).concat([lines.find((l) => l.startsWith("replay:"))]);

// The native build's `--headless --replay FILE`: { status, lines, error }.
function nativeReplay(file) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "korvanta-native-"));
  const run = spawnSync(args.native, ["--headless", "--replay", file, "--screenshot",
                                      path.join(dir, "last.png")], { encoding: "utf8" });
  fs.rmSync(dir, { recursive: true, force: true });
  return { status: run.status, lines: run.stdout.split("\n"), error: run.stderr.trim() };
}

// Opens a speed=max `address` and waits until its headless report is printed.
async function fastBattle(browser, address) {
  const page = await h.openPage(browser);
  const finished = new Promise((done) => page.on("console", (m) => {
    if (m.text().startsWith("lives left:")) done();
  }));
  await page.goto(address);
  await finished;
  return page;
}

// Opens ?replay=NAME and waits for the outcome the page publishes.
async function replayInPage(browser, site, name) {
  const page = await h.openPage(browser);
  await page.goto(site + "?replay=" + name);
  await page.waitForFunction(() => window.Module && Module.korvantaReplay, { timeout: 120000 });
  const outcome = await page.evaluate(() => Module.korvantaReplay);
  await page.close();
  return { outcome, lines: page.lines };
}

// Damaged copies of the first recorded battle, served beside the page:
// [name, bytes, the reader's complaint].
function damagedReplays() {
  const good = fs.readFileSync(path.join(args.replays, "m1-won-pilot.kvr"));
  const flipped = Buffer.from(good);
  flipped[Math.floor(flipped.length / 2)] ^= 0x10;
  return [["flipped.kvr", flipped, "the replay is damaged"],
          ["cut.kvr", good.subarray(0, Math.floor(good.length / 2)), "the replay is truncated"]];
}

// The two pictures compared block by block (8 x 8 pixels averaged): the
// mean difference per channel (0-255) and the share of blocks where a channel
// differs by more than 48. Averaging blocks forgives what smooth scaling does
// to edges (the browser filters where the desktop's software renderer picks
// the nearest texel) but not a picture missing, moved or coloured wrongly.
async function comparePictures(browser, pngA, pngB) {
  const page = await browser.newPage();
  const result = await page.evaluate(async (a, b) => {
    const block = 8;
    const decode = async (base64) => {
      const image = new Image();
      image.src = "data:image/png;base64," + base64;
      await image.decode();
      const canvas = document.createElement("canvas");
      canvas.width = image.width;
      canvas.height = image.height;
      const context = canvas.getContext("2d");
      context.drawImage(image, 0, 0);
      return context.getImageData(0, 0, image.width, image.height);
    };
    const [x, y] = [await decode(a), await decode(b)];
    if (x.width !== y.width || x.height !== y.height)
      return { size: [x.width, x.height, y.width, y.height] };
    const columns = Math.floor(x.width / block), rows = Math.floor(x.height / block);
    let sum = 0, far = 0;
    for (let by = 0; by < rows; ++by) {
      for (let bx = 0; bx < columns; ++bx) {
        const d = [0, 0, 0];
        for (let py = by * block; py < (by + 1) * block; ++py) {
          for (let px = bx * block; px < (bx + 1) * block; ++px) {
            const i = (py * x.width + px) * 4;
            for (let c = 0; c < 3; ++c) d[c] += x.data[i + c] - y.data[i + c];
          }
        }
        const worst = Math.max(...d.map((v) => Math.abs(v) / (block * block)));
        sum += d.reduce((t, v) => t + Math.abs(v), 0) / (block * block * 3);
        if (worst > 48) ++far;
      }
    }
    return { mean: sum / (columns * rows), farShare: far / (columns * rows) };
  }, pngA.toString("base64"), pngB.toString("base64"));
  await page.close();
  return result;
}

const cases = {
  async menu(browser, site) {
    const frames = 60;
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), "korvanta-menu-"));
    const reference = path.join(dir, "menu.png");
    execFileSync(args["reference-tool"], [reference, String(frames), "1"],
                 { env: { ...process.env, SDL_VIDEODRIVER: "dummy", SDL_AUDIODRIVER: "dummy" } });
    const page = await h.openPage(browser);
    await page.goto(site + "?frames=" + frames + "&seed=1");
    await h.waitForGame(page);
    const last = await h.waitForStatus(page, (s) => s.frames >= frames, "the last frame");
    assert.strictEqual(last.frames, frames, "the page ran past its last frame");
    assert.strictEqual(last.screen, "menu");
    const shot = await page.screenshot({ type: "png" });
    if (process.env.KORVANTA_SHOTS) fs.writeFileSync(process.env.KORVANTA_SHOTS + "/web-menu.png", shot);
    const difference = await comparePictures(browser, shot, fs.readFileSync(reference));
    fs.rmSync(dir, { recursive: true, force: true });
    console.log("menu picture against the desktop's: " + JSON.stringify(difference));
    assert.ok(difference.mean !== undefined, "the pictures differ in size: " + difference.size);
    assert.ok(difference.mean < 4.5, "mean difference " + difference.mean);
    assert.ok(difference.farShare < 0.01, "share of differing pixels " + difference.farShare);
  },

  async battle(browser, site) {
    // Mid-battle, the map scrolling under the high clouds, fighters and fire.
    const frames = 2400;
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), "korvanta-battle-"));
    const reference = path.join(dir, "battle.png");
    execFileSync(args.native, ["--headless", "--autoplay", "--mission", "1", "--seed", "1",
                               "--frames", String(frames), "--screenshot", reference],
                 { env: { ...process.env, XDG_DATA_HOME: dir, SDL_VIDEODRIVER: "dummy",
                          SDL_AUDIODRIVER: "dummy" }, stdio: "ignore" });
    // The size the native build takes its screenshots at: its window's.
    const page = await h.openPage(browser, { width: 360, height: 600 });
    await page.goto(site + "?autoplay=1&mission=1&seed=1&frames=" + frames);
    await h.waitForGame(page);
    const last = await h.waitForStatus(page, (s) => s.frames >= frames, "the last frame", 120000);
    assert.strictEqual(last.frames, frames, "the page ran past its last frame");
    assert.strictEqual(last.screen, "battle");
    const shot = await page.screenshot({ type: "png" });
    if (process.env.KORVANTA_SHOTS) fs.writeFileSync(process.env.KORVANTA_SHOTS + "/web-battle.png", shot);
    const difference = await comparePictures(browser, shot, fs.readFileSync(reference));
    fs.rmSync(dir, { recursive: true, force: true });
    console.log("battle picture against the native build's: " + JSON.stringify(difference));
    assert.ok(difference.mean !== undefined, "the pictures differ in size: " + difference.size);
    assert.ok(difference.mean < 4.5, "mean difference " + difference.mean);
    assert.ok(difference.farShare < 0.01, "share of differing pixels " + difference.farShare);
  },

  async touch(browser, site) {
    const page = await h.openPage(browser, { touch: true });
    await page.goto(site + "?seed=1");
    await h.waitForGame(page);
    await h.runFrames(page, 30);
    const steps = [
      [onPage(240, 80), "fighters"],  // New Game
      [onPage(240, 640), "missions"], // the first fighter
      [onPage(240, 640), "briefing"], // the first mission
      [onPage(100, 36), "battle"],    // Start
    ];
    for (const [point, screen] of steps) {
      await tap(page, point);
      await h.waitForStatus(page, (s) => s.screen === screen, "the " + screen + " screen");
    }
    // The fighter has flown in and is in the player's hands.
    const before = await h.waitForStatus(page, (s) => s.fighter && s.levelTime > 3, "the fighter");
    const [fx, fy] = before.fighter;
    // The finger lands below the fighter and drags it to the lower left.
    const target = [120, 220];
    await page.touchscreen.touchStart(...onPage(fx, fy - 40));
    for (let i = 1; i <= 10; ++i) {
      const x = fx + (target[0] - fx) * i / 10, y = fy - 40 + (target[1] - fy + 40) * i / 10;
      await page.touchscreen.touchMove(...onPage(x, y));
    }
    const after = await h.runFrames(page, 90);
    await page.touchscreen.touchEnd();
    const [ax, ay] = after.fighter;
    console.log("fighter from " + before.fighter + " to " + after.fighter + ", finger at " + target);
    const distance = (x, y) => Math.hypot(x - target[0], y - target[1]);
    assert.ok(distance(ax, ay) < 30, "the fighter did not reach the finger: " + after.fighter);
    assert.ok(distance(fx, fy) > 100, "the finger was dragged too short a way to tell");
  },

  async reload(browser, site) {
    const page = await h.openPage(browser, { touch: true });
    await page.goto(site);
    await h.waitForGame(page);
    await h.runFrames(page, 30);
    assert.strictEqual((await h.status(page)).options.musicOff, false, "music starts off");
    // Two pages to the right the middle button opens the options.
    await tapAndRun(page, onPage(370, 80));
    await tapAndRun(page, onPage(370, 80));
    await tapAndRun(page, onPage(240, 80));
    const muted = await tapAndRun(page, onPage(156, 634), 10); // Mute music
    assert.strictEqual(muted.options.musicOff, true, "the tap did not mute the music");
    await tapAndRun(page, onPage(240, 40), 10); // Back
    // The store's copy in the browser's storage holds it.
    await page.waitForFunction(() => Module.korvantaSync && Module.korvantaSync.done > 0 &&
                                     !Module.korvantaSync.busy, { timeout: 30000 });
    await page.reload();
    await h.waitForGame(page);
    const saved = JSON.parse(await page.evaluate(
        () => new TextDecoder().decode(Module.FS.readFile("/save/settings.json"))));
    assert.strictEqual(saved.Music, true, "the stored file lost the option");
    assert.strictEqual((await h.status(page)).options.musicOff, true, "the game forgot the option");
  },

  async hidden(browser, site) {
    const page = await h.openPage(browser);
    await page.goto(site + "?mission=1&fighter=1&seed=1");
    await h.waitForGame(page);
    await h.waitForStatus(page, (s) => s.screen === "battle" && s.levelTime > 1, "the battle");
    const setHidden = (hidden) => page.evaluate((hide) => {
      Object.defineProperty(document, "hidden", { configurable: true, get: () => hide });
      Object.defineProperty(document, "visibilityState",
                            { configurable: true, get: () => (hide ? "hidden" : "visible") });
      document.dispatchEvent(new Event("visibilitychange"));
    }, hidden);
    const animationFrames = (n) => page.evaluate((count) => new Promise((done) => {
      const next = () => (--count <= 0 ? done() : requestAnimationFrame(next));
      requestAnimationFrame(next);
    }), n);
    await setHidden(true);
    const away = await h.status(page);
    await animationFrames(30);
    const later = await h.status(page);
    assert.strictEqual(away.animating, false, "a hidden page still draws");
    assert.strictEqual(later.frames, away.frames, "the battle ran on while hidden");
    assert.strictEqual(later.levelTime, away.levelTime, "the battle clock ran on while hidden");
    await setHidden(false);
    const back = await h.runFrames(page, 30);
    assert.strictEqual(back.animating, true, "the page does not draw again");
    assert.ok(back.levelTime > away.levelTime, "the battle does not go on");
  },

  async autoplay(browser, site) {
    const page = await fastBattle(browser, site + "?autoplay=1&mission=1&seed=1&speed=max");
    const report = reportOf(page.lines);
    console.log(report.join("\n"));
    assert.strictEqual(report[2], "mission state: 8 (finished)");
    assert.ok(Number(report[3].split(":")[1]) > 0, "no score: " + report[3]);
    if (args.native) {
      const dir = fs.mkdtempSync(path.join(os.tmpdir(), "korvanta-native-"));
      const native = execFileSync(args.native, ["--headless", "--autoplay", "--mission", "1", "--seed",
                                                "1", "--screenshot", path.join(dir, "last.png")],
                                  { encoding: "utf8", stdio: ["ignore", "pipe", "ignore"] });
      fs.rmSync(dir, { recursive: true, force: true });
      assert.deepStrictEqual(report, reportOf(native.split("\n")), "the native run reports otherwise");
    }
  },

  async replay(browser, site) {
    const names = fs.readdirSync(args.replays).filter((n) => n.endsWith(".kvr")).sort();
    assert.ok(names.length > 0, "no recorded battles in " + args.replays);
    for (const name of names) {
      const { outcome, lines } = await replayInPage(browser, site, name);
      const native = nativeReplay(path.join(args.replays, name));
      assert.strictEqual(native.status, 0, name + " does not verify natively: " + native.error);
      assert.strictEqual(outcome.code, 0, name + ": " + outcome.verdict);
      assert.match(outcome.verdict, /^replay: verified, \d+ state hashes match/);
      assert.deepStrictEqual(summaryOf(lines), summaryOf(native.lines), name + ": the native run reports otherwise");
      console.log(name + ": " + outcome.verdict + " (" + outcome.playMs.toFixed(0) + " ms in the page)");
    }

    const dir = fs.mkdtempSync(path.join(os.tmpdir(), "korvanta-damaged-"));
    for (const [name, bytes, complaint] of damagedReplays()) {
      const { outcome, lines } = await replayInPage(browser, site, name);
      assert.strictEqual(outcome.code, 2, name + ": " + JSON.stringify(outcome));
      assert.strictEqual(outcome.verdict, "korvanta: replays/" + name + ": " + complaint);
      assert.ok(!lines.some((l) => l.startsWith("frames run:")), name + " was played");
      const file = path.join(dir, name);
      fs.writeFileSync(file, bytes);
      const native = nativeReplay(file);
      assert.strictEqual(native.status, 2, name + " natively");
      assert.strictEqual(native.error, "korvanta: " + file + ": " + complaint);
    }
    fs.rmSync(dir, { recursive: true, force: true });

    const missing = await replayInPage(browser, site, "missing.kvr");
    assert.strictEqual(missing.outcome.code, 2);
    assert.match(missing.outcome.verdict, /^korvanta: replays\/missing\.kvr: cannot be fetched \(HTTP 404/);

    // A name with a folder in it is refused before anything is fetched; the
    // page opens on the menu instead.
    const page = await h.openPage(browser);
    const fetched = [];
    page.on("request", (r) => fetched.push(new URL(r.url()).pathname));
    await page.goto(site + "?replay=../replays/m1-won-pilot.kvr");
    await h.waitForGame(page);
    assert.strictEqual((await h.status(page)).screen, "menu");
    assert.ok(page.lines.includes("korvanta: replay=../replays/m1-won-pilot.kvr: give the plain name " +
                                  "of a replay file (letters, digits, '-', '_' and '.'), no folder; ignored"),
              page.lines.join("\n"));
    assert.ok(!fetched.some((p) => p.includes("/replays/")), "fetched " + fetched);
    assert.strictEqual(await page.evaluate(() => Module.korvantaReplay), undefined);
  },

  async record(browser, site) {
    const page = await fastBattle(browser,
                                  site + "?autoplay=1&mission=4&seed=3&frames=3600&speed=max&record=page.kvr");
    const bytes = Buffer.from(await page.evaluate(() => Array.from(Module.FS.readFile("/replays/page.kvr"))));
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), "korvanta-recorded-"));
    const file = path.join(dir, "page.kvr");
    fs.writeFileSync(file, bytes);
    const native = nativeReplay(file);
    fs.rmSync(dir, { recursive: true, force: true });
    console.log("recorded in the page: " + bytes.length + " bytes; natively: " + summaryOf(native.lines).at(-1));
    assert.strictEqual(native.status, 0, native.error + native.lines.join("\n"));
    assert.deepStrictEqual(reportOf(native.lines), reportOf(page.lines), "the native playback reports otherwise");
    assert.match(summaryOf(native.lines).at(-1), /^replay: verified, 60 state hashes match over 3600 steps$/);
  },

  async kept(browser, site) {
    const page = await h.openPage(browser, { touch: true });
    await page.goto(site + "?mission=2&fighter=1&seed=1");
    await h.waitForGame(page);
    await h.waitForStatus(page, (s) => s.screen === "battle" && s.levelTime > 4, "the battle");
    await tap(page, onPage(36, 690)); // Pause
    await h.waitForStatus(page, (s) => s.paused, "the pause panel");
    await tap(page, onPage(240, 432)); // Back to the main menu
    await h.waitForStatus(page, (s) => s.screen === "menu", "the main menu");
    await page.waitForFunction(() => Module.korvantaSync && Module.korvantaSync.done > 0 &&
                                     !Module.korvantaSync.busy, { timeout: 30000 });
    await page.reload();
    await h.waitForGame(page);
    const files = await page.evaluate(() => Module.FS.readdir("/save/replays").filter((n) => n.endsWith(".kvr")));
    assert.strictEqual(files.length, 1, "kept: " + files);
    assert.match(files[0], /^\d{8}-\d{6}-00-m2\.kvr$/);
    const bytes = Buffer.from(await page.evaluate((name) => Array.from(Module.FS.readFile("/save/replays/" + name)),
                                                  files[0]));
    const dir = fs.mkdtempSync(path.join(os.tmpdir(), "korvanta-kept-"));
    fs.writeFileSync(path.join(dir, files[0]), bytes);
    const native = nativeReplay(path.join(dir, files[0]));
    fs.rmSync(dir, { recursive: true, force: true });
    console.log(files[0] + ", " + bytes.length + " bytes: " + summaryOf(native.lines).at(-1));
    assert.strictEqual(native.status, 0, native.error + native.lines.join("\n"));
    assert.match(summaryOf(native.lines).at(-1), /^replay: verified, \d+ state hashes match/);
  },

  async offline(browser, site, server) {
    const page = await h.openPage(browser);
    await page.goto(site);
    await h.waitForGame(page);
    await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 60000 });
    await server.close();
    await page.setOfflineMode(true);
    await page.reload();
    await h.waitForGame(page);
    assert.strictEqual((await h.status(page)).screen, "menu");
  },
};

(async () => {
  const run = cases[args.case];
  if (!run) throw new Error("no case " + args.case + "; known: " + Object.keys(cases).join(", "));
  const extra = {};
  if (args.case === "replay")
    for (const [name, bytes] of damagedReplays()) extra["/replays/" + name] = bytes;
  const server = await h.serve(path.resolve(args.site), extra);
  const browser = await h.launch();
  try {
    await run(browser, server.url, server);
  } finally {
    await browser.close();
    await server.close().catch(() => {});
  }
  console.log("web " + args.case + ": passed");
})().catch((error) => {
  console.error("web " + args.case + ": FAILED: " + (error.stack || error));
  process.exit(1);
});
