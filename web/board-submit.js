// Sends the battles the player keeps to the scoreboard on this site, once the
// player has chosen a name and turned sending on on the board's page (kept in
// this browser's storage, shared with that page; off by default): those kept
// from the moment sending was turned on. The game offers its kept battles at
// start and after each new one; each is sent once, and the ones the board has
// answered are remembered by their file name.
// Without a network or without a board here (a site of static files) nothing
// is shown: the battles wait for the next start, for the network to come
// back, or for the time a busy board asks for; a board that cannot be
// reached is tried again, less and less often.
"use strict";

(() => {
  const NAME_KEY = "korvanta.board.name";
  const SUBMIT_KEY = "korvanta.board.submit";
  const SINCE_KEY = "korvanta.board.since"; // set by the board's page, Unix ms
  const SENT_KEY = "korvanta.board.sent";
  const NAME_RULE = /^[A-Za-z0-9 _-]{1,24}$/; // the board's own rule
  const FIRST_RETRY_S = 5;
  const MAX_WAIT_S = 600;

  let storage = null;
  try {
    storage = window.localStorage;
  } catch (error) {
    storage = null; // storage refused: no choice was ever made here
  }

  let kept = null; // the game's latest offer: { battles: [{ name, time }], read }
  let sending = false, again = false, retry = 0, backOff = FIRST_RETRY_S;

  const sentNames = () => {
    try {
      const list = JSON.parse(storage.getItem(SENT_KEY) || "[]");
      return Array.isArray(list) ? list.filter((n) => typeof n === "string") : [];
    } catch (error) {
      return []; // a damaged list: the board knows each battle by its content anyway
    }
  };

  // Names of battles no longer kept are dropped, so the list stays as short as the game's.
  const remember = (name) => {
    const names = sentNames().filter((n) => kept.battles.some((b) => b.name === n));
    names.push(name);
    try {
      storage.setItem(SENT_KEY, JSON.stringify(names));
    } catch (error) {
      // storage full: the battle may be sent again, and the board takes it once
    }
  };

  // The board's answer says whether to remember the battle (answered for
  // good: taken, or refused for what it is) or to try again later.
  const settled = (status) => (status >= 200 && status < 300) ||
    (status >= 400 && status < 500 && ![404, 405, 408, 429].includes(status));

  const retryIn = (seconds) => {
    if (retry) return;
    retry = setTimeout(() => {
      retry = 0;
      send();
    }, Math.min(seconds, MAX_WAIT_S) * 1000);
  };

  // A busy board says when to come back.
  const later = (response) => {
    const seconds = Number(response.headers.get("Retry-After"));
    if ((response.status === 429 || response.status === 503) && seconds > 0) retryIn(seconds);
  };

  const sendAll = async () => {
    if (!storage || !kept || storage.getItem(SUBMIT_KEY) !== "1") return;
    const name = (storage.getItem(NAME_KEY) || "").trim();
    if (!NAME_RULE.test(name) || navigator.onLine === false) return;
    const sent = sentNames();
    const since = Number(storage.getItem(SINCE_KEY)) || 0;
    for (const { name: file, time } of kept.battles) {
      if (sent.includes(file) || time < since) continue;
      let bytes;
      try {
        bytes = kept.read(file);
      } catch (error) {
        continue; // dropped for a newer battle meanwhile
      }
      let response;
      try {
        response = await fetch("/api/battles?name=" + encodeURIComponent(name), {
          method: "POST", body: bytes, cache: "no-store",
          headers: { "Content-Type": "application/octet-stream" },
        });
      } catch (error) {
        // Offline: when the network comes back. Online (the network just
        // back, the board down): a while later.
        if (navigator.onLine !== false) {
          retryIn(backOff);
          backOff = Math.min(2 * backOff, MAX_WAIT_S);
        }
        return;
      }
      backOff = FIRST_RETRY_S;
      if (!settled(response.status)) {
        later(response);
        return; // no board here, or a busy one: the rest wait too
      }
      remember(file);
      let answer = {};
      try {
        answer = await response.json();
      } catch (error) {
        // an answer without a body still settles the battle
      }
      console.log("board: " + file + " sent as " + name + ": " + response.status +
                  (answer.id !== undefined ? " (battle " + answer.id + ", " + answer.state + ")" : ""));
    }
  };

  const send = async () => {
    if (sending) {
      again = true;
      return;
    }
    sending = true;
    try {
      do {
        again = false;
        await sendAll();
      } while (again);
    } finally {
      sending = false;
    }
  };

  window.addEventListener("online", send);
  (window.korvantaHooks = window.korvantaHooks || {}).onBattlesKept = (battles, read) => {
    kept = { battles, read };
    send();
  };
})();
