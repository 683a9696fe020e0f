// Measures the web build (a script to run by hand, not a test):
//   bash tools/web.sh measure [--cpus 0,1] [--mission N] [--from F] [--frames K]
//                             [--seconds S] [--rounds R]
// - the compressed size of everything the page downloads (gzip -9 of each file);
// - the time from starting to load the page to its first menu frame, in
//   headless chromium (a first visit, then one served by the service worker);
// - the cost of one frame of the game's own pass (logic and drawing calls,
//   performance.now() around the main loop's pass) in the autoplay battle of
//   mission N, seed 1, over K frames from frame F;
// - what a shown frame of that battle costs the whole browser at normal
//   speed: the CPU time of every chromium process (the drawing itself runs
//   later, in the GPU process, here software GL, so a phone GPU's fill shows
//   as CPU) over S seconds, divided by the frames the page was shown, at
//   device pixel ratios 1 and 2; beside it the same for a floor page on the
//   same canvas (a clear and one full-screen textured quad a frame), measured
//   in the same run, R rounds of each taken in turn; and the percentiles of
//   the intervals between shown frames;
// - the time to verify the recorded battle replays/R (m1-won-pilot.kvr: a won
//   mission 1, two minutes of battle) in the page, reading and playing it.
// With --cpus, tools/web.sh runs the driver and the browser on those cores.
"use strict";

const fs = require("fs");
const path = require("path");
const zlib = require("zlib");
const h = require("./harness");

const args = { mission: "1", from: "1800", frames: "600", replay: "m1-won-pilot.kvr",
               seconds: "10", rounds: "3" };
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
const median = (values) => quantile([...values].sort((a, b) => a - b), 0.5);

// The floor of drawing a frame on the game's canvas: the same page layout and
// WebGL context, each frame a clear and one full-screen quad of an opaque
// 512 x 1024 picture, sampled smoothly as the game samples its map. With
// ?quads=2 a second full-screen quad is blended over it at the high clouds'
// opacity: what a picture of two screens' worth of pixels costs at least.
const FLOOR_PAGE = `<!doctype html>
<html><head><meta charset="utf-8"><link rel="stylesheet" href="page.css"></head>
<body><canvas id="canvas"></canvas><script>
"use strict";
const canvas = document.getElementById("canvas");
const gl = canvas.getContext("webgl", { alpha: false, depth: false, stencil: false,
                                        antialias: false });
const shader = (type, source) => {
  const s = gl.createShader(type);
  gl.shaderSource(s, source);
  gl.compileShader(s);
  return s;
};
const program = gl.createProgram();
gl.attachShader(program, shader(gl.VERTEX_SHADER,
  "attribute vec2 p; varying vec2 uv; void main() { uv = p * 0.5 + 0.5; gl_Position = vec4(p, 0, 1); }"));
gl.attachShader(program, shader(gl.FRAGMENT_SHADER,
  "precision mediump float; uniform sampler2D t; varying vec2 uv;" +
  " void main() { gl_FragColor = texture2D(t, uv); }"));
gl.linkProgram(program);
gl.useProgram(program);
gl.bindBuffer(gl.ARRAY_BUFFER, gl.createBuffer());
gl.bufferData(gl.ARRAY_BUFFER, new Float32Array([-1, -1, 1, -1, 1, 1, -1, -1, 1, 1, -1, 1]),
              gl.STATIC_DRAW);
gl.enableVertexAttribArray(0);
gl.vertexAttribPointer(0, 2, gl.FLOAT, false, 0, 0);
const pixels = new Uint8Array(512 * 1024 * 4);
for (let i = 0; i < pixels.length; ++i) pixels[i] = (i % 4 === 3) ? 255 : (i * 2654435761 >>> 24);
gl.bindTexture(gl.TEXTURE_2D, gl.createTexture());
gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MIN_FILTER, gl.LINEAR);
gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_MAG_FILTER, gl.LINEAR);
gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_S, gl.CLAMP_TO_EDGE);
gl.texParameteri(gl.TEXTURE_2D, gl.TEXTURE_WRAP_T, gl.CLAMP_TO_EDGE);
gl.texImage2D(gl.TEXTURE_2D, 0, gl.RGBA, 512, 1024, 0, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
const quads = Number(new URLSearchParams(location.search).get("quads") || 1);
gl.blendFunc(gl.CONSTANT_ALPHA, gl.ONE_MINUS_CONSTANT_ALPHA);
gl.blendColor(0, 0, 0, 170 / 255);
const frame = () => {
  const width = Math.round(canvas.clientWidth * devicePixelRatio);
  const height = Math.round(canvas.clientHeight * devicePixelRatio);
  if (canvas.width !== width || canvas.height !== height) {
    canvas.width = width;
    canvas.height = height;
  }
  gl.viewport(0, 0, width, height);
  gl.clearColor(0, 0, 0, 1);
  gl.clear(gl.COLOR_BUFFER_BIT);
  gl.disable(gl.BLEND);
  gl.drawArrays(gl.TRIANGLES, 0, 6);
  gl.enable(gl.BLEND);
  for (let i = 1; i < quads; ++i) gl.drawArrays(gl.TRIANGLES, 0, 6);
  requestAnimationFrame(frame);
};
requestAnimationFrame(frame);
window.floorReady = true;
</script></body></html>`;

