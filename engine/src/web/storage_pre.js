// Runs before the game starts: the folder of saved files (/save) is mounted on
// the browser's IndexedDB and filled from it, so the settings store finds last
// visit's progress. Storage the browser refuses is reported once; the game
// then plays on with what it has. A browser without IndexedDB plays from
// memory: the folder is an ordinary one and nothing is kept.
Module.preRun = Module.preRun || [];
Module.preRun.push(() => {
  FS.mkdir("/save");
  let indexedDBHere = false;
  try {
    indexedDBHere = typeof indexedDB != "undefined" && !!indexedDB;
  } catch (error) {
    // Some browsers throw on reading it when storage is forbidden.
  }
  if (!indexedDBHere) {
    Module.korvantaStorageRefused = true;
    console.log("storage: this browser keeps no saved progress (no IndexedDB); " +
                "playing on from memory");
    return;
  }

  // A transaction the browser aborts (its storage full) ends with neither
  // "complete" nor "error", so the copy would wait for good: its abort ends
  // the copy with the transaction's error instead, once.
  const reconcile = IDBFS.reconcile;
  IDBFS.reconcile = (src, dst, callback) => {
    let answered = false;
    const answer = (error) => {
      if (!answered) {
        answered = true;
        callback(error);
      }
    };
    const db = src.type === "remote" ? src.db : dst.db;
    db.transaction = function (...args) {
      const transaction = IDBDatabase.prototype.transaction.apply(this, args);
      transaction.addEventListener("abort", () =>
        answer(transaction.error || new DOMException("the copy was aborted", "AbortError")));
      return transaction;
    };
    try {
      reconcile(src, dst, answer);
    } finally {
      delete db.transaction;
    }
  };

  FS.mount(IDBFS, {}, "/save");
  addRunDependency("korvanta-save");
  FS.syncfs(true, (error) => {
    if (error) {
      Module.korvantaStorageRefused = true;
      console.log("storage: saved progress cannot be read in this browser (" +
                  (error.name || error.message || error) + "); playing on without saving");
    }
    removeRunDependency("korvanta-save");
  });
});
