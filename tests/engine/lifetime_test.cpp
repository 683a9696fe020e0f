// Node lifetime: nodes that remove themselves or each other mid-frame stay
// valid until the frame ends, then go away completely. Run under ASan, these
// catch any use of a freed node.

#include "stage_fixture.h"

#include "engine/actions.h"
#include "engine/scheduler.h"

#include <gtest/gtest.h>

#include <memory>

using namespace eng;

namespace {

using LifetimeTest = test::StageTest;

TEST(RefTest, PoolKeepsNewObjectsUntilDrainedAndRetainOutlivesIt) {
    HeadlessEngine engine;
    WeakRef<Node> dropped(Node::create());
    RefPtr<Node> kept(Node::create());
    WeakRef<Node> keptWeak(kept.get());
    EXPECT_TRUE(dropped);
    EXPECT_EQ(kept->referenceCount(), 2u);

    AutoreleasePool::get().drain();
    EXPECT_FALSE(dropped);
    ASSERT_TRUE(keptWeak);
    EXPECT_EQ(kept->referenceCount(), 1u);

    // A copied handle shares the block; both read empty once the object dies.
    WeakRef<Node> copy = keptWeak;
    kept.reset();
    EXPECT_FALSE(keptWeak);
    EXPECT_FALSE(copy);
}

TEST_F(LifetimeTest, NodeRemovingItselfInItsUpdateStaysUsableUntilFrameEnd) {
    Node* node = Node::create();
    layer->addChild(node);
    WeakRef<Node> weak(node);
    engine.step(1); // from here on the parent holds the only reference
    int calls = 0;
    bool usableAfterRemoval = false;
    node->schedule("update", [node, &weak, &calls, &usableAfterRemoval](float) {
        ++calls;
        node->removeFromParent();
        // Still the same live object for the rest of this call.
        node->setPosition(3, 4);
        usableAfterRemoval =
            weak.get() == node && node->getParent() == nullptr && node->getPositionX() == 3;
    });

    engine.step(1);
    EXPECT_EQ(calls, 1);
    EXPECT_TRUE(usableAfterRemoval);
    EXPECT_FALSE(weak) << "freed at the end of the frame it left in";
    EXPECT_TRUE(layer->getChildren().empty());

    engine.step(3);
    EXPECT_EQ(calls, 1) << "clean-up unschedules it";
    EXPECT_EQ(Scheduler::get().size(), 0u);
}

TEST_F(LifetimeTest, NodeRemovingItselfFromAnActionCallBack) {
    Node* node = Node::create();
    layer->addChild(node);
    WeakRef<Node> weak(node);
    int calls = 0;
    node->runAction(Sequence::create({
        Delay::create(0.05f),
        CallFunc::create([node, &calls] {
            ++calls;
            node->removeFromParent();
        }),
        MoveBy::create(1, {100, 0}),
    }));
    node->runAction(RepeatForever::create(RotateBy::create(1, 360)));

    engine.step(2);
    EXPECT_TRUE(weak);
    engine.step(2);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(weak);
    EXPECT_EQ(ActionManager::get().size(), 0u);
    engine.step(2);
    EXPECT_EQ(calls, 1);
}

TEST_F(LifetimeTest, SiblingsRemovedDuringASnapshotWalkStayReadableThatFrame) {
    std::vector<WeakRef<Node>> weak;
    for (int tag = 0; tag < 10; ++tag) {
        Node* child = Node::create();
        child->setTag(tag);
        layer->addChild(child);
        weak.emplace_back(child);
    }
    // The sweeper is a child too and removes itself along with the even tags.
    Node* sweeper = Node::create();
    sweeper->setTag(100);
    layer->addChild(sweeper);
    WeakRef<Node> sweeperWeak(sweeper);
    engine.step(1); // from here on the parent holds the only references
    int tagSum = 0;
    sweeper->schedule("sweep", [this, &tagSum](float) {
        std::vector<Node*> snapshot = layer->getChildren();
        for (Node* child : snapshot) {
            if (child->getTag() % 2 == 0)
                child->removeFromParent();
        }
        // Every node of the snapshot is still alive, removed or not.
        for (Node* child : snapshot)
            tagSum += child->getTag();
    });

    engine.step(1);
    EXPECT_EQ(tagSum, 45 + 100);
    EXPECT_FALSE(sweeperWeak);
    std::vector<int> left;
    for (Node* child : layer->getChildren())
        left.push_back(child->getTag());
    EXPECT_EQ(left, (std::vector<int>{1, 3, 5, 7, 9}));
    for (int tag = 0; tag < 10; ++tag)
        EXPECT_EQ(static_cast<bool>(weak[static_cast<size_t>(tag)]), tag % 2 == 1) << tag;
}

TEST_F(LifetimeTest, NodeRemovedBeforeItsTurnDoesNotUpdateThatFrame) {
    Node* first = Node::create();
    Node* second = Node::create();
    layer->addChild(first);
    layer->addChild(second);
    int secondCalls = 0;
    WeakRef<Node> secondWeak(second);
    first->schedule("update", [secondWeak](float) {
        if (Node* n = secondWeak.get())
            n->removeFromParent();
    });
    second->schedule("update", [&secondCalls](float) { ++secondCalls; });

    engine.step(2);
    EXPECT_EQ(secondCalls, 0);
}

TEST_F(LifetimeTest, RemovedWithoutCleanupKeepsActingWhenAddedElsewhere) {
    Node* other = Node::create();
    layer->addChild(other);
    Node* node = Node::create();
    layer->addChild(node);
    node->runAction(MoveBy::create(1, {60, 0}));
    int calls = 0;
    node->schedule("update", [&calls](float) { ++calls; });

    RefPtr<Node> held(node);
    node->removeFromParent(false);
    engine.step(1); // survives the frame end through `held`
    other->addChild(node);
    engine.step(2);
    EXPECT_EQ(calls, 3);
    EXPECT_NEAR(node->getPositionX(), 3, 1e-4);
    EXPECT_TRUE(node->isRunning());
}

TEST_F(LifetimeTest, NodeDroppedWithoutCleanupLeavesNothingBehind) {
    Node* node = Node::create();
    layer->addChild(node);
    Node* child = Node::create();
    node->addChild(child);
    int calls = 0;
    node->schedule("update", [&calls](float) { ++calls; });
    child->runAction(RepeatForever::create(MoveBy::create(1, {10, 0})));
    child->schedule("update", [&calls](float) { ++calls; });

    node->removeFromParent(false);
    engine.step(1); // its schedules ran once, then it died at the frame end
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(Scheduler::get().size(), 0u);
    EXPECT_EQ(ActionManager::get().size(), 0u);
    engine.step(3); // nothing calls into the freed nodes
    EXPECT_EQ(calls, 2);
}

// Counts how often the scene enters and leaves the stage, into counters that
// outlive it.
class CountingScene : public Scene {
public:
    static CountingScene* create(int* entered, int* exited) {
        auto* scene = createAutoreleased<CountingScene>();
        scene->m_entered = entered;
        scene->m_exited = exited;
        return scene;
    }
    void onEnter() override {
        Scene::onEnter();
        ++*m_entered;
    }
    void onExit() override {
        Scene::onExit();
        ++*m_exited;
    }

private:
    int* m_entered = nullptr;
    int* m_exited = nullptr;
};

TEST(SceneChangeTest, ReplaceSceneWhileActionsAndUpdatesRun) {
    HeadlessEngine engine;
    int firstEntered = 0, firstExited = 0, secondEntered = 0, secondExited = 0;
    auto* first = CountingScene::create(&firstEntered, &firstExited);
    Director::get().runWithScene(first);
    EXPECT_EQ(firstEntered, 1);
    WeakRef<Node> firstWeak(first);

    std::vector<WeakRef<Node>> oldNodes;
    for (int i = 0; i < 5; ++i) {
        Node* node = Node::create();
        first->addChild(node);
        node->runAction(RepeatForever::create(
            Spawn::create({MoveBy::create(0.5f, {10, 0}), RotateBy::create(0.5f, 90)})));
        node->schedule("update", [](float) {});
        oldNodes.emplace_back(node);
    }
    auto* second = CountingScene::create(&secondEntered, &secondExited);
    Node* newcomer = Node::create();
    second->addChild(newcomer);
    newcomer->runAction(RepeatForever::create(RotateBy::create(1, 360)));
    // The change is asked for from inside the old scene's own update.
    oldNodes[2].get()->schedule("leave", [second](float) { Director::get().replaceScene(second); });

    engine.step(1);
    EXPECT_EQ(Director::get().getRunningScene(), second);
    EXPECT_EQ(firstExited, 1);
    EXPECT_EQ(secondEntered, 1);
    EXPECT_EQ(secondExited, 0);
    EXPECT_FALSE(firstWeak) << "the old scene is torn down with the frame";
    EXPECT_TRUE(newcomer->isRunning());
    for (const auto& weak : oldNodes)
        EXPECT_FALSE(weak);
    EXPECT_EQ(ActionManager::get().size(), 1u);
    EXPECT_EQ(Scheduler::get().size(), 0u);

    float before = newcomer->getRotation();
    engine.step(3);
    EXPECT_GT(newcomer->getRotation(), before);
}

} // namespace
