// Holds the pictures of two builds of the site against each other, byte for
// byte (a script to run by hand, not a test): a change to the browser's
// drawing that should leave every picture as it was shows here.
//   bash tools/web.sh compare OTHER_SITE [--missions 1,7] [--frames 1500,3300]
//                                        [--ratios 1,2] [--out DIR]
// For each device pixel ratio: the title screen at its 60th frame, then the
// autoplay battle of each mission (seed 1) stopped at each frame, shot from
// both sites in headless chromium. Prints one line a pair and exits with 1
// when any differ; the pairs that differ are kept in DIR as PNG files.
"use strict";

const fs = require("fs");
const os = require("os");
const path = require("path");
const h = require("./harness");

const args = { missions: "1,7", frames: "1500,3300", ratios: "1,2",
               out: path.join(os.tmpdir(), "korvanta-compare") };
for (let i = 2; i + 1 < process.argv.length; i += 2) args[process.argv[i].slice(2)] = process.argv[i + 1];
const list = (text) => text.split(",").filter((s) => s !== "");

// The page shown at `frames` frames of `query`, as a PNG.
async function shot(browser, url, query, frames, ratio) {
  const page = await h.openPage(browser, { ratio });
  await page.goto(url + query + "&frames=" + frames);
  await h.waitForGame(page);
  const last = await h.waitForStatus(page, (s) => s.frames >= frames, "frame " + frames, 600000);
  if (last.frames !== frames) throw new Error(url + query + " ran past frame " + frames);
  const png = await page.screenshot({ type: "png" });
  await page.close();
  return png;
}

// Pixels where the two pictures differ, decoded by the browser.
function differingPixels(browser, a, b) {
  return h.comparedInPage(browser, a, b, (x, y) => {
    const p = x.data, q = y.data;
    if (p.length !== q.length) return -1;
    let differ = 0;
    for (let i = 0; i < p.length; i += 4)
      if (p[i] !== q[i] || p[i + 1] !== q[i + 1] || p[i + 2] !== q[i + 2]) ++differ;
    return differ;
  });
}

(async () => {
  const sites = [path.resolve(args.site), path.resolve(args.other)];
  const servers = [await h.serve(sites[0]), await h.serve(sites[1])];
  const browser = await h.launch();
  let differ = 0, pairs = 0;
  try {
    for (const ratio of list(args.ratios).map(Number)) {
      const views = [["menu", "?seed=1", 60]];
      for (const mission of list(args.missions))
        for (const frames of list(args.frames).map(Number))
          views.push(["mission " + mission, "?autoplay=1&seed=1&mission=" + mission, frames]);
      for (const [what, query, frames] of views) {
        const [a, b] = [await shot(browser, servers[0].url, query, frames, ratio),
                        await shot(browser, servers[1].url, query, frames, ratio)];
        ++pairs;
        const name = what.replace(" ", "") + "-frame" + frames + "-ratio" + ratio;
        if (a.equals(b)) {
          console.log(name + ": the same");
          continue;
        }
        ++differ;
        fs.mkdirSync(args.out, { recursive: true });
        fs.writeFileSync(path.join(args.out, name + "-a.png"), a);
        fs.writeFileSync(path.join(args.out, name + "-b.png"), b);
        const pixels = await differingPixels(browser, a, b);
        console.log(name + ": DIFFERENT, " + (pixels < 0 ? "in size" : pixels + " pixels") +
                    " (kept in " + args.out + ")");
      }
    }
  } finally {
    await browser.close();
    for (const s of servers) await s.close();
  }
  console.log("compare: " + differ + " of " + pairs + " pictures differ between " + sites[0] +
              " and " + sites[1]);
  process.exit(differ ? 1 : 0);
})().catch((error) => {
  console.error("compare: " + (error.stack || error));
  process.exit(2);
});
