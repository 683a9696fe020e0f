#pragma once
// A headless front end at the fixed 60 frames per second with a fresh game
// state in an in-memory store. Screens are driven by taps in design
// coordinates on the centre of a button, as a player would press it.

#include "common/scene_graph.h"
#include "engine/engine.h"
#include "engine/headless.h"
#include "state/GlobalData.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

class FrontendTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_engine = std::make_unique<eng::HeadlessEngine>(KORVANTA_ASSET_DIR);
        global().reloadFromStore();
        // The screens after the menu use the atlases the menu loads.
        for (const char* atlas :
             {"UI/UI.plist", "UI/UI_2.plist", "UI/UI_3.plist", "player/Player.plist"})
            eng::SpriteFrameCache::get().addFramesFromFile(atlas);
    }
    void TearDown() override { m_engine.reset(); }

    CGlobalData& global() { return CGlobalData::getSingleton(); }
    eng::HeadlessEngine& engine() { return *m_engine; }
    eng::Settings& store() { return eng::Director::get().settings(); }

    /// Writes progress keys into the store and reloads the game state from it,
    /// as a later run of the game would see them.
    void saveProgress(std::initializer_list<std::pair<const char*, int>> keys) {
        for (const auto& [key, value] : keys)
            store().setInt(key, value);
        global().reloadFromStore();
    }

    /// Runs `scene` as the first screen and answers its layer of type L.
    template <class L> L* show(eng::Scene* scene) {
        eng::Director::get().runWithScene(scene);
        engine().step(1);
        return screen<L>();
    }

    /// The running screen's layer when it is an L, else null.
    template <class L> L* screen() {
        return eng::firstChildOf<L>(eng::Director::get().getRunningScene());
    }

    /// The centre of `node` on the screen.
    static eng::Vec2 centreOf(const eng::Node* node) {
        const eng::Rect box = node->getBoundingBox();
        const eng::Vec2 local{box.origin.x + box.size.width / 2,
                              box.origin.y + box.size.height / 2};
        return node->getParent() ? node->getParent()->convertToWorldSpace(local) : local;
    }

    /// Taps the centre of `node`, then lets a frame pass (a scene change
    /// takes over at the next frame).
    void tap(const eng::Node* node) {
        engine().tap(centreOf(node));
        engine().step(1);
    }

    /// The node under `root` (a button: itemOf) showing `frame`, whose %s
    /// stands for the language prefix; null when none does.
    static eng::Node* nodeOf(eng::Node* root, const char* frame) {
        return test::findByFrame(root, test::langFrame(frame));
    }
    static eng::MenuItem* itemOf(eng::Node* root, const char* frame) {
        return test::findByFrame<eng::MenuItem>(root, test::langFrame(frame));
    }

    /// The buttons of a list screen: those under `root` showing `format`
    /// ("%sPlane%02d.png": the language prefix, then n = 1, 2, ...) up to the
    /// first n that none shows.
    static std::vector<eng::MenuItem*> listButtons(eng::Node* root, const char* format) {
        const std::string prefix = test::langFrame("%s");
        std::vector<eng::MenuItem*> buttons;
        char name[160];
        for (int n = 1;; ++n) {
            std::snprintf(name, sizeof name, format, prefix.c_str(), n);
            eng::MenuItem* button = test::findByFrame<eng::MenuItem>(root, name);
            if (!button)
                return buttons;
            buttons.push_back(button);
        }
    }
    /// The lock drawn on each of `buttons`; null on a button without one.
    static std::vector<eng::Sprite*> locksOn(const std::vector<eng::MenuItem*>& buttons) {
        std::vector<eng::Sprite*> locks;
        for (eng::MenuItem* button : buttons)
            locks.push_back(test::findByFrame<eng::Sprite>(button, "Lock.png"));
        return locks;
    }

    /// Clicks played since the last clear.
    size_t clicks() { return engine().audio().count("playEffect", "sounds/Click_01.ogg"); }

private:
    std::unique_ptr<eng::HeadlessEngine> m_engine;
};
