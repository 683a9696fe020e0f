// The controls of a watched battle (?watch=URL): the speed (1x, 2x, 4x, also
// the keys 1, 2 and 4) and the way out (Leave, Escape or the browser's
// back), which returns to the page the player came from on this site (the
// board) or else to the site's front page. At the end of the playback the
// verdict replaces the speeds, with a way to watch it again.
"use strict";

(() => {
  const bar = document.getElementById("watch");
  const what = document.getElementById("watch-what");
  const speeds = Array.from(bar.querySelectorAll("button[data-speed]"));
  const again = document.getElementById("watch-again");

  const setSpeed = (times) => {
    if (!window.Module || !Module.korvantaWatchSpeed || Module.korvantaWatch().over) return;
    Module.korvantaWatchSpeed(times);
    for (const button of speeds)
      button.setAttribute("aria-pressed", String(Number(button.dataset.speed) === times));
  };

  // Back past the game's own history entries (see loader.js), to the board.
  const leave = () => {
    const state = history.state;
    const own = state && state.korvanta === "back" ? state.depth : 0;
    let from = null;
    try {
      from = new URL(document.referrer);
    } catch (error) {
      from = null; // opened on its own
    }
    if (from && from.origin === location.origin && history.length > own + 1)
      history.go(-(own + 1));
    else
      location.assign(new URL("../", location.href));
  };

  const keys = (event) => {
    if (event.key === "Escape") leave();
    else if (["1", "2", "4"].includes(event.key)) setSpeed(Number(event.key));
  };

  const hooks = (window.korvantaHooks = window.korvantaHooks || {});
  // The playback has started: the game took the page's back navigation
  // first, so this listener hears it after the game has put its guard back.
  hooks.onWatch = () => {
    bar.hidden = false;
    for (const button of speeds)
      button.addEventListener("click", () => setSpeed(Number(button.dataset.speed)));
    document.getElementById("watch-leave").addEventListener("click", leave);
    again.addEventListener("click", () => location.reload());
    document.addEventListener("keydown", keys);
    window.addEventListener("popstate", leave);
  };
  hooks.onWatchEnded = (verdict) => {
    what.textContent = verdict;
    for (const button of speeds) button.hidden = true;
    again.hidden = false;
  };
})();
