#pragma once
// A fresh headless engine with a running scene holding one layer: the stage
// most engine tests put their nodes on.

#include "engine/director.h"
#include "engine/headless.h"
#include "engine/scene.h"

#include <gtest/gtest.h>

namespace test {

class StageTest : public ::testing::Test {
protected:
    StageTest() {
        scene = eng::Scene::create();
        layer = eng::Layer::create();
        scene->addChild(layer);
        eng::Director::get().runWithScene(scene);
    }

    eng::HeadlessEngine engine;
    eng::Scene* scene = nullptr;
    eng::Layer* layer = nullptr;
};

} // namespace test
