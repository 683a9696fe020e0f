// Runs before the game starts: the folder of saved files (/save) is mounted on
// the browser's IndexedDB and filled from it, so the settings store finds last
// visit's progress. Storage the browser refuses is reported once; the game
// then plays on with what it has.
Module.preRun = Module.preRun || [];
Module.preRun.push(() => {
  FS.mkdir("/save");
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
