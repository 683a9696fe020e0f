// The game's page and the scoreboard it is served by (korvanta-board, the
// page under /play/):
//  - ?watch=URL plays the battle at URL (the game does, see
//    app/web/PageWatch.h); this adds its controls: 1x, 2x, 4x and Leave.
//  - Otherwise, once the player chose a name on the board's page and turned
//    sending on there (its storage, which this page shares), each battle the
//    game keeps from then on is sent to the board. Nothing shows: without a
//    network, or while the board is busy, it tries again later.
"use strict";

(() => {
  const NAME_KEY = "korvanta.board.name";
  const SUBMIT_KEY = "korvanta.board.submit";
  const SINCE_KEY = "korvanta.board.since";
  const SENT_KEY = "korvanta.board.sent";
  const NAME_RULE = /^[A-Za-z0-9 _-]{1,24}$/;
  const KEPT_FOLDER = "/save/replays"; // where the game keeps the player's battles
  const LOOK_EVERY_MS = 5000;
  const MAX_SENT_KEPT = 200;

  const watching = new URLSearchParams(window.location.search).has("watch");

  if (watching) {
    globalThis.korvantaWatchSpeed = 1;
    const bar = document.createElement("div");
    bar.id = "watch-controls";
    bar.setAttribute("role", "toolbar");
    bar.setAttribute("aria-label", "Watching a battle");
    bar.style.cssText =
      "position:fixed;left:50%;top:max(6px,env(safe-area-inset-top));" +
      "transform:translateX(-50%);display:flex;gap:6px;z-index:10;" +
      "font:15px system-ui,sans-serif";
    const buttons = [];
    const button = (label, act) => {
      const b = document.createElement("button");
      b.type = "button";
      b.textContent = label;
      b.style.cssText =
        "padding:8px 14px;border-radius:6px;border:1px solid #f5b942;" +
        "background:rgba(15,26,43,0.85);color:#e8edf5;font:inherit";
      b.addEventListener("click", act);
      bar.appendChild(b);
      buttons.push(b);
      return b;
    };
    const pace = (speed, b) => {
      globalThis.korvantaWatchSpeed = speed;
      for (const other of buttons) other.removeAttribute("aria-pressed");
      b.setAttribute("aria-pressed", "true");
      for (const other of buttons) other.style.background = "rgba(15,26,43,0.85)";
      b.style.background = "#8a6a22";
    };
    for (const speed of [1, 2, 4]) {
      const b = button(speed + "\u00d7", () => pace(speed, b));
      b.dataset.speed = String(speed);
      if (speed === 1) pace(1, b);
    }
    // Back to the page the link was on (the board's), else the board's first page.
    button("Leave", () => {
      let back = "/";
      try {
        const from = new URL(document.referrer);
        if (from.origin === window.location.origin && !from.pathname.startsWith("/play/"))
          back = from.href;
      } catch (e) {
        back = "/"; // no page before this one
      }
      window.location.assign(back);
    });
    document.body.appendChild(bar);
    return;
  }

  let storage = null;
  try {
    storage = window.localStorage;
  } catch (e) {
    return; // no storage: the player cannot have turned sending on
  }

  const sentList = () => {
    try {
      const list = JSON.parse(storage.getItem(SENT_KEY) || "[]");
      return Array.isArray(list) ? list : [];
    } catch (e) {
      return [];
    }
  };
  const remember = (key) => {
    const list = sentList().filter((k) => k !== key);
    list.push(key);
    storage.setItem(SENT_KEY, JSON.stringify(list.slice(-MAX_SENT_KEPT)));
  };

  // The file's own digest where the browser offers one (a secure page),
  // otherwise its name, size and time: a file is sent once either way.
  const keyOf = async (name, bytes, mtime) => {
    if (globalThis.crypto && crypto.subtle) {
      const digest = new Uint8Array(await crypto.subtle.digest("SHA-256", bytes));
      return Array.from(digest, (b) => b.toString(16).padStart(2, "0")).join("");
    }
    return name + ":" + bytes.length + ":" + mtime;
  };

  let busy = false;
  const look = async () => {
    const name = (storage.getItem(NAME_KEY) || "").trim();
    if (busy || storage.getItem(SUBMIT_KEY) !== "1" || !NAME_RULE.test(name)) return;
    const M = window.Module;
    if (!M || !M.FS || !M.calledRun) return; // the game is not running yet
    const since = Number(storage.getItem(SINCE_KEY) || "0");
    let files;
    try {
      files = M.FS.readdir(KEPT_FOLDER).filter((f) => f.endsWith(".kvr"));
    } catch (e) {
      return; // nothing kept yet
    }
    busy = true;
    try {
      const sent = new Set(sentList());
      for (const file of files.sort()) {
        const path = KEPT_FOLDER + "/" + file;
        const mtime = M.FS.stat(path).mtime.getTime();
        if (mtime < since) continue; // kept before sending was turned on
        const bytes = M.FS.readFile(path);
        const key = await keyOf(file, bytes, mtime);
        if (sent.has(key)) continue;
        let response;
        try {
          response = await fetch("/api/battles?name=" + encodeURIComponent(name), {
            method: "POST",
            headers: { "Content-Type": "application/octet-stream" },
            body: bytes,
          });
        } catch (e) {
          return; // offline: the next look tries again
        }
        if (response.status === 202 || response.status === 400 || response.status === 413) {
          // Taken, or never to be taken: either way not sent again.
          remember(key);
          const answer = await response.json().catch(() => ({}));
          console.log("board: " + file + ": " + (answer.state || answer.error || response.status));
        } else {
          return; // busy (429, 503) or no board here: later
        }
      }
    } finally {
      busy = false;
    }
  };
  setInterval(look, LOOK_EVERY_MS);
  window.addEventListener("online", look);
  document.addEventListener("visibilitychange", look);
  // The game tells the page when it kept a battle, where it does so.
  globalThis.korvantaBoardLook = look;
})();
