#include "app/desktop/DesktopModules.h"

#include "engine/log.h"

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>

namespace {

/// The module file `name` in the folder of the running program, or empty
/// when that folder is unknown: a bare name would let the library search
/// path pick whatever file carries it.
std::string besideProgram(const char* name) {
    std::error_code error;
    const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : (self.parent_path() / name).string();
}

/// Loads `file` and calls its entry `symbol`; null, with a log line, when it cannot.
const void* loadTable(const char* file, const char* symbol) {
    const std::string path = besideProgram(file);
    if (path.empty()) {
        eng::log("desktop: %s not loaded: the program's own folder is unknown", file);
        return nullptr;
    }
    void* module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!module) {
        eng::log("desktop: %s cannot be loaded (%s)", path.c_str(), dlerror());
        return nullptr;
    }
    using Entry = const void* (*)();
    auto entry = reinterpret_cast<Entry>(dlsym(module, symbol));
    if (!entry) {
        eng::log("desktop: %s has no %s", path.c_str(), symbol);
        return nullptr;
    }
    return entry(); // the module stays loaded until the program ends
}

bool named(const char* variable) {
    const char* value = std::getenv(variable);
    return value && *value;
}

} // namespace

const void* loadDesktopModule(const char* file, const char* symbol) {
    return loadTable(file, symbol);
}

bool displayNamed() {
    return named("DISPLAY") || named("WAYLAND_DISPLAY");
}

const WINDOW_MODULE* loadWindowModule() {
    static const auto* table = static_cast<const WINDOW_MODULE*>(
        loadTable(KORVANTA_WINDOW_MODULE, "korvantaWindowModule"));
    return table;
}

const SHOT_MODULE* loadShotModule() {
    static const auto* table =
        static_cast<const SHOT_MODULE*>(loadTable(KORVANTA_SHOT_MODULE, "korvantaShotModule"));
    return table;
}
