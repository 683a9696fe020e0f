#pragma once
// A running headless scene, and touch listeners that write down what they hear.

#include "engine/engine.h"
#include "engine/headless.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace test {

class InputSceneTest : public ::testing::Test {
protected:
    eng::HeadlessEngine engine;
    eng::Scene* scene = nullptr;
    std::vector<std::string> heard; ///< "name:began", "name:moved", ... in order of arrival

    void SetUp() override {
        scene = eng::Scene::create();
        ASSERT_NE(scene, nullptr);
        eng::Director::get().runWithScene(scene);
        engine.step(1);
        ASSERT_TRUE(scene->isRunning());
    }

    eng::InputDispatcher& input() { return eng::InputDispatcher::get(); }

    /// A listener on `node` that keeps the touches it hears when `keep` is set.
    eng::TouchListener* listen(eng::Node* node, const std::string& name, bool keep = true) {
        auto* l = new eng::TouchListener();
        l->onBegan = [this, name, keep](const eng::Touch&) {
            heard.push_back(name + ":began");
            return keep;
        };
        l->onMoved = [this, name](const eng::Touch&) {
            heard.push_back(name + ":moved");
        };
        l->onEnded = [this, name](const eng::Touch&) {
            heard.push_back(name + ":ended");
        };
        l->onCancelled = [this, name](const eng::Touch&) {
            heard.push_back(name + ":cancelled");
        };
        input().addTouchListener(l, node);
        l->release(); // the dispatcher holds it
        return l;
    }

    void tap(eng::Vec2 p, int id = 0) {
        input().touchBegan(id, p);
        input().touchEnded(id, p);
    }
};

} // namespace test
