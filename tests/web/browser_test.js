// The game's web page in the system's chromium, one case per run:
//   node browser_test.js --site DIR --case NAME [--reference-tool FILE] [--native FILE]
//                        [--replays DIR]
// menu      the first screen matches the desktop renderer's picture of it
// battle    a frame of the autoplay battle matches the native build's picture of it
// touch     taps lead from New Game into a battle; the fighter follows a dragged finger
// reload    an option changed on the options page is still set after a reload
// autoplay  speed=max shows and prints the headless report of a finished mission, as the
//           native run does, with a 64-bit seed too; a seed out of range starts nothing
// offline   after the first visit the page starts with the server gone
// replay    the recorded battles in DIR verify in the page with the native build's summary,
//           the verdict shown on the page; a damaged, a missing and a wrongly named replay
//           are refused with one clear line
// record    a battle recorded in the page verifies in the native build
// kept      a battle the player leaves is kept in the browser's storage and verifies natively
// The phone player's cases: a phone's screen (device pixel ratio 3), touch only, and the
// browser's own sound rule (no sound before a gesture):
// sound     one tap starts the sound; the canvas has at most twice the CSS pixels; held
//           sideways the page asks to be turned
// hidden    a battle hidden and shown again comes back paused and goes on from Continue; the
//           first tap in the battle asks for full screen
// leave     Back on the main menu leaves for the page before; Exit and Yes with nowhere to go
//           say goodbye with a way back in, which starts the game again
// storage   a full storage says so once and keeps the game going; once there is room again
//           the next save (on hiding the page) keeps everything; without IndexedDB, or with
//           the storage full from the first visit, the game still reaches the menu
"use strict";

const assert = require("assert");
const { execFileSync, spawnSync } = require("child_process");
const fs = require("fs");
const os = require("os");
const path = require("path");
const h = require("./harness");

const args = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) args[process.argv[i].slice(2)] = process.argv[i + 1];

const { onPage, tap } = h;

// A phone: 390 x 844 CSS pixels at 3 device pixels each, touch only.
const PHONE = { width: 390, height: 844, ratio: 3, touch: true };
const phonePage = (browser) => h.openPage(browser, PHONE);
// A design point on the phone's page: the playfield is scaled to fit and
// centred between bars.
function onPhone(x, y, { width, height } = PHONE) {
  const scale = Math.min(width / 480, height / 800);
  return [(width - 480 * scale) / 2 + x * scale, (height - 800 * scale) / 2 + (800 - y) * scale];
}

// A page screen of loader.js ("report", "left", "turn") as shown: its text, or null when hidden.
const screenShown = (page, id) => h.evaluate(page, (name) => {
  const element = document.getElementById(name);
  return element && getComputedStyle(element).display !== "none" ? element.innerText : null;
}, id);

// Tells the page it is hidden or shown, as switching tabs does.
const setHidden = (page, hidden) => h.evaluate(page, (hide) => {
  Object.defineProperty(document, "hidden", { configurable: true, get: () => hide });
  Object.defineProperty(document, "visibilityState",
                        { configurable: true, get: () => (hide ? "hidden" : "visible") });
  document.dispatchEvent(new Event("visibilitychange"));
}, hidden);

const animationFrames = (page, n) => h.evaluate(page, (count) => new Promise((done) => {
  const next = () => (--count <= 0 ? done() : requestAnimationFrame(next));
  requestAnimationFrame(next);
}), n);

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
const nativeReplay = (file) => h.nativeReplay(args.native, file);

// Opens a speed=max `address` and waits until its headless report is printed.
async function fastBattle(browser, address) {
  const page = await h.openPage(browser);
  const finished = new Promise((done) => page.on("console", (m) => {
    if (m.text().startsWith("lives left:")) done();
  }));
  await page.goto(address);
  await finished;
  page.shownReport = await h.waitInPage(page, () => {
    const element = document.getElementById("report");
    return !element.hidden && element.innerText;
  }, "the report on the page");
  return page;
}

