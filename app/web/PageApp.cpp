/*
 * Runs the game's own background handling first and stores the global options after it.
 */
#include "app/web/PageApp.h"

#include "state/GlobalData.h"

void PageApp::onEnterBackground() {
    GameApp::onEnterBackground();
    CGlobalData::getSingleton().setOption();
}
