// What the browser tests and the measuring script share: the site served from
// a folder on a free port of 127.0.0.1, the system's chromium started headless
// with WebGL on a fresh profile, and the game's status read from the page.
"use strict";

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
function serve(site, extra = {}) {
  const server = http.createServer((request, response) => {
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

// Chromium on a fresh profile, never a downloaded browser.
async function launch() {
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "korvanta-chromium-"));
  const args = ["--use-gl=swiftshader", "--enable-unsafe-swiftshader",
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--no-first-run", "--autoplay-policy=no-user-gesture-required"];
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

// Until the game's first frame is on the canvas.
async function waitForGame(page) {
  await page.waitForFunction(() => window.korvantaFirstFrameMs !== undefined && window.Module &&
                                   Module.korvantaStatus, { timeout: 60000 });
}

const status = (page) => page.evaluate(() => Module.korvantaStatus());

// Until `predicate(status)` holds; the last status otherwise, in the error.
async function waitForStatus(page, predicate, what, timeout = 60000) {
  const deadline = Date.now() + timeout;
  let last;
  while (Date.now() < deadline) {
    last = await status(page);
    if (predicate(last)) return last;
    await page.evaluate(() => new Promise((done) => requestAnimationFrame(() => done())));
  }
  throw new Error("waited in vain for " + what + "; the game said " + JSON.stringify(last));
}

// Game time passes: `frames` more logic frames are run.
async function runFrames(page, frames) {
  const start = (await status(page)).frames;
  return waitForStatus(page, (s) => s.frames >= start + frames, frames + " more frames");
}

module.exports = { serve, launch, openPage, waitForGame, status, waitForStatus, runFrames };
