// What the browser tests and the measuring script share: the site served from
// a folder on a free port of 127.0.0.1, the system's chromium started headless
// with WebGL on a fresh profile, and the game's status read from the page
// without standing for a gesture of the player.
"use strict";

const { spawnSync } = require("child_process");
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");

const TYPES = {
  ".html": "text/html", ".js": "text/javascript", ".css": "text/css", ".json": "application/json",
  ".wasm": "application/wasm", ".png": "image/png", ".webmanifest": "application/manifest+json",
  ".data": "application/octet-stream",
};

// Serves `site` as python's http.server would, and the bytes of `extra`
// under their paths ("/replays/x.kvr": Buffer); resolves to { url, close }.
// `answer(request, response)`, when given, sees each request first and
// returns true for one it answered itself.
function serve(site, extra = {}, answer = () => false) {
  const server = http.createServer((request, response) => {
    if (answer(request, response)) return;
    const name = decodeURIComponent(new URL(request.url, "http://x").pathname);
    if (extra[name]) {
      response.writeHead(200, { "Content-Type": TYPES[path.extname(name)] || "application/octet-stream",
                                "Content-Length": extra[name].length });
      response.end(extra[name]);
      return;
    }
    let file = path.join(site, name.endsWith("/") ? name + "index.html" : name);
    if (!file.startsWith(site) || !fs.existsSync(file) || fs.statSync(file).isDirectory()) {
      response.writeHead(404);
      response.end();
      return;
    }
    response.writeHead(200, { "Content-Type": TYPES[path.extname(file)] || "application/octet-stream",
                              "Content-Length": fs.statSync(file).size });
    fs.createReadStream(file).pipe(response);
  });
  return new Promise((resolve) => {
    server.listen(0, "127.0.0.1", () => resolve({
      url: "http://127.0.0.1:" + server.address().port + "/",
      close: () => new Promise((done) => { server.closeAllConnections(); server.close(done); }),
    }));
  });
}

function chromiumPath() {
  for (const dir of (process.env.PATH || "").split(":")) {
    for (const name of ["chromium", "chromium-browser"]) {
      const file = path.join(dir, name);
      if (fs.existsSync(file)) return file;
    }
  }
  throw new Error("chromium is not on PATH: run tools/install-deps.sh");
}

// Chromium on a fresh profile, never a downloaded browser. `phone` keeps
// the phone's sound rule: no sound until the player's first gesture.
async function launch({ phone = false } = {}) {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "korvanta-chromium-"));
  const args = ["--use-gl=swiftshader", "--enable-unsafe-swiftshader",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--no-first-run"];
  if (!phone) args.push("--autoplay-policy=no-user-gesture-required");
  if (process.getuid && process.getuid() === 0) args.push("--no-sandbox");
  const browser = await puppeteer.launch({ executablePath: chromiumPath(), headless: true,
                                           userDataDir: profile, args });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    fs.rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// A page of 480 x 800 CSS pixels whose console lines are collected.
async function openPage(browser, { width = 480, height = 800, ratio = 1, touch = false } = {}) {
  const page = await browser.newPage();
  page.lines = [];
  page.on("console", (message) => page.lines.push(message.text()));
  page.on("pageerror", (error) => page.lines.push("pageerror: " + error.message));
  await page.setViewport({ width, height, deviceScaleFactor: ratio, hasTouch: touch, isMobile: touch });
  return page;
}

// Runs `fn(...args)` in the page and resolves to its (awaited) value, as
// page.evaluate does but without standing for a gesture of the player:
// puppeteer's own evaluation counts as one, and a page that saw a gesture may
// start its sound. The page's tests read the game this way only.
async function evaluate(page, fn, ...args) {
  if (!page.quiet) page.quiet = await page.createCDPSession();
  const expression = "(" + fn.toString() + ")(..." + JSON.stringify(args) + ")";
  const { result, exceptionDetails } = await page.quiet.send("Runtime.evaluate", {
    expression, returnByValue: true, awaitPromise: true, userGesture: false });
  if (exceptionDetails)
    throw new Error("in the page: " + (exceptionDetails.exception ? exceptionDetails.exception.description
                                                                  : exceptionDetails.text));
  return result.value;
}

// Until `predicate(...args)` holds in the page; its last value otherwise, in the error.
async function waitInPage(page, predicate, what, timeout = 60000, ...args) {
  const deadline = Date.now() + timeout;
  for (;;) {
    let value;
    try {
      value = await evaluate(page, predicate, ...args);
    } catch (error) {
      value = undefined; // between two documents, or before the game's glue
    }
    if (value) return value;
    if (Date.now() > deadline) throw new Error("waited in vain for " + what);
    await new Promise((done) => setTimeout(done, 50));
  }
}

// Until the game's first frame is on the canvas.
async function waitForGame(page) {
  await waitInPage(page, () => window.korvantaFirstFrameMs !== undefined && window.Module &&
                               !!Module.korvantaStatus, "the game's first frame");
}

const status = (page) => evaluate(page, () => Module.korvantaStatus());

// Until `predicate(status)` holds; the last status otherwise, in the error.
async function waitForStatus(page, predicate, what, timeout = 60000) {
  const deadline = Date.now() + timeout;
  let last;
  while (Date.now() < deadline) {
    last = await status(page);
    if (predicate(last)) return last;
    await evaluate(page, () => new Promise((done) => requestAnimationFrame(() => done())));
  }
  throw new Error("waited in vain for " + what + "; the game said " + JSON.stringify(last));
}

// Game time passes: `frames` more logic frames are run.
async function runFrames(page, frames) {
  const start = (await status(page)).frames;
  return waitForStatus(page, (s) => s.frames >= start + frames, frames + " more frames");
}

// The design area is 480 x 800 points, y up; the test pages are 480 x 800 CSS
// pixels, so a design point is at (x, 800 - y) on the page.
const onPage = (x, y) => [x, 800 - y];

async function tap(page, [x, y]) {
  await page.touchscreen.tap(x, y);
}

// Pauses the battle and leaves it for the main menu: the game keeps it.
async function leaveBattle(page) {
  await tap(page, onPage(36, 690)); // Pause
  await waitForStatus(page, (s) => s.paused, "the pause panel");
  await tap(page, onPage(240, 432)); // Back to the main menu
  await waitForStatus(page, (s) => s.screen === "menu", "the main menu");
}

// The native build `native` playing `file` with `--headless --replay`: { status, lines, error }.
function nativeReplay(native, file) {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "korvanta-native-"));
  const run = spawnSync(native, ["--headless", "--replay", file, "--screenshot",
                                 path.join(dir, "last.png")], { encoding: "utf8" });
  fs.rmSync(dir, { recursive: true, force: true });
  return { status: run.status, lines: run.stdout.split("\n"), error: run.stderr.trim() };
}

// `compare(x, y)` run in a page of `browser` on two PNG pictures (Buffers)
// decoded there into ImageData; its answer comes back. `compare` runs in
// the page, so it may use nothing from here.
async function comparedInPage(browser, pngA, pngB, compare) {
  const page = await browser.newPage();
  try {
    return await page.evaluate(async (a, b, source) => {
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
      const compareThem = new Function("return (" + source + ")")();
      return compareThem(await decode(a), await decode(b));
    }, pngA.toString("base64"), pngB.toString("base64"), compare.toString());
  } finally {
    await page.close();
  }
}

module.exports = { serve, launch, openPage, evaluate, waitInPage, waitForGame, status, waitForStatus,
                   runFrames, onPage, tap, leaveBattle, nativeReplay, comparedInPage };
