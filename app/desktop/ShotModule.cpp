// The screenshot module: the offscreen frame of the desktop renderer.

#include "app/desktop/DesktopModules.h"
#include "engine/desktop.h"

extern "C" const SHOT_MODULE* korvantaShotModule() {
    static const SHOT_MODULE table{&eng::saveScreenshot};
    return &table;
}
