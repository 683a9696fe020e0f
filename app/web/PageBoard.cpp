#include "app/web/PageBoard.h"

#include "replay/ReplayKeep.h"

#include <emscripten/emscripten.h>

namespace {

// The files are read when they are sent, perhaps after the oldest was
// dropped for a newer battle: reading one that is gone throws, and the page
// leaves it out.
// clang-format off
EM_JS(void, offerFolder, (const char* folder, const char* extension), {
    if (!Module.onBattlesKept)
        return;
    const dir = UTF8ToString(folder);
    const ending = UTF8ToString(extension);
    let battles = [];
    try {
        battles = FS.readdir(dir).filter(name => name.endsWith(ending)).sort()
                      .map(name => ({name, time: FS.stat(dir + "/" + name).mtime.getTime()}));
    } catch (error) {
        // no battle kept yet
    }
    Module.onBattlesKept(battles, name => FS.readFile(dir + "/" + name));
});
// clang-format on

} // namespace

void offerKeptBattles(const std::string& folder) {
    offerFolder(folder.c_str(), REPLAY_EXTENSION);
}