// CPU seconds (user and system) of the process `pid` and each below it, by pid.
function treeCpuSeconds(pid) {
  const ticks = 100; // USER_HZ on Linux
  const parents = new Map(), cpu = new Map();
  for (const name of fs.readdirSync("/proc")) {
    if (!/^[0-9]+$/.test(name)) continue;
    let stat;
    try {
      stat = fs.readFileSync("/proc/" + name + "/stat", "utf8");
    } catch (error) {
      continue; // gone meanwhile
    }
    // The command name in brackets may hold spaces: fields count from its end.
    const fields = stat.slice(stat.lastIndexOf(")") + 2).split(" ");
    parents.set(Number(name), Number(fields[1]));
    cpu.set(Number(name), (Number(fields[11]) + Number(fields[12])) / ticks);
  }
  const tree = new Map();
  for (const [p, seconds] of cpu) {
    for (let up = p; up > 1; up = parents.get(up)) {
      if (up === pid) {
        tree.set(p, seconds);
        break;
      }
    }
  }
  return tree;
}

// The CPU seconds spent between two readings of the tree, process by process:
// a process that ends meanwhile (the last page's, closing) takes its whole
// past with it, which a difference of the totals would subtract from the
// page measured. One that started meanwhile counts whole.
function cpuBetween(before, after) {
  let total = 0;
  for (const [p, seconds] of after) {
    const earlier = before.get(p);
    total += earlier !== undefined && earlier <= seconds ? seconds - earlier : seconds;
  }
  return total;
}

// Over `seconds` of the page as it runs: the browser's CPU per shown frame
// (ms), the frames shown a second, and the intervals between them (ms).
async function shownFrameCost(browser, page, seconds) {
  const pid = browser.process().pid;
  await page.evaluate(() => {
    window.measuredStamps = [];
    const note = (t) => {
      window.measuredStamps.push(t);
      if (window.measuredStamps !== null) requestAnimationFrame(note);
    };
    requestAnimationFrame(note);
  });
  const cpu0 = treeCpuSeconds(pid);
  const t0 = Date.now();
  await new Promise((done) => setTimeout(done, seconds * 1000));
  const cpu1 = treeCpuSeconds(pid);
  const elapsed = (Date.now() - t0) / 1000;
  const stamps = await page.evaluate(() => {
    const taken = window.measuredStamps;
    window.measuredStamps = null;
    return taken;
  });
  const intervals = stamps.slice(1).map((t, i) => t - stamps[i]).sort((a, b) => a - b);
  return { ms: cpuBetween(cpu0, cpu1) * 1000 / stamps.length, fps: stamps.length / elapsed,
           intervals };
}

