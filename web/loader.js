// Loads the game: the program (korvanta.wasm) and the asset pack
// (korvanta.data) arrive with a progress bar counting their bytes, then the
// program's glue (korvanta.js) starts them. files.json, written by the build,
// gives each file's size. The page's own screens live here too: a report in
// place of the game (a verified replay, a battle run without drawing, options
// the page refused), the farewell when the player quits, and the request for
// full screen at the first tap in a battle.
"use strict";

(() => {
  const fill = document.getElementById("loading-fill");
  const text = document.getElementById("loading-text");
  const overlay = document.getElementById("loading");
  const canvas = document.getElementById("canvas");

  // The game surface is no place for the browser's own menus and gestures;
  // a report can be scrolled and copied.
  const inReport = (e) => e.target instanceof Element && e.target.closest("#report");
  for (const type of ["contextmenu", "selectstart", "dragstart", "gesturestart"])
    document.addEventListener(type, (e) => inReport(e) || e.preventDefault());
  document.addEventListener("touchmove", (e) => inReport(e) || e.preventDefault(), { passive: false });
  document.addEventListener("dblclick", (e) => e.preventDefault());

  // Offline play: a refused install (storage full, say) is one line, and the
  // game plays on from the network.
  if ("serviceWorker" in navigator) {
    const unavailable = (why) => console.log("page: offline play is not available (" + why + ")");
    navigator.serviceWorker.register("sw.js").then((registration) => {
      const worker = registration.installing;
      if (!worker) return;
      worker.addEventListener("statechange", () => {
        if (worker.state === "redundant" && !registration.active)
          unavailable("the browser did not keep the game's files");
      });
    }, (error) => unavailable(String(error)));
  }

  const show = (loaded, total) => {
    const share = total > 0 ? Math.min(1, loaded / total) : 0;
    fill.style.width = (share * 100).toFixed(1) + "%";
    text.textContent = "Loading… " + (loaded / 1048576).toFixed(1) + " of " +
                       (total / 1048576).toFixed(1) + " MB";
  };

  const fail = (what) => {
    text.textContent = "The game cannot be loaded: " + what;
    console.log("page: the game cannot be loaded: " + what);
  };

  // What the console shows, on the page: `title` over the lines of `body`.
  const report = (title, body) => {
    overlay.classList.add("gone");
    document.getElementById("report-title").textContent = title;
    document.getElementById("report-text").textContent = body;
    document.getElementById("report").hidden = false;
  };

  // The player quit. A page cannot close itself: it goes back past its own
  // history entries (the game keeps some to catch the back navigation) to
  // wherever the player came from; with nowhere to go, the farewell stays,
  // with a way back in.
  const leave = () => {
    document.getElementById("left").hidden = false;
    const state = history.state;
    const own = state && state.korvanta === "back" ? state.depth : 0;
    history.go(-(own + 1));
  };
  document.getElementById("play-again").addEventListener("click", () => location.reload());

  // A battle wants the whole screen, held upright. Browsers grant both only
  // during a gesture and some not at all: asked once, at the first tap in a
  // battle, and a refusal changes nothing.
  let askedForScreen = false;
  const askForScreen = () => {
    if (askedForScreen || !window.Module || !Module.korvantaStatus ||
        Module.korvantaStatus().screen !== "battle")
      return;
    askedForScreen = true;
    const root = document.documentElement;
    if (!root.requestFullscreen || document.fullscreenElement) return;
    root.requestFullscreen({ navigationUI: "hide" })
      .then(() => screen.orientation && screen.orientation.lock && screen.orientation.lock("portrait"))
      .catch(() => {});
  };
  canvas.addEventListener("touchend", askForScreen);

  // Reads a response's body chunk by chunk, counting the bytes.
  const download = async (name, counted) => {
    const response = await fetch(name);
    if (!response.ok) throw new Error(name + ": " + response.status);
    const reader = response.body.getReader();
    const chunks = [];
    let size = 0;
    for (;;) {
      const { done, value } = await reader.read();
      if (done) break;
      chunks.push(value);
      size += value.length;
      counted(value.length);
    }
    const bytes = new Uint8Array(size);
    let at = 0;
    for (const chunk of chunks) {
      bytes.set(chunk, at);
      at += chunk.length;
    }
    return bytes.buffer;
  };

  const start = async () => {
    const list = await (await fetch("files.json", { cache: "no-cache" })).json();
    const total = list.files["korvanta.wasm"] + list.files["korvanta.data"];
    let loaded = 0;
    const counted = (n) => show((loaded += n), total);
    show(0, total);
    const [wasm, data] = await Promise.all([
      download("korvanta.wasm", counted),
      download("korvanta.data", counted),
    ]);
    window.Module = {
      canvas,
      wasmBinary: wasm,
      getPreloadedPackage: (name) => (name === "korvanta.data" ? data : null),
      print: (line) => console.log(line),
      printErr: (line) => console.log(line),
      // Called by the game when its first frame is on the canvas.
      onFirstFrame: () => {
        overlay.classList.add("gone");
        window.korvantaFirstFrameMs = performance.now();
      },
      // Called by the game: what it is doing instead of showing itself.
      onBusy: (what) => { text.textContent = what; },
      onReport: report,
      onGameEnded: leave,
      onAbort: (what) => fail(String(what)),
      // The game's calls to the page's other scripts: its kept battles
      // (board-submit.js) and a battle being watched (watch.js).
      ...window.korvantaHooks,
    };
    const glue = document.createElement("script");
    glue.src = "korvanta.js";
    glue.onerror = () => fail("korvanta.js");
    document.body.appendChild(glue);
  };

  start().catch((error) => fail(error.message || String(error)));
})();
