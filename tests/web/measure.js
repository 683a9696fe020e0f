// Measures the web build (a script to run by hand, not a test):
//   bash tools/web.sh measure [--mission N] [--from F] [--frames K]
// - the compressed size of everything the page downloads (gzip -9 of each file);
// - the time from starting to load the page to its first menu frame, in
//   headless chromium (a first visit, then one served by the service worker);
// - the cost of one frame (logic and drawing, performance.now() around the
//   main loop's pass) in the autoplay battle of mission N, seed 1, over K
//   frames from frame F;
// - the time to verify the recorded battle replays/R (m1-won-pilot.kvr: a won
//   mission 1, two minutes of battle) in the page, reading and playing it.
"use strict";

const fs = require("fs");
const path = require("path");
const zlib = require("zlib");
const h = require("./harness");

const args = { mission: "1", from: "1800", frames: "600", replay: "m1-won-pilot.kvr" };
for (let i = 2; i + 1 < process.argv.length; i += 2) args[process.argv[i].slice(2)] = process.argv[i + 1];
const site = path.resolve(args.site);

function sizes() {
  const list = JSON.parse(fs.readFileSync(path.join(site, "files.json"), "utf8"));
  let raw = 0, packed = 0;
  const rows = [];
  for (const name of Object.keys(list.files).concat(["files.json"])) {
    const data = fs.readFileSync(path.join(site, name));
    const gz = zlib.gzipSync(data, { level: 9 }).length;
    raw += data.length;
    packed += gz;
    rows.push([name, data.length, gz]);
  }
  rows.sort((a, b) => b[2] - a[2]);
  for (const [name, r, g] of rows) console.log("  " + name.padEnd(24) + String(r).padStart(10) + String(g).padStart(10));
  console.log("download: " + (raw / 1048576).toFixed(2) + " MB as files, " +
              (packed / 1048576).toFixed(2) + " MB compressed (gzip -9)");
}

const quantile = (sorted, q) => sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];

(async () => {
  sizes();
  const server = await h.serve(site);
  const browser = await h.launch();
  try {
    const page = await h.openPage(browser);
    for (const visit of ["first visit", "second visit (service worker)"]) {
      await page.goto(server.url);
      await h.waitForGame(page);
      const ms = await page.evaluate(() => window.korvantaFirstFrameMs);
      console.log("first menu frame, " + visit + ": " + ms.toFixed(0) + " ms after the page began to load");
      await page.waitForFunction(() => navigator.serviceWorker.controller !== null, { timeout: 60000 });
    }

    const from = Number(args.from), count = Number(args.frames);
    await page.goto(server.url + "?autoplay=1&seed=1&mission=" + args.mission);
    await h.waitForGame(page);
    await h.waitForStatus(page, (s) => s.frames >= from, "frame " + from, 600000);
    const samples = await page.evaluate((n) => new Promise((done) => {
      const out = [];
      let seen = -1;
      const next = () => {
        const s = Module.korvantaStatus();
        if (s.frames !== seen && s.passSteps === 1) out.push([s.passMs, s.quads]);
        seen = s.frames;
        if (out.length >= n) done(out);
        else requestAnimationFrame(next);
      };
      requestAnimationFrame(next);
    }), count);
    const ms = samples.map((s) => s[0]).sort((a, b) => a - b);
    const quads = samples.map((s) => s[1]);
    const mean = ms.reduce((t, v) => t + v, 0) / ms.length;
    console.log("battle frame (mission " + args.mission + ", seed 1, frames " + from + "+, " +
                ms.length + " one-step passes, " + Math.min(...quads) + "-" + Math.max(...quads) +
                " quads): mean " + mean.toFixed(2) + " ms, median " + quantile(ms, 0.5).toFixed(2) +
                " ms, 95th percentile " + quantile(ms, 0.95).toFixed(2) + " ms");

    const times = [];
    for (let i = 0; i < 5; ++i) {
      await page.goto(server.url + "?replay=" + args.replay);
      await page.waitForFunction(() => window.Module && Module.korvantaReplay, { timeout: 120000 });
      const outcome = await page.evaluate(() => Module.korvantaReplay);
      if (outcome.code !== 0) throw new Error(args.replay + ": " + outcome.verdict);
      times.push(outcome.playMs);
    }
    times.sort((a, b) => a - b);
    console.log("replay " + args.replay + " verified in the page: median " +
                quantile(times, 0.5).toFixed(0) + " ms of 5 (" + times.map((t) => t.toFixed(0)).join(", ") + ")");
  } finally {
    await browser.close();
    await server.close();
  }
})().catch((error) => {
  console.error("measure: " + (error.stack || error));
  process.exit(1);
});
