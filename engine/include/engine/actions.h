#pragma once
// Actions: changes of a node spread over time, stepped once per logic frame.
//
// Timing rules: an action of duration d finishes on the frame at which its
// elapsed time reaches d (within a microsecond, so sixty steps of 1/60 s make
// one second). A sequence hands the time left over by a finished action to
// the next one in the same frame. An action stops when its node is cleaned up.

#include "engine/node.h"
#include "engine/sprite.h"

#include <functional>
#include <initializer_list>
#include <unordered_map>
#include <vector>

namespace eng {

class Action : public Ref {
public:
    /// Binds the action to its node and records start values.
    virtual void start(Node* target);
    /// Advances by dt seconds; returns the time of dt left over after the
    /// action finished (0 while it goes on).
    virtual float step(float dt) = 0;
    virtual bool isDone() const = 0;
    /// Called once when the action finishes or is stopped.
    virtual void stop();
    /// A new action that undoes this one (for example an animation played
    /// backwards). Actions without a meaningful reverse return a copy.
    virtual Action* reverse() const = 0;
    virtual Action* clone() const = 0;
    /// Total duration in seconds; negative for actions that never end.
    virtual float duration() const = 0;

    Node* target() const { return m_target; }
    void setTag(int tag) { m_tag = tag; }
    int getTag() const { return m_tag; }

protected:
    /// True once stop() ran for the current run, or a new run began, since
    /// `run` was read: composites check it after each child's step, because a
    /// call-back may stop (or restart) the action that is stepping it.
    bool interrupted(uint32_t run) const { return m_stopped || m_runs != run; }