// Opens ?replay=NAME and waits for the outcome the page publishes.
async function replayInPage(browser, site, name) {
  const page = await h.openPage(browser);
  await page.goto(site + "?replay=" + name);
  const outcome = await h.waitInPage(page, () => window.Module && Module.korvantaReplay,
                                     "the replay's outcome", 120000);
  const shown = { title: await h.evaluate(page, () => document.getElementById("report-title").textContent),
                  text: await screenShown(page, "report") };
  await page.close();
  return { outcome, lines: page.lines, shown };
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
function comparePictures(browser, pngA, pngB) {
  return h.comparedInPage(browser, pngA, pngB, (x, y) => {
    const block = 8;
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
  });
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

  async autoplay(browser, site) {
    // The native build's report of `--headless --autoplay ARGS`: { status, lines, error }.
    const native = (...more) => {
      const dir = fs.mkdtempSync(path.join(os.tmpdir(), "korvanta-native-"));
      const run = spawnSync(args.native, ["--headless", "--autoplay", "--screenshot",
                                          path.join(dir, "last.png"), ...more], { encoding: "utf8" });
      fs.rmSync(dir, { recursive: true, force: true });
      return { status: run.status, lines: run.stdout.split("\n"), error: run.stderr.split("\n")[0] };
    };
    const page = await fastBattle(browser, site + "?autoplay=1&mission=1&seed=1&speed=max");
    const report = reportOf(page.lines);
    console.log(report.join("\n"));
    assert.strictEqual(report[2], "mission state: 8 (finished)");
    assert.ok(Number(report[3].split(":")[1]) > 0, "no score: " + report[3]);
    for (const line of report) assert.ok(page.shownReport.includes(line), "the page does not show " + line);
    assert.deepStrictEqual(report, reportOf(native("--mission", "1", "--seed", "1").lines),
                           "the native run reports otherwise");

    // Seeds to 64 bits, in both.
    const big = "18446744073709551615";
    const wide = await fastBattle(browser, site + "?autoplay=1&mission=2&frames=900&speed=max&seed=" + big);
    const nativeWide = native("--mission", "2", "--frames", "900", "--seed", big);
    assert.strictEqual(nativeWide.status, 0, nativeWide.error);
    assert.deepStrictEqual(reportOf(wide.lines), reportOf(nativeWide.lines), "seed " + big);

    // One past them: refused by both with the same line, and nothing is played.
    const beyond = "18446744073709551616";
    const refused = await h.openPage(browser);
    await refused.goto(site + "?autoplay=1&mission=2&frames=900&speed=max&seed=" + beyond);
    const shown = await h.waitInPage(refused, () => !document.getElementById("report").hidden &&
                                                    document.getElementById("report").innerText,
                                     "the refusal on the page");
    const line = "korvanta: bad value for --seed: " + beyond;
    assert.ok(shown.includes(line), shown);
    assert.deepStrictEqual(refused.lines.filter((l) => l.startsWith("korvanta:")), [line]);
    await animationFrames(refused, 10);
    assert.ok(!refused.lines.some((l) => l.startsWith("frames run:")), "a refused seed was played");
    assert.strictEqual(await h.evaluate(refused, () => window.korvantaFirstFrameMs), undefined,
                       "a refused address started the game");
    const nativeRefused = native("--mission", "2", "--seed", beyond);
    assert.strictEqual(nativeRefused.status, 2);
    assert.strictEqual(nativeRefused.error, line);
    assert.ok(!nativeRefused.lines.some((l) => l.startsWith("frames run:")));
  },

  async replay(browser, site) {
    const names = fs.readdirSync(args.replays).filter((n) => n.endsWith(".kvr")).sort();
    assert.ok(names.length > 0, "no recorded battles in " + args.replays);
    for (const name of names) {
      const { outcome, lines, shown } = await replayInPage(browser, site, name);
      const native = nativeReplay(path.join(args.replays, name));
      assert.strictEqual(native.status, 0, name + " does not verify natively: " + native.error);
      assert.strictEqual(outcome.code, 0, name + ": " + outcome.verdict);
      assert.strictEqual(shown.title, outcome.verdict, name + ": the page's verdict");
      for (const line of reportOf(lines)) assert.ok(shown.text.includes(line), name + ": not shown: " + line);
      assert.match(outcome.verdict, /^replay: verified, \d+ state hashes match/);
      assert.deepStrictEqual(summaryOf(lines), summaryOf(native.lines), name + ": the native run reports otherwise");
      console.log(name + ": " + outcome.verdict + " (" + outcome.playMs.toFixed(0) + " ms in the page)");
    }

    const dir = fs.mkdtempSync(path.join(os.tmpdir(), "korvanta-damaged-"));
    for (const [name, bytes, complaint] of damagedReplays()) {
      const { outcome, lines, shown } = await replayInPage(browser, site, name);
      assert.strictEqual(outcome.code, 2, name + ": " + JSON.stringify(outcome));
      assert.strictEqual(shown.title, outcome.verdict, name + ": the page's verdict");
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

    // A name with a folder in it is refused before anything is fetched, and
    // nothing starts.
    const page = await h.openPage(browser);
    const fetched = [];
    page.on("request", (r) => fetched.push(new URL(r.url()).pathname));
    await page.goto(site + "?replay=../replays/m1-won-pilot.kvr");
    const refusal = "korvanta: replay=../replays/m1-won-pilot.kvr: give the plain name of a replay " +
                    "file (letters, digits, '-', '_' and '.'), no folder";
    const shown = await h.waitInPage(page, () => !document.getElementById("report").hidden &&
                                                 document.getElementById("report").innerText,
                                     "the refusal on the page");
    assert.ok(shown.includes(refusal), shown);
    assert.ok(page.lines.includes(refusal), page.lines.join("\n"));
    assert.ok(!fetched.some((p) => p.includes("/replays/")), "fetched " + fetched);
    assert.strictEqual(await h.evaluate(page, () => Module.korvantaReplay), undefined);
    assert.strictEqual(await h.evaluate(page, () => window.korvantaFirstFrameMs), undefined);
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
    assert.match(summaryOf(native.lines).at(-1), /^replay: verified, 60 state hashes match over 3600 steps \(unfinished, score \d+\)$/);
  },

  async kept(browser, site) {
    const page = await h.openPage(browser, { touch: true });
    await page.goto(site + "?mission=2&fighter=1&seed=1");
    await h.waitForGame(page);
    await h.waitForStatus(page, (s) => s.screen === "battle" && s.levelTime > 4, "the battle");
    await h.leaveBattle(page);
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

  async sound(browser, site) {
    const page = await phonePage(browser);
    await page.goto(site);
    await h.waitForGame(page);
    await h.runFrames(page, 30);
    const sound = () => h.evaluate(page, () => Module.korvantaSoundState());
    assert.strictEqual(await sound(), "suspended", "sound before any gesture: the launcher allows it");
    await tap(page, onPhone(240, 560)); // on the title, no button
    await h.waitInPage(page, () => Module.korvantaSoundState() === "running", "the sound after one tap", 5000);
    assert.strictEqual((await h.status(page)).screen, "menu", "the tap pressed something");

    // The backing store: at most two pixels per CSS pixel, however dense the screen.
    const size = () => h.evaluate(page, () => {
      const canvas = document.getElementById("canvas");
      const box = canvas.getBoundingClientRect();
      return { width: canvas.width, height: canvas.height, cssWidth: box.width, cssHeight: box.height,
               ratio: devicePixelRatio };
    });
    const upright = await size();
    console.log("canvas " + JSON.stringify(upright));
    assert.strictEqual(upright.ratio, 3);
    assert.strictEqual(upright.width, Math.round(upright.cssWidth * 2));
    assert.strictEqual(upright.height, Math.round(upright.cssHeight * 2));
    assert.strictEqual(await screenShown(page, "turn"), null, "upright asks to be turned");

    // Sideways the page asks to be turned; upright again it does not.
    await page.setViewport({ ...PHONE, width: PHONE.height, height: PHONE.width, deviceScaleFactor: 3,
                             hasTouch: true, isMobile: true });
    await h.runFrames(page, 5);
    assert.match(await screenShown(page, "turn") || "", /Turn your phone upright/);
    const sideways = await size();
    assert.ok(sideways.width <= 2 * sideways.cssWidth && sideways.height <= 2 * sideways.cssHeight,
              JSON.stringify(sideways));
    await page.setViewport({ width: PHONE.width, height: PHONE.height, deviceScaleFactor: 3,
                             hasTouch: true, isMobile: true });
    await h.runFrames(page, 5);
    assert.strictEqual(await screenShown(page, "turn"), null);
  },

  async hidden(browser, site) {
    const page = await phonePage(browser);
    await page.goto(site + "?mission=1&fighter=1&seed=1");
    await h.waitForGame(page);
    await h.waitForStatus(page, (s) => s.screen === "battle" && s.levelTime > 1, "the battle");
    // The first tap in the battle asks for the whole screen.
    await tap(page, onPhone(240, 200));
    await h.waitInPage(page, () => document.fullscreenElement !== null, "full screen", 5000);

    await setHidden(page, true);
    const away = await h.status(page);
    await animationFrames(page, 30);
    const later = await h.status(page);
    assert.strictEqual(away.animating, false, "a hidden page still draws");
    assert.strictEqual(later.frames, away.frames, "the battle ran on while hidden");
    assert.strictEqual(later.levelTime, away.levelTime, "the battle clock ran on while hidden");
    await setHidden(page, false);
    await animationFrames(page, 30);
    const back = await h.status(page);
    assert.strictEqual(back.animating, true, "the page does not draw again");
    assert.strictEqual(back.paused, true, "the battle goes on without the pause panel");
    assert.strictEqual(back.levelTime, away.levelTime, "the battle clock ran on under the panel");
    await tap(page, onPhone(240, 368)); // Continue
    const going = await h.waitForStatus(page, (s) => !s.paused && s.levelTime > away.levelTime + 0.5,
                                        "the battle going on");
    assert.strictEqual(going.screen, "battle");
  },

  async leave(browser, site) {
    // Back on the main menu (the phone's back key is the browser's back)
    // leaves the game for the page the player came from.
    const page = await phonePage(browser);
    await page.goto(site + "files.json");
    await page.goto(site);
    await h.waitForGame(page);
    await h.runFrames(page, 30);
    await h.evaluate(page, () => history.back());
    const deadline = Date.now() + 30000;
    while (new URL(page.url()).pathname !== "/files.json" && Date.now() < deadline)
      await new Promise((done) => setTimeout(done, 50));
    assert.strictEqual(new URL(page.url()).pathname, "/files.json", "Back did not leave: " + page.url());

    // With nowhere to go back to, Exit and Yes say goodbye, and Play again
    // starts the game anew.
    await page.goto(site);
    await h.waitForGame(page);
    await h.runFrames(page, 30);
    await page.quiet.send("Page.resetNavigationHistory");
    await tapAndRun(page, onPhone(110, 80)); // the carousel turns left, to Exit
    await tapAndRun(page, onPhone(240, 80)); // Exit: "Leave the game?"
    assert.strictEqual(await screenShown(page, "left"), null, "Exit left without asking");
    await tap(page, onPhone(140, 338)); // Yes
    const farewell = await h.waitInPage(page, () => {
      const element = document.getElementById("left");
      return getComputedStyle(element).display !== "none" && element.innerText;
    }, "the farewell", 10000);
    assert.match(farewell, /Thanks for playing/);
    assert.strictEqual(new URL(page.url()).pathname, "/");
    assert.strictEqual(await h.evaluate(page, () => Module.korvantaSoundState()), "closed",
                       "the game that was left still sounds");
    const box = await (await page.$("#play-again")).boundingBox();
    await Promise.all([page.waitForNavigation({ timeout: 30000 }),
                       tap(page, [box.x + box.width / 2, box.y + box.height / 2])]);
    await h.waitForGame(page);
    assert.strictEqual((await h.status(page)).screen, "menu");
  },

  async storage(browser, site) {
    const origin = new URL(site).origin;
    const page = await h.openPage(browser, { touch: true });
    await page.goto(site);
    await h.waitForGame(page);
    await h.runFrames(page, 30);
    const quota = (size) => page.quiet.send("Storage.overrideQuotaForOrigin",
                                            size === undefined ? { origin } : { origin, quotaSize: size });
    const sync = () => h.evaluate(page, () => Module.korvantaSync || { done: 0, failed: 0, busy: false });
    // Until no copy is under way and the count `field` of the copies is past `n`.
    const settled = (what, field, n) => h.waitInPage(page, (name, count) => {
      const s = Module.korvantaSync;
      return s && !s.busy && s[name] > count;
    }, what, 30000, field, n);
    const full = "storage: progress cannot be kept: the browser's storage is full or refused";

    // A full storage: muting the music is not kept, and the game says so once.
    await quota(1);
    await tapAndRun(page, onPage(370, 80));
    await tapAndRun(page, onPage(370, 80));
    await tapAndRun(page, onPage(240, 80)); // Options
    const muted = await tapAndRun(page, onPage(156, 634), 10); // Mute music
    assert.strictEqual(muted.options.musicOff, true);
    const before = await sync();
    await tapAndRun(page, onPage(240, 40), 10); // Back: the options are saved
    await settled("the failed save", "failed", 0);
    await tapAndRun(page, onPage(240, 80), 10); // Options again, and Back: saved again
    await tapAndRun(page, onPage(240, 40), 10);
    await settled("the second failed save", "failed", 1);
    assert.strictEqual(page.lines.filter((l) => l.startsWith(full)).length, 1, page.lines.join("\n"));
    assert.strictEqual(before.failed, 0, "a save failed before the storage was full");
    assert.strictEqual((await h.status(page)).screen, "menu");

    // Room again: hiding the page saves, and the stored copy has the music off.
    await quota();
    const { failed, done } = await sync();
    // The count is read before hiding: the save may be over before the next look.
    await setHidden(page, true);
    await settled("the save on hiding", "done", done);
    assert.strictEqual((await sync()).failed, failed, "the save after the quota was lifted failed");
    assert.ok(page.lines.includes("storage: progress is kept again"), page.lines.join("\n"));
    await page.reload();
    await h.waitForGame(page);
    assert.strictEqual((await h.status(page)).options.musicOff, true, "the option was lost");
    await page.close();

    // No IndexedDB at all: the game plays from memory, with one line.
    const bare = await h.openPage(browser, { touch: true });
    await bare.evaluateOnNewDocument(() => Object.defineProperty(window, "indexedDB",
                                                                 { value: undefined, configurable: true }));
    await bare.goto(site);
    await h.waitForGame(bare);
    await h.runFrames(bare, 30);
    const bareStart = await h.status(bare);
    assert.strictEqual(bareStart.screen, "menu");
    assert.strictEqual(bareStart.options.musicOff, false, "the stored options reached a page without storage");
    assert.deepStrictEqual(bare.lines.filter((l) => l.startsWith("storage:")),
                           ["storage: this browser keeps no saved progress (no IndexedDB); playing on from memory"]);
    await tapAndRun(bare, onPage(370, 80));
    await tapAndRun(bare, onPage(370, 80));
    await tapAndRun(bare, onPage(240, 80));
    assert.strictEqual((await tapAndRun(bare, onPage(156, 634), 10)).options.musicOff, true);
    await tapAndRun(bare, onPage(240, 40), 10);
    assert.strictEqual(bare.lines.filter((l) => l.startsWith("storage:")).length, 1, bare.lines.join("\n"));
    await bare.close();

    // Full from the first visit: no offline copy and no saving, one line
    // each, and the game still plays.
    const fresh = await browser.createBrowserContext();
    const first = await fresh.newPage();
    first.lines = [];
    first.on("console", (message) => first.lines.push(message.text()));
    const session = await first.createCDPSession();
    await session.send("Storage.overrideQuotaForOrigin", { origin, quotaSize: 1 });
    await first.goto(site);
    await h.waitForGame(first);
    await h.waitForStatus(first, (s) => s.frames > 30, "the menu");
    const offline = () => first.lines.filter((l) => l.startsWith("page: offline play is not available"));
    for (let i = 0; i < 100 && offline().length === 0; ++i) await new Promise((done) => setTimeout(done, 100));
    console.log(first.lines.filter((l) => l.startsWith("page:") || l.startsWith("storage:")).join("\n"));
    assert.strictEqual(offline().length, 1, first.lines.join("\n"));
    assert.strictEqual((await h.status(first)).screen, "menu");
    await fresh.close();
  },
};

(async () => {
  const run = cases[args.case];
  if (!run) throw new Error("no case " + args.case + "; known: " + Object.keys(cases).join(", "));
  const extra = {};
  if (args.case === "replay")
    for (const [name, bytes] of damagedReplays()) extra["/replays/" + name] = bytes;
  const server = await h.serve(path.resolve(args.site), extra);
  const browser = await h.launch({ phone: ["sound", "hidden", "leave"].includes(args.case) });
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
