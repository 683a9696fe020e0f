// Loads the game: the program (korvanta.wasm) and the asset pack
// (korvanta.data) arrive with a progress bar counting their bytes, then the
// program's glue (korvanta.js) starts them. files.json, written by the build,
// gives each file's size.
"use strict";

(() => {
  const fill = document.getElementById("loading-fill");
  const text = document.getElementById("loading-text");
  const overlay = document.getElementById("loading");
  const canvas = document.getElementById("canvas");

  // The game surface is no place for the browser's own menus and gestures.
  for (const type of ["contextmenu", "selectstart", "dragstart", "gesturestart"])
    document.addEventListener(type, (e) => e.preventDefault());
  document.addEventListener("touchmove", (e) => e.preventDefault(), { passive: false });
  document.addEventListener("dblclick", (e) => e.preventDefault());

  if ("serviceWorker" in navigator) {
    navigator.serviceWorker.register("sw.js").catch((error) => {
      console.log("page: offline play is not available (" + error + ")");
    });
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
      onAbort: (what) => fail(String(what)),
    };
    const glue = document.createElement("script");
    glue.src = "korvanta.js";
    glue.onerror = () => fail("korvanta.js");
    document.body.appendChild(glue);
  };

  start().catch((error) => fail(error.message || String(error)));
})();
