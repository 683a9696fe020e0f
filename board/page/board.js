// The board page's own script: the player's choice to send kept battles from
// the game in this browser, and the name to send them under. Both are kept in
// the page's storage, which the game under /play/ shares.
"use strict";
(function () {
  const NAME_KEY = "korvanta.board.name";
  const SUBMIT_KEY = "korvanta.board.submit";
  const SINCE_KEY = "korvanta.board.since"; // battles kept from then on are sent
  const NAME_RULE = /^[A-Za-z0-9 _-]{1,24}$/;
  const section = document.getElementById("submitting");
  const nameInput = document.getElementById("board-name");
  const submitBox = document.getElementById("board-submit");
  const status = document.getElementById("board-status");
  let storage = null;
  try {
    storage = window.localStorage;
  } catch (e) {
    storage = null; // storage refused: nothing can be kept, so nothing is offered
  }
  if (!section || !storage) return;
  section.hidden = false;
  nameInput.value = storage.getItem(NAME_KEY) || "";
  submitBox.checked = storage.getItem(SUBMIT_KEY) === "1";

  function save() {
    const name = nameInput.value.trim();
    const valid = NAME_RULE.test(name);
    if (valid) storage.setItem(NAME_KEY, name);
    if (submitBox.checked && !valid) {
      submitBox.checked = false;
      status.textContent = "Choose a name first: 1 to 24 letters, digits, spaces, - or _.";
    } else {
      status.textContent = submitBox.checked
        ? "Battles you keep in the game are sent as " + name + "."
        : "Battles are not sent.";
    }
    if (submitBox.checked && storage.getItem(SUBMIT_KEY) !== "1")
      storage.setItem(SINCE_KEY, String(Date.now()));
    storage.setItem(SUBMIT_KEY, submitBox.checked ? "1" : "0");
  }
  nameInput.addEventListener("change", save);
  submitBox.addEventListener("change", save);
})();