// The floor page with `quads` full-screen quads: CPU per shown frame (ms).
async function floorCost(browser, server, ratio, quads, seconds) {
  const page = await h.openPage(browser, { ratio });
  await page.goto(server.url + "floor.html?quads=" + quads);
  await page.waitForFunction(() => window.floorReady === true);
  await new Promise((done) => setTimeout(done, 1000));
  const cost = (await shownFrameCost(browser, page, seconds)).ms;
  await page.close();
  return cost;
}

// The battle (`game`) and the floor pages, in turns, at device pixel ratio `ratio`.
async function browserCostAt(browser, server, ratio) {
  const rounds = Number(args.rounds), seconds = Number(args.seconds);
  const game = [], floor = [], twoScreens = [];
  let intervals = [];
  let quads = 0;
  for (let round = 0; round < rounds; ++round) {
    floor.push(await floorCost(browser, server, ratio, 1, seconds));
    twoScreens.push(await floorCost(browser, server, ratio, 2, seconds));

    const page = await h.openPage(browser, { ratio });
    await page.goto(server.url + "?autoplay=1&seed=1&mission=" + args.mission);
    await h.waitForGame(page);
    await h.waitForStatus(page, (s) => s.frames >= Number(args.from), "frame " + args.from, 600000);
    const cost = await shownFrameCost(browser, page, seconds);
    const status = await h.status(page);
    if (status.screen !== "battle")
      throw new Error("the battle ended while it was measured: " + JSON.stringify(status));
    quads = status.quads;
    game.push(cost.ms);
    intervals = intervals.concat(cost.intervals);
    await page.close();
  }
  intervals.sort((a, b) => a - b);
  const canvas = [Math.round(480 * ratio), Math.round(800 * ratio)];
  const g = median(game), f = median(floor);
  console.log("browser CPU per shown frame at device pixel ratio " + ratio + " (canvas " +
              canvas[0] + " x " + canvas[1] + ", " + rounds + " rounds of " + seconds +
              " s, medians): battle " + g.toFixed(1) + " ms (" +
              game.map((v) => v.toFixed(1)).join(", ") + ", " + quads + " quads), floor page " +
              f.toFixed(1) + " ms (" + floor.map((v) => v.toFixed(1)).join(", ") + "): " +
              (g / f).toFixed(2) + " x the floor");
  const t = median(twoScreens);
  console.log("  floor page with a second full-screen quad blended over the first: " + t.toFixed(1) +
              " ms (" + twoScreens.map((v) => v.toFixed(1)).join(", ") + "), " +
              (t / f).toFixed(2) + " x the floor; the battle is " + (g / t).toFixed(2) + " x it");
  console.log("  battle frame intervals at ratio " + ratio + ": p50 " +
              quantile(intervals, 0.5).toFixed(1) + " ms, p95 " +
              quantile(intervals, 0.95).toFixed(1) + " ms, p99 " +
              quantile(intervals, 0.99).toFixed(1) + " ms, max " +
              intervals[intervals.length - 1].toFixed(1) + " ms, " +
              intervals.filter((i) => i > 25).length + " of " + intervals.length + " over 25 ms");
}

(async () => {
  sizes();
  const server = await h.serve(site, { "/floor.html": Buffer.from(FLOOR_PAGE) });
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

    await page.close();
    for (const ratio of [1, 2])
      await browserCostAt(browser, server, ratio);

    const replayPage = await h.openPage(browser);
    const times = [];
    for (let i = 0; i < 5; ++i) {
      await replayPage.goto(server.url + "?replay=" + args.replay);
      await replayPage.waitForFunction(() => window.Module && Module.korvantaReplay,
                                       { timeout: 120000 });
      const outcome = await replayPage.evaluate(() => Module.korvantaReplay);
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