    Node* m_target = nullptr;
    int m_tag = kNoTag;
    bool m_stopped = false;
    uint32_t m_runs = 0; // starts so far

private:
    friend class ActionManager;
    bool m_managed = false; // registered with the action manager and not finished
    // Where the manager keeps it while managed: the list and the place in it.
    bool m_startedInUpdate = false;
    size_t m_slot = 0;
};

/// Base of actions with a duration: maps elapsed time to progress t in [0, 1].
class IntervalAction : public Action {
public:
    void start(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return m_done; }
    float duration() const override { return m_duration; }

protected:
    explicit IntervalAction(float duration) : m_duration(duration > 0 ? duration : 0) {}
    /// Applies progress t (0 at start, 1 at the end).
    virtual void update(float t) = 0;
    float m_duration;
    double m_elapsed = 0;
    bool m_done = false;
};

class MoveTo : public IntervalAction {
public:
    static MoveTo* create(float duration, Vec2 to);
    void start(Node* target) override;
    Action* reverse() const override;
    Action* clone() const override;

protected:
    MoveTo(float d, Vec2 to) : IntervalAction(d), m_to(to) {}
    void update(float t) override;
    Vec2 m_to, m_from;
};

class MoveBy : public IntervalAction {
public:
    static MoveBy* create(float duration, Vec2 delta);
    void start(Node* target) override;
    Action* reverse() const override;
    Action* clone() const override;

protected:
    MoveBy(float d, Vec2 delta) : IntervalAction(d), m_delta(delta) {}
    void update(float t) override;
    Vec2 m_delta, m_from;
};

/// Turns to an absolute angle by the shorter way: the turn is (to - start)
/// brought into [-180, 180]; exactly +180 or -180 keeps its sign.
class RotateTo : public IntervalAction {
public:
    static RotateTo* create(float duration, float toDegrees);
    void start(Node* target) override;
    Action* reverse() const override;
    Action* clone() const override;
    /// The turn a RotateTo makes from `from` to `to` (degrees).
    static float turnBetween(float from, float to);

protected:
    RotateTo(float d, float to) : IntervalAction(d), m_to(to) {}
    void update(float t) override;
    float m_to, m_from = 0, m_turn = 0;
};

class RotateBy : public IntervalAction {
public:
    static RotateBy* create(float duration, float deltaDegrees);
    void start(Node* target) override;
    Action* reverse() const override;
    Action* clone() const override;

protected:
    RotateBy(float d, float delta) : IntervalAction(d), m_delta(delta) {}
    void update(float t) override;
    float m_delta, m_from = 0;
};

class ScaleTo : public IntervalAction {
public:
    static ScaleTo* create(float duration, float scale) { return create(duration, scale, scale); }
    static ScaleTo* create(float duration, float sx, float sy);
    void start(Node* target) override;
    Action* reverse() const override;
    Action* clone() const override;

protected:
    ScaleTo(float d, float sx, float sy) : IntervalAction(d), m_toX(sx), m_toY(sy) {}
    void update(float t) override;
    float m_toX, m_toY, m_fromX = 1, m_fromY = 1;
};

class SkewTo : public IntervalAction {
public:
    static SkewTo* create(float duration, float skewX, float skewY);
    void start(Node* target) override;
    Action* reverse() const override;
    Action* clone() const override;

protected:
    SkewTo(float d, float sx, float sy) : IntervalAction(d), m_toX(sx), m_toY(sy) {}
    void update(float t) override;
    float m_toX, m_toY, m_fromX = 0, m_fromY = 0;
};

/// Adds (dr, dg, db) to the node's colour over the duration.
class TintBy : public IntervalAction {
public:
    static TintBy* create(float duration, int dr, int dg, int db);
    void start(Node* target) override;
    Action* reverse() const override;
    Action* clone() const override;

protected:
    TintBy(float d, int r, int g, int b) : IntervalAction(d), m_dr(r), m_dg(g), m_db(b) {}
    void update(float t) override;
    int m_dr, m_dg, m_db;
    Color3 m_from;
};

/// Toggles visibility `blinks` times over the duration; ends with the
/// visibility the node had when it started.
class Blink : public IntervalAction {
public:
    static Blink* create(float duration, int blinks);
    void start(Node* target) override;
    void stop() override;
    Action* reverse() const override;
    Action* clone() const override;

protected:
    Blink(float d, int n) : IntervalAction(d), m_blinks(n) {}
    void update(float t) override;
    int m_blinks;
    bool m_startVisible = true;
};

class Delay : public IntervalAction {
public:
    static Delay* create(float duration);
    Action* reverse() const override;
    Action* clone() const override;

protected:
    explicit Delay(float d) : IntervalAction(d) {}
    void update(float) override {}
};

/// Plays an animation on a sprite; with restore, the original frame comes
/// back at the end (or when stopped).
class Animate : public IntervalAction {
public:
    static Animate* create(Animation* animation);
    void start(Node* target) override;
    void stop() override;
    Action* reverse() const override;
    Action* clone() const override;
    Animation* animation() const { return m_animation.get(); }

protected:
    explicit Animate(Animation* a);
    void update(float t) override;
    RefPtr<Animation> m_animation;
    RefPtr<SpriteFrame> m_original;
    Sprite* m_sprite = nullptr; // the target, when it is a sprite
    int m_shown = -1;
};

/// Runs its actions one after another.
class Sequence : public Action {
public:
    static Sequence* create(std::initializer_list<Action*> actions);
    static Sequence* create(const std::vector<Action*>& actions);
    void start(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return m_index >= m_actions.size(); }
    void stop() override;
    Action* reverse() const override;
    Action* clone() const override;
    float duration() const override;

private:
    std::vector<RefPtr<Action>> m_actions;
    size_t m_index = 0;
};

/// Runs its actions together; done when the longest is done.
class Spawn : public Action {
public:
    static Spawn* create(std::initializer_list<Action*> actions);
    void start(Node* target) override;
    float step(float dt) override;
    bool isDone() const override;
    void stop() override;
    Action* reverse() const override;
    Action* clone() const override;
    float duration() const override;

private:
    std::vector<RefPtr<Action>> m_actions;
};

/// Restarts its inner action whenever it ends; never done.
class RepeatForever : public Action {
public:
    static RepeatForever* create(Action* inner);
    void start(Node* target) override;
    float step(float dt) override;
    bool isDone() const override { return false; }
    void stop() override;
    Action* reverse() const override;
    Action* clone() const override;
    float duration() const override { return -1; }

private:
    RefPtr<Action> m_inner;
};

/// Calls a function once, when reached.
class CallFunc : public Action {
public:
    static CallFunc* create(std::function<void()> fn);
    float step(float dt) override;
    bool isDone() const override { return m_done; }
    void start(Node* target) override;
    Action* reverse() const override { return clone(); }
    Action* clone() const override { return create(m_fn); }
    float duration() const override { return 0; }

private:
    std::function<void()> m_fn;
    bool m_done = false;
};

/// Steps every running action once per logic frame; owned by the director.
class ActionManager {
public:
    static ActionManager& get();
    ~ActionManager();
    /// Starts `action` on `target` and retains it. An action that is already
    /// running is left alone (one line in the log).
    void add(Action* action, Node* target);
    /// Stops `action` if it runs on `target`; any time, also from inside its
    /// own call-back. An action that already ended (even one freed since),
    /// or one that runs on another node, is left alone.
    void remove(Action* action, Node* target);
    /// Stops every action of `target` with this tag.
    void removeByTag(Node* target, int tag);
    /// Stops every action of `target`. Called from the node's destructor too:
    /// for a node being destroyed (no references left) the actions are dropped
    /// without stop(), which would touch the half-destroyed node.
    void removeAll(Node* target);
    size_t countFor(const Node* target) const;
    /// Steps every action by dt, in the order they were started.
    void update(float dt);
    size_t size() const { return m_live; }
    /// Drops every action without stopping it and without touching the nodes
    /// (director reset, shut-down).
    void clear();

private:
    struct Entry {
        RefPtr<Action> action;
        Node* target;
        bool removed;
    };
    void finish(Entry& entry, bool callStop);
    /// The entry of `action`, which is managed.
    Entry& entryOf(const Action* action);
    void sweep();
    std::vector<Entry> m_entries;
    std::vector<Entry> m_added;         // started during update(); stepped from the next frame
    std::vector<RefPtr<Action>> m_dead; // swept actions, released after the sweep
    /// Each node's running actions in the order they started, so stopping a
    /// node's actions costs what it runs, not what every node runs.
    std::unordered_map<const Node*, std::vector<Action*>> m_byTarget;
    size_t m_live = 0;
    bool m_updating = false;
};

} // namespace eng
