#include "web/web_open_url.h"

#include "engine/bridge.h"
#include "engine/director.h"

#include <emscripten/emscripten.h>

namespace eng::web {

namespace {

// The browser's own parser reads the address once more: only an https one
// is opened. Pressing a button is a gesture, so the browser lets the tab open.
EM_JS(int, openTab, (const char* text), {
    let url;
    try {
        url = new URL(UTF8ToString(text));
    } catch (e) {
        return 0;
    }
    if (url.protocol != "https:")
        return 0;
    window.open(url.href, "_blank", "noopener,noreferrer");
    return 1;
});

} // namespace

bool openInNewTab(const std::string& url) {
    return openTab(url.c_str()) != 0;
}

void installTabOpener() {
    Director::get().bridge().setBrowser(&openInNewTab);
}

} // namespace eng::web
