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
    if (Module.korvantaStorageRefused)
        return; // nothing of this visit can be kept: said once at start-up
    const sync = Module.korvantaSync ||
                 (Module.korvantaSync = {busy: false, again: false, failing: false, done: 0,
                                         failed: 0});
    if (sync.busy) {
        sync.again = true; // folded into one more copy when this one ends
        return;
    }
    const copy = () => {
        sync.busy = true;
        sync.again = false;
        FS.syncfs(false, error => {
            sync.busy = false;
            if (error) {
                sync.failed++;
                // One line for a run of failures; the next save tries again.
                if (!sync.failing)
                    console.log("storage: progress cannot be kept: the browser's storage is full " +
                                "or refused (" + (error.name || error.message || error) +
                                "); the game goes on and tries again at the next save");
                sync.failing = true;
            } else {
                if (sync.failing)
                    console.log("storage: progress is kept again");
                sync.failing = false;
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
