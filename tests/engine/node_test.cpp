// The scene graph: draw order, tags, transforms and boxes, and entering and
// leaving the stage.

#include "captured_log.h"
#include "stage_fixture.h"

#include "engine/input.h"
#include "engine/render.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

using namespace eng;

namespace {

using NodeTest = test::StageTest;

// Goes through getChildren, so the tags come back in draw order, back to front, whatever order the
// children were added in.
std::vector<int> childTags(const Node* parent) {
    std::vector<int> tags;
    for (const Node* child : parent->getChildren())
        tags.push_back(child->getTag());
    return tags;
}

// The list is kept sorted by z, and children of equal z stay in the order they arrived. Each step
// compares the whole list, so a child landing on the wrong side of a peer shows up as well as one
// in the wrong z group.
TEST_F(NodeTest, ChildrenSortByZThenArrivalAndReorderArrivesLast) {
    struct Add {
        int tag, z;
    };
    // Tags 2 and 5 share z -1, tags 1 and 4 share z 0, tags 3 and 6 share z 5. Each pair must keep
    // its adding order, which gives 2, 5, 1, 4, 3, 6.
    for (Add a : {Add{1, 0}, Add{2, -1}, Add{3, 5}, Add{4, 0}, Add{5, -1}, Add{6, 5}})
        layer->addChild(Node::create(), a.z, a.tag);
    EXPECT_EQ(childTags(layer), (std::vector<int>{2, 5, 1, 4, 3, 6}));

    // Same z again still counts as a new arrival: behind nothing, in front of its peers.
    layer->reorderChild(layer->getChildByTag(2), -1);
    EXPECT_EQ(childTags(layer), (std::vector<int>{5, 2, 1, 4, 3, 6}));
    // Tag 3 drops from z 5 to z 0 and arrives last there, behind 1 and 4 in the list. It was
    // already next after them, so the list reads the same although its z has changed.
    layer->reorderChild(layer->getChildByTag(3), 0);
    EXPECT_EQ(childTags(layer), (std::vector<int>{5, 2, 1, 4, 3, 6}));
    layer->reorderChild(layer->getChildByTag(1), 7);
    EXPECT_EQ(childTags(layer), (std::vector<int>{5, 2, 4, 3, 6, 1}));
    EXPECT_EQ(layer->getChildByTag(1)->getLocalZOrder(), 7);

    // Removed after the reorders, one by one from the middle, the front and the back.
    for (int tag : {4, 5, 1, 3, 2, 6}) {
        std::vector<int> left = childTags(layer);
        // The expected list is the one read just before the removal, less this tag. Tags are
        // unique here, so erasing by value takes out one entry.
        std::erase(left, tag);
        layer->removeChildByTag(tag);
        EXPECT_EQ(childTags(layer), left) << tag;
    }
}

TEST_F(NodeTest, ChildByTagIsTheFirstInDrawOrder) {
    Node* back = Node::create();
    Node* front = Node::create();
    layer->addChild(front, 3, 7);
    layer->addChild(back, 1, 7); // arrives later but is drawn first
    EXPECT_EQ(layer->getChildByTag(7), back);
    EXPECT_EQ(layer->getChildByTag(8), nullptr);

    // A factory's tag survives an addChild that names none.
    Node* tagged = Node::create();
    tagged->setTag(40000);
    // The 40 is the z order. The two-argument addChild must leave the tag alone.
    layer->addChild(tagged, 40);
    EXPECT_EQ(tagged->getTag(), 40000);

    // Two children carry tag 7. Only the first in draw order goes, so the next lookup finds the
    // other one.
    layer->removeChildByTag(7);
    EXPECT_EQ(layer->getChildByTag(7), front);
}

// Records what a child-list observer hears, and what the list looked like then.
class RecordingObserver : public ChildObserver {
public:
    // Keeps a reference to the caller's vector, which must outlive every call made to this
    // observer.
    explicit RecordingObserver(std::vector<std::string>& log) : m_log(log) {}
    void childAdded(Node* child) override { note("add", child); }
    void childRemoved(Node* child) override { note("remove", child); }
    // The child already carries its new tag when this is called, so the old one has to be passed
    // in. A change from 3 to 4 at index 0 is noted as "retag3:4@0".
    void childRetagged(Node* child, int oldTag) override {
        note("retag" + std::to_string(oldTag), child);
    }

private:
    // Builds one entry as what:tag@index, so "add:3@0" is the child tagged 3 added at the front of
    // the list.
    void note(const std::string& what, Node* child) {
        // Where the child stands in its parent's list at the moment of the call.
        const Node* parent = child->getParent();
        // Stays "-" when the child has no parent, which is how a removal must look: the parent
        // link is cleared before the observer is told.
        std::string at = "-";
        if (parent)
            for (size_t i = 0; i < parent->getChildren().size(); ++i)
                if (parent->getChildren()[i] == child)
                    at = std::to_string(i);
        m_log.push_back(what + ":" + std::to_string(child->getTag()) + "@" + at);
    }
    std::vector<std::string>& m_log;
};

TEST_F(NodeTest, ChildObserverHearsEveryChangeAfterItIsMade) {
    Node* before = Node::create();
    layer->addChild(before, 0, 1); // before the observer: never reported
    std::vector<std::string> log;
    layer->setChildObserver(std::make_unique<RecordingObserver>(log));
    EXPECT_TRUE(log.empty());

    Node* a = Node::create();
    Node* b = Node::create();
    layer->addChild(a, 5, 2);
    layer->addChild(b, -1, 3); // drawn first: reported at its place, 0
    // A reorder is heard as a remove followed by an add. The list was b, before, a; with z -1 the
    // node a lands behind b as the later arrival, so the add reports index 1.
    layer->reorderChild(a, -1);
    b->setTag(4);
    b->setTag(4); // no change, nothing to hear
    a->removeFromParent();
    Node* loose = Node::create();
    loose->setTag(9); // no parent: nobody to tell
    // Removals are reported in draw order: b, by now tagged 4, and then the child tagged 1 that
    // was added before the observer.
    layer->removeAllChildren();
    EXPECT_EQ(log,
              (std::vector<std::string>{"add:2@1", "add:3@0", "remove:2@-", "add:2@1", "retag3:4@0",
                                        "remove:2@-", "remove:4@-", "remove:1@-"}));
    // Node a was added first, so without the reorder its arrival number would be the lower one.
    // The numbers can still be read after both nodes have left the parent.
    EXPECT_LT(b->getOrderOfArrival(), a->getOrderOfArrival()); // the reorder made a arrive anew
}

TEST_F(NodeTest, AddingANodeThatAlreadyHasAParentIsRefused) {
    test::CapturedLog log;
    Node* node = Node::create();
    layer->addChild(node);
    scene->addChild(node);
    layer->addChild(nullptr);
    Node* top = Node::create();
    Node* below = Node::create();
    top->addChild(below);
    below->addChild(top); // would make a loop
    EXPECT_EQ(node->getParent(), layer);
    EXPECT_EQ(top->getParent(), nullptr);
    // The one child was there before the refused call, so node was not added to a second list.
    EXPECT_EQ(scene->getChildren().size(), 1u);
    // One line for each refusal: the node that has a parent, the null child and the loop.
    EXPECT_EQ(log.lines().size(), 3u);
}

// Records the order in which nodes draw themselves.
class RecordingNode : public Node {
public:
    // The tag doubles as the node's mark in the drawn list. That vector belongs to the test and
    // must outlive every draw of the node.
    static RecordingNode* create(std::vector<int>* drawn, int tag) {
        auto* node = createAutoreleased<RecordingNode>();
        node->m_drawn = drawn;
        node->setTag(tag);
        return node;
    }

protected:
    // Draw is const, so the record goes through the pointer into the test's vector and changes
    // nothing in the node.
    void draw(RenderQueue&, const Affine&) const override { m_drawn->push_back(getTag()); }

private:
    std::vector<int>* m_drawn = nullptr;
};

// Children with negative z are drawn before their parent, the rest after it, and the same rule
// holds at each level. Here back (z -2) brings 11, 1, 12, then come 4 (z -1), the root 0 and
// middle 2. The hidden node 3 takes its child 31 out with it.
TEST_F(NodeTest, VisitDrawsBackChildrenThenSelfThenFrontAndSkipsHidden) {
    std::vector<int> drawn;
    auto* root = RecordingNode::create(&drawn, 0);
    auto* back = RecordingNode::create(&drawn, 1);
    auto* middle = RecordingNode::create(&drawn, 2);
    auto* hidden = RecordingNode::create(&drawn, 3);
    auto* lessBack = RecordingNode::create(&drawn, 4);
    auto* underHidden = RecordingNode::create(&drawn, 31);
    root->addChild(middle, 0);
    root->addChild(hidden, 3);
    root->addChild(back, -2);
    root->addChild(lessBack, -1);
    back->addChild(RecordingNode::create(&drawn, 12), 1);
    back->addChild(RecordingNode::create(&drawn, 11), -1);
    hidden->addChild(underHidden);
    hidden->setVisible(false);
    layer->addChild(root);

    Director::get().buildFrame();
    EXPECT_EQ(drawn, (std::vector<int>{11, 1, 12, 4, 0, 2}));

    // Touch routing numbers every node in the same order, hidden ones included.
    std::vector<uint32_t> order;
    // The nodes are listed in the order they should be drawn. The casts give the braced list a
    // single element type, since its entries are a mix of Node and RecordingNode pointers.
    for (Node* n :
         {back->getChildByTag(11), static_cast<Node*>(back), back->getChildByTag(12),
          static_cast<Node*>(lessBack), static_cast<Node*>(root), static_cast<Node*>(middle),
          static_cast<Node*>(hidden), static_cast<Node*>(underHidden)})
        order.push_back(n->getDrawOrder());
    // Comparing neighbours is enough to prove the whole sequence strictly rising, so no two nodes
    // may share a number.
    for (size_t i = 1; i < order.size(); ++i)
        EXPECT_LT(order[i - 1], order[i]) << i;
    // The root sits at z 0, so the layer itself comes before the root's whole subtree, whose first
    // node is 11.
    EXPECT_LT(layer->getDrawOrder(), order.front());
}

TEST(NodeDefaultsTest, AnchorsAndScreenSizes) {
    HeadlessEngine engine;
    EXPECT_EQ(Node::create()->getAnchorPoint(), Vec2(0, 0));
    EXPECT_EQ(Scene::create()->getContentSize(), Size(480, 800));
    EXPECT_EQ(Layer::create()->getContentSize(), Size(480, 800));
    EXPECT_EQ(Node::create()->getTag(), kNoTag);
}

// One row of the bounding box table. The rotation is in degrees, and expected is given as x, y,
// width, height in the parent's space. The name also becomes part of the test's name, so it may
// hold only letters, digits and underscores.
struct BoxCase {
    const char* name;
    Size size;
    Vec2 anchor, position;
    float rotation, scaleX, scaleY, skewX;
    Rect expected;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of BoxCase.
// Without it a failing case would be printed as raw bytes.
void PrintTo(const BoxCase& c, std::ostream* os) {
    *os << c.name;
}

class BoundingBoxTest : public ::testing::TestWithParam<BoxCase> {};

TEST_P(BoundingBoxTest, MatchesTheTransformedContent) {
    HeadlessEngine engine;
    const BoxCase& c = GetParam();
    Node* node = Node::create();
    node->setContentSize(c.size);
    node->setAnchorPoint(c.anchor);
    node->setPosition(c.position);
    node->setRotation(c.rotation);
    node->setScale(c.scaleX, c.scaleY);
    node->setSkew(c.skewX, 0);
    Rect box = node->getBoundingBox();
    EXPECT_NEAR(box.minX(), c.expected.minX(), 1e-3);
    EXPECT_NEAR(box.minY(), c.expected.minY(), 1e-3);
    EXPECT_NEAR(box.size.width, c.expected.size.width, 1e-3);
    EXPECT_NEAR(box.size.height, c.expected.size.height, 1e-3);
}

const float kHalfDiagonal = 7.0710678f; // of a 10 x 10 square

// Rows can be worked out by hand. A 10 x 20 box centred on (100, 100) becomes 20 x 10 after a
// quarter turn, so its corner is (90, 95). Doubled about (50, 50) it is 20 x 40 with its corner at
// (40, 30). A 45 degree skew shifts the top edge of a 10 x 10 box by 10 times tan 45, so the width
// grows to 20.
INSTANTIATE_TEST_SUITE_P(
    Cases, BoundingBoxTest,
    ::testing::Values(
        BoxCase{"plain", {10, 20}, {0, 0}, {5, 5}, 0, 1, 1, 0, {5, 5, 10, 20}},
        BoxCase{"centred", {10, 20}, {0.5f, 0.5f}, {100, 100}, 0, 1, 1, 0, {95, 90, 10, 20}},
        BoxCase{"quarterTurnCentred",
                {10, 20},
                {0.5f, 0.5f},
                {100, 100},
                90,
                1,
                1,
                0,
                {90, 95, 20, 10}},
        // Clockwise: the content's right edge swings down below the anchor.
        BoxCase{"quarterTurnClockwise", {10, 20}, {0, 0}, {0, 0}, 90, 1, 1, 0, {0, -10, 20, 10}},
        BoxCase{"eighthTurn",
                {10, 10},
                {0.5f, 0.5f},
                {0, 0},
                45,
                1,
                1,
                0,
                {-kHalfDiagonal, -kHalfDiagonal, 2 * kHalfDiagonal, 2 * kHalfDiagonal}},
        BoxCase{
            "scaledAboutAnchor", {10, 20}, {0.5f, 0.5f}, {50, 50}, 0, 2, 2, 0, {40, 30, 20, 40}},
        BoxCase{"flippedY", {10, 20}, {0, 0}, {0, 0}, 0, 2, -1, 0, {0, -20, 20, 20}},
        BoxCase{"skewedX", {10, 10}, {0, 0}, {0, 0}, 0, 1, 1, 45, {0, 0, 20, 10}}),
    [](const auto& info) { return std::string(info.param.name); });

// The changes pile up on one node, so each must move or resize the box left by those before it. A
// new setter that affects the transform needs a row here.
TEST(NodeTransformTest, CachedTransformFollowsEveryChange) {
    HeadlessEngine engine;
    Node* node = Node::create();
    node->setContentSize({10, 10});
    struct Change {
        const char* what;
        // A plain function pointer, so the lambdas in the table cannot capture anything.
        void (*apply)(Node*);
    };
    const Change changes[] = {
        {"position",
         [](Node* n) {
             n->setPosition(30, 40);
         }},
        {"anchor",
         [](Node* n) {
             n->setAnchorPoint({0.5f, 0.5f});
         }},
        {"rotation",
         [](Node* n) {
             n->setRotation(30);
         }},
        {"scale",
         [](Node* n) {
             n->setScale(3);
         }},
        {"skew",
         [](Node* n) {
             n->setSkew(10, 20);
         }},
        {"content size",
         [](Node* n) {
             n->setContentSize({40, 5});
         }},
    };
    for (const Change& c : changes) {
        Rect before = node->getBoundingBox(); // fills the cache
        c.apply(node);
        // A setter that forgot to mark the cached transform as stale would return the same box as
        // before.
        EXPECT_NE(node->getBoundingBox(), before) << c.what;
    }
}

TEST(NodeTransformTest, WorldAndNodeSpaceThroughNestedParents) {
    HeadlessEngine engine;
    Node* outer = Node::create();
    outer->setPosition(100, 200);
    outer->setScale(2);
    outer->setRotation(90);
    Node* inner = Node::create();
    inner->setContentSize({20, 10});
    // Half of 20 x 10 puts the anchor at the local point (10, 5), the point converted to world
    // space below.
    inner->setAnchorPoint({0.5f, 0.5f});
    inner->setPosition(10, 0);
    outer->addChild(inner);
    // The outer node has no parent to hold it, so this handle does.
    RefPtr<Node> keep(outer);

    // Inner's anchor sits at (10, 0) of outer: doubled and turned clockwise, it
    // lands 20 points below outer's position.
    Vec2 anchorInWorld = inner->convertToWorldSpace({10, 5});
    EXPECT_NEAR(anchorInWorld.x, 100, 1e-4);
    EXPECT_NEAR(anchorInWorld.y, 180, 1e-4);
    // Inner's own x axis points down the screen, two points per unit.
    Vec2 right = inner->convertToWorldSpace({11, 5}) - anchorInWorld;
    EXPECT_NEAR(right.x, 0, 1e-4);
    EXPECT_NEAR(right.y, -2, 1e-4);

    // Going to world space and back must give the same point, also for points outside the content,
    // such as (250, 400).
    for (Vec2 p : {Vec2(0, 0), Vec2(3, -7), Vec2(250, 400)}) {
        Vec2 back = inner->convertToNodeSpace(inner->convertToWorldSpace(p));
        EXPECT_NEAR(back.x, p.x, 1e-3);
        EXPECT_NEAR(back.y, p.y, 1e-3);
    }
}

TEST(RectTest, OverlapCountsTouchingEdges) {
    struct Case {
        Rect other;
        bool overlaps;
    };
    const Rect box(0, 0, 10, 10);
    // Both ranges are closed: a box starting at x = 10 shares an edge and one at (10, 10) shares
    // just a corner, and both overlap. A gap of 0.01 is enough to separate them.
    const Case cases[] = {
        {{5, 5, 10, 10}, true},  {{10, 0, 5, 5}, true},      {{0, 10, 5, 5}, true},
        {{10, 10, 1, 1}, true},  {{10.01f, 0, 5, 5}, false}, {{0, -6, 5, 5}, false},
        {{-20, 2, 5, 1}, false}, {{2, 2, 1, 1}, true},       {{-5, -5, 30, 30}, true},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(box.intersects(c.other), c.overlaps) << c.other.minX() << "," << c.other.minY();
        // The test must not depend on which rectangle is asked, so each pair is tried both ways
        // round.
        EXPECT_EQ(c.other.intersects(box), c.overlaps);
    }
}

// Adds a child of its own when it enters the stage, as screens do.
class SelfBuildingNode : public Node {
public:
    static SelfBuildingNode* create() { return createAutoreleased<SelfBuildingNode>(); }
    void onEnter() override {
        // The child is added after the base call, so it has to enter the stage through addChild
        // itself rather than with children that were already there.
        Node::onEnter();
        ++enters;
        // Entering a second time finds the child from the first and does not add another.
        if (!getChildByTag(1))
            addChild(Node::create(), 0, 1);
    }
    int enters = 0;
};

TEST_F(NodeTest, EnteringAndLeavingTheStage) {
    Node* offStage = Node::create();
    Node* child = Node::create();
    offStage->addChild(child);
    EXPECT_FALSE(child->isRunning());

    layer->addChild(offStage);
    EXPECT_TRUE(offStage->isRunning());
    EXPECT_TRUE(child->isRunning());
    EXPECT_EQ(child->getScene(), scene);

    auto* builder = SelfBuildingNode::create();
    layer->addChild(builder);
    EXPECT_EQ(builder->enters, 1);
    EXPECT_TRUE(builder->getChildByTag(1)->isRunning());

    // Listeners go with their node when it leaves the stage.
    size_t listenersBefore = InputDispatcher::get().touchListenerCount();
    // The new listener starts with a reference held by the test. Releasing it after registration
    // leaves the dispatcher's own reference to keep it alive, as the count below shows.
    auto* listener = new TouchListener();
    InputDispatcher::get().addTouchListener(listener, child);
    listener->release();
    EXPECT_EQ(InputDispatcher::get().touchListenerCount(), listenersBefore + 1);
    // The listener hangs on the child, not on the node being removed, so leaving the stage has to
    // reach down the subtree. No frame has ended yet, so child can still be read afterwards.
    offStage->removeFromParent();
    EXPECT_FALSE(child->isRunning());
    EXPECT_EQ(child->getScene(), nullptr);
    EXPECT_EQ(InputDispatcher::get().touchListenerCount(), listenersBefore);
}

TEST_F(NodeTest, RemoveAllChildrenLeavesThemValidUntilFrameEnd) {
    std::vector<WeakRef<Node>> weak;
    for (int i = 0; i < 4; ++i) {
        Node* child = Node::create();
        layer->addChild(child);
        child->schedule("update", [](float) {});
        weak.emplace_back(child);
    }
    // Ends a frame so the pool lets go of the new nodes, leaving the parent's references as the
    // only ones.
    engine.step(1);
    layer->removeAllChildren();
    EXPECT_TRUE(layer->getChildren().empty());
    for (const auto& w : weak) {
        // An assert, because the lines below dereference the node.
        ASSERT_TRUE(w);
        EXPECT_FALSE(w.get()->isRunning());
        EXPECT_FALSE(w.get()->isScheduled("update"));
    }
    engine.step(1);
    for (const auto& w : weak)
        EXPECT_FALSE(w);
}

// A crowded layer that loses children without anyone reading its list keeps
// the same draw order, tags and places as one that closes up at once: a long
// run of adds, removals and reorders checked against a plain sorted model.
TEST_F(NodeTest, ChildrenLeavingInBurstsKeepTheDrawOrder) {
    struct Entry {
        int tag, z;
        uint32_t arrival;
    };
    // Kept sorted by z and then arrival, the order the real child list must show.
    std::vector<Entry> model;
    uint32_t arrivals = 0;
    // Inserts before the first entry with a greater z, so behind all its equals. With z values 0,
    // 5, 5, a new 0 goes to index 1 and a new 5 to the end.
    auto place = [&](Entry e) {
        auto at =
            std::find_if(model.begin(), model.end(), [&](const Entry& m) { return m.z > e.z; });
        model.insert(at, e);
    };
    std::vector<int> drawn;
    auto* parent = RecordingNode::create(&drawn, -1);
    layer->addChild(parent);
    // A fixed seed makes each run repeat the same steps, so a failing step number can be
    // reproduced.
    uint32_t seed = 12345;
    auto next = [&seed](uint32_t n) {
        // Unsigned arithmetic wraps, as the generator needs. The low bits of such a sequence
        // repeat quickly, so the shift drops them before the remainder is taken. The result lies
        // in 0 to n - 1, and n must not be zero.
        seed = seed * 1664525u + 1013904223u;
        return (seed >> 8) % n;
    };
    int tags = 0;
    for (int step = 0; step < 4000; ++step) {
        // 0 to 3 adds, 4 to 8 removes and 9 reorders. An empty model forces an add, so the other
        // branches have an entry to pick and never ask for a number below zero.
        const uint32_t op = next(10);
        if (op < 4 || model.empty()) {
            // Mostly on top, as projectiles and explosions arrive, sometimes below.
            const int z = next(4) == 0 ? static_cast<int>(next(5)) : 5;
            parent->addChild(RecordingNode::create(&drawn, tags), z, tags);
            // The tag goes up only here, after the node was created and added with the same value.
            place({tags++, z, arrivals++});
        } else if (op < 9) {
            const size_t i = next(static_cast<uint32_t>(model.size()));
            parent->removeChildByTag(model[i].tag);
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            const size_t i = next(static_cast<uint32_t>(model.size()));
            // Copied before the erase, which would leave a reference to the entry pointing at
            // something else.
            Entry moved = model[i];
            model.erase(model.begin() + static_cast<std::ptrdiff_t>(i));
            moved.z = static_cast<int>(next(6));
            // A reorder counts as a new arrival even when z stays the same, so the entry is taken
            // out and placed again behind its peers.
            moved.arrival = arrivals++;
            parent->reorderChild(parent->getChildByTag(moved.tag), moved.z);
            place(moved);
        }
        if (!model.empty()) {
            const Entry& probe = model[next(static_cast<uint32_t>(model.size()))];
            // The lookup by tag runs after each step, between full comparisons, so it must be
            // right while removals are still piling up. The assert guards the dereference on the
            // next line.
            ASSERT_NE(parent->getChildByTag(probe.tag), nullptr) << step;
            EXPECT_EQ(parent->getChildByTag(probe.tag)->getLocalZOrder(), probe.z) << step;
        }
        // Comparing only now and then lets a burst of changes gather first. Reading the list at
        // each step would leave no burst to test.
        if (step % 97 == 0) {
            // Drawing, then reading the list, each close the holes on their own.
            std::vector<int> expected;
            for (const Entry& e : model)
                expected.push_back(e.tag);
            drawn.clear();
            // Drawing comes before childTags, so it meets the list as the latest changes left it.
            Director::get().buildFrame();
            // The parent's own tag is -1. No child has a negative z, so the parent is drawn ahead
            // of them all; the child list does not contain it, hence the erase before the second
            // comparison.
            expected.insert(expected.begin(), -1);
            ASSERT_EQ(drawn, expected) << step;
            expected.erase(expected.begin());
            ASSERT_EQ(childTags(parent), expected) << step;
        }
    }
    std::vector<int> expected;
    for (const Entry& e : model)
        expected.push_back(e.tag);
    // The last check in the loop falls on step 3977, so this one covers the 22 steps after it.
    EXPECT_EQ(childTags(parent), expected);
}

} // namespace
