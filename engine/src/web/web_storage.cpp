// The saved files in the browser: the page mounts the folder on IndexedDB and
// reads it back before main() runs (see storage_pre.js); every save copies the
// folder's changes back in one transaction, so the stored copy is always a
// whole one, old or new.

#include "engine/web.h"

#include <emscripten/emscripten.h>

namespace eng {

namespace {

// clang-format off
EM_JS(void, syncSaveFolder, (), {
    const sync = Module.korvantaSync ||
                 (Module.korvantaSync = {busy: false, again: false, reported: false, done: 0});
    if (sync.busy) {
        sync.again = true; // folded into one more copy when this one ends
        return;
    }
    const copy = () => {
        sync.busy = true;
        sync.again = false;
        FS.syncfs(false, error => {
            sync.busy = false;
            if (error && !sync.reported && !Module.korvantaStorageRefused) {
                sync.reported = true;
                console.log("storage: progress cannot be kept: the browser's storage is full " +
                            "or refused (" + (error.name || error.message || error) +
                            "); the game goes on without saving");
            }
            if (sync.again)
                copy();
            else
                sync.done++;
        });
    };
    copy();
});
// clang-format on

} // namespace

std::string webSettingsPath() {
    return "/save/settings.json";
}

void syncWebStorage() {
    syncSaveFolder();
}

} // namespace eng
