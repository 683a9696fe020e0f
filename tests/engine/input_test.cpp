// Routing of touches, tilt and keys to the listeners of the running scene.

#include "engine/input_scene.h"

#include <gtest/gtest.h>

namespace {

using eng::Node;
using eng::Vec2;
using Strings = std::vector<std::string>;

class InputTest : public test::InputSceneTest {};

TEST_F(InputTest, EveryListenerHearsABeganFrontToBackInDrawOrder) {
    Node* a = Node::create();
    Node* b = Node::create();
    Node* c = Node::create();
    Node* a1 = Node::create();
    scene->addChild(a, 1);
    scene->addChild(b, 3);
    scene->addChild(c, 2);
    a->addChild(a1);
    listen(a, "a");
    listen(a1, "a1");
    listen(b, "b", false); // does not keep it, so hears nothing more
    listen(c, "c");

    input().touchBegan(0, {10, 10});
    input().touchMoved(0, {20, 10});
    input().touchEnded(0, {30, 10});
    // Drawn: a, a1, c, b. The front one hears first; nobody swallows.
    EXPECT_EQ(heard, (Strings{"b:began", "c:began", "a1:began", "a:began", "c:moved", "a1:moved",
                              "a:moved", "c:ended", "a1:ended", "a:ended"}));

    // Moving a node to the front changes the order at the very next touch.
    heard.clear();
    scene->reorderChild(a, 10);
    input().touchBegan(1, {10, 10});
    EXPECT_EQ(heard, (Strings{"a1:began", "a:began", "b:began", "c:began"}));
}

TEST_F(InputTest, TouchKeepsItsPointsAndFingersAreSeparate) {
    Node* n = Node::create();
    scene->addChild(n);
    std::vector<eng::Touch> moves;
    auto* l = new eng::TouchListener();
    l->onBegan = [](const eng::Touch& t) {
        return t.id == 7;
    }; // keeps only finger 7
    l->onMoved = [&moves](const eng::Touch& t) {
        moves.push_back(t);
    };
    input().addTouchListener(l, n);
    input().addTouchListener(l, n); // a second registration changes nothing
    l->release();
    EXPECT_EQ(input().touchListenerCount(), 1u);

    input().touchBegan(7, {1, 2});
    input().touchBegan(8, {50, 50});
    input().touchMoved(8, {60, 60});
    input().touchMoved(7, {3, 4});
    input().touchMoved(7, {5, 6});
    ASSERT_EQ(moves.size(), 2u);
    EXPECT_EQ(moves[1].id, 7);
    EXPECT_EQ(moves[1].location, Vec2(5, 6));
    EXPECT_EQ(moves[1].previousLocation, Vec2(3, 4));
    EXPECT_EQ(moves[1].startLocation, Vec2(1, 2));
    input().touchEnded(7, {5, 6});
    input().touchMoved(7, {9, 9}); // ended: no longer kept
    EXPECT_EQ(moves.size(), 2u);
}

TEST_F(InputTest, HiddenDetachedAndRemovedNodesHearNothing) {
    Node* shown = Node::create();
    Node* hidden = Node::create();
    Node* hiddenParent = Node::create();
    Node* child = Node::create();
    Node* removed = Node::create();
    Node* detached = Node::create(); // never added to the scene
    detached->retain();
    scene->addChild(shown);
    scene->addChild(hidden);
    scene->addChild(hiddenParent);
    hiddenParent->addChild(child);
    scene->addChild(removed);
    hidden->setVisible(false);
    hiddenParent->setVisible(false);
    listen(shown, "shown");
    listen(hidden, "hidden");
    listen(child, "child");
    listen(removed, "removed");
    listen(detached, "detached");
    removed->removeFromParent();
    engine.step(1); // the removed node dies with the frame's pool

    tap({5, 5});
    EXPECT_EQ(heard, (Strings{"shown:began", "shown:ended"}));
    detached->release();
    heard.clear();
    tap({5, 5}); // a listener whose node died is dropped, not called
    EXPECT_EQ(heard, (Strings{"shown:began", "shown:ended"}));
}

TEST_F(InputTest, HandlerThatRemovesNodesMidTouchIsSafe) {
    Node* front = Node::create();
    Node* back = Node::create();
    scene->addChild(back, 0);
    scene->addChild(front, 1);
    auto* l = new eng::TouchListener();
    l->onBegan = [this, back](const eng::Touch&) {
        heard.push_back("front:began");
        back->removeFromParent(); // the one that would hear next
        return true;
    };
    l->onEnded = [this, front](const eng::Touch&) {
        heard.push_back("front:ended");
        front->removeFromParent(); // itself, while the touch is delivered
    };
    input().addTouchListener(l, front);
    l->release();
    listen(back, "back");

    tap({1, 1});
    engine.step(2);
    EXPECT_EQ(heard, (Strings{"front:began", "front:ended"}));
    tap({1, 1});
    EXPECT_EQ(heard.size(), 2u);
}

TEST_F(InputTest, InputArrivesWhilePaused) {
    Node* n = Node::create();
    scene->addChild(n);
    listen(n, "n");
    std::vector<eng::KeyCode> keys;
    std::vector<double> tilts;
    auto* k = new eng::KeyListener();
    k->onKeyReleased = [&keys](eng::KeyCode key) {
        keys.push_back(key);
    };
    input().addKeyListener(k, n);
    k->release();
    auto* a = new eng::AccelerationListener();
    a->onAcceleration = [&tilts](const eng::Acceleration& acc) {
        tilts.push_back(acc.x);
    };
    input().addAccelerationListener(a, n);
    a->release();

    eng::Director::get().pause();
    engine.step(1);
    tap({1, 1});
    input().keyReleased(eng::KeyCode::Back);
    input().acceleration({0.25, -0.5, 0, 0});
    EXPECT_EQ(heard, (Strings{"n:began", "n:ended"}));
    EXPECT_EQ(keys, std::vector<eng::KeyCode>{eng::KeyCode::Back});
    EXPECT_EQ(tilts, std::vector<double>{0.25});

    // A hidden node hears neither keys nor tilt.
    n->setVisible(false);
    input().keyReleased(eng::KeyCode::Menu);
    input().acceleration({0.75, 0, 0, 0});
    EXPECT_EQ(keys.size(), 1u);
    EXPECT_EQ(tilts.size(), 1u);
    eng::Director::get().resume();
}

} // namespace
