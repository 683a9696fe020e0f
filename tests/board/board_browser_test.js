// The scoreboard and the game's page together, in the system's chromium, as a
// player meets them:
//   node board_browser_test.js --board FILE --site DIR
// The player chooses a name on the board's page and turns sending on, plays a
// battle in /play/ and leaves it; the board verifies it and lists it; its
// "watch" link plays it on the page, at 1x and then 4x, and Leave goes back.
"use strict";

const assert = require("assert");
const { spawn } = require("child_process");
const fs = require("fs");
const http = require("http");
const os = require("os");
const path = require("path");
const h = require("../web/harness");

const args = {};
for (let i = 2; i + 1 < process.argv.length; i += 2) args[process.argv[i].slice(2)] = process.argv[i + 1];

// The design area is 480 x 800 points, y up; the page is 480 x 800 CSS pixels.
const onPage = (x, y) => [x, 800 - y];

// korvanta-board on a free port with a database of its own; resolves to { url, stop }.
function startBoard(folder) {
  const board = spawn(path.resolve(args.board),
                      ["--listen", "127.0.0.1:0", "--db", "sqlite:" + path.join(folder, "board.sqlite"),
                       "--site", path.resolve(args.site), "--workers", "2"],
                      { stdio: ["ignore", "pipe", fs.openSync(path.join(folder, "board.log"), "a")] });
  return new Promise((resolve, reject) => {
    let said = "";
    board.stdout.on("data", (chunk) => {
      said += chunk;
      const m = /listening on (http:\/\/127\.0\.0\.1:\d+)\//.exec(said);
      if (m) resolve({ url: m[1], stop: () => new Promise((done) => { board.on("exit", done); board.kill("SIGTERM"); }) });
    });
    board.on("exit", (code) => reject(new Error("the board ended (" + code + "): " +
                                                fs.readFileSync(path.join(folder, "board.log"), "utf8"))));
  });
}

function getJson(url) {
  return new Promise((resolve, reject) => {
    http.get(url, (response) => {
      let body = "";
      response.on("data", (c) => (body += c));
      response.on("end", () => resolve(JSON.parse(body)));
    }).on("error", reject);
  });
}

async function until(what, fn, timeout = 90000) {
  const deadline = Date.now() + timeout;
  for (;;) {
    const value = await fn();
    if (value) return value;
    if (Date.now() > deadline) throw new Error("waited in vain for " + what);
    await new Promise((done) => setTimeout(done, 250));
  }
}

async function main() {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), "korvanta-board-browser-"));
  const board = await startBoard(folder);
  const browser = await h.launch();
  try {
    const page = await h.openPage(browser, { touch: true });

    // On the board's page: a name, and sending turned on.
    await page.goto(board.url + "/?mission=2");
    await page.waitForSelector("#submitting:not([hidden])");
    await page.tap("#board-name");
    await page.type("#board-name", "Browser Ace");
    await page.tap("#board-submit");
    assert.strictEqual(await page.$eval("#board-submit", (box) => box.checked), true);

    // A battle played and left from its pause panel is kept, and so sent.
    await page.goto(board.url + "/play/?mission=2&fighter=1&seed=1");
    await h.waitForGame(page);
    await h.waitForStatus(page, (s) => s.screen === "battle" && s.levelTime > 10, "the battle");
    await page.touchscreen.tap(...onPage(36, 690)); // Pause
    await h.waitForStatus(page, (s) => s.paused, "the pause panel");
    await page.touchscreen.tap(...onPage(240, 432)); // Back to the main menu
    await h.waitForStatus(page, (s) => s.screen === "menu", "the main menu");

    const listed = await until("the battle on the board", async () => {
      const list = await getJson(board.url + "/api/scores?mission=2");
      return list.battles.find((b) => b.name === "Browser Ace");
    });
    const record = await getJson(board.url + "/api/battles/" + listed.id);
    assert.strictEqual(record.state, "verified", JSON.stringify(record));
    assert.strictEqual(record.pilot, false);
    console.log("listed: " + JSON.stringify(listed));

    // Its watch link plays it, faster on request, and Leave goes back to the board.
    await page.goto(board.url + "/?mission=2");
    const watch = await page.$eval("td.name", (cell) => cell.parentElement.querySelector("a").href);
    assert.ok(watch.includes("/play/?watch="), watch);
    await Promise.all([page.waitForNavigation(), page.tap("td.name ~ td a")]);
    await h.waitForGame(page);
    const first = await h.waitForStatus(page, (s) => s.screen === "battle" && s.frames > 30, "the watched battle");
    const countOver = async (ms) => {
      const start = (await h.status(page)).frames;
      await new Promise((done) => setTimeout(done, ms));
      return (await h.status(page)).frames - start;
    };
    const normal = await countOver(1000);
    await page.tap('#watch-controls button[data-speed="4"]');
    const faster = await countOver(1000);
    console.log("watched: " + normal + " frames in a second at 1x, " + faster + " at 4x");
    assert.ok(normal >= 30 && normal <= 75, "normal pace: " + normal);
    assert.ok(faster > 2.5 * normal, "4x: " + faster + " against " + normal);
    assert.ok(first.fighter, JSON.stringify(first));
    await Promise.all([page.waitForNavigation(), page.tap("#watch-controls button:last-child")]);
    assert.strictEqual(new URL(page.url()).pathname, "/");
  } finally {
    await browser.close();
    await board.stop();
    fs.rmSync(folder, { recursive: true, force: true });
  }
}

main().catch((error) => {
  console.error(error);
  process.exit(1);
});
