// Actions and the action manager. Everything here runs once per logic frame,
// so nothing on the stepping path allocates.

#include "engine/actions.h"

#include "engine/log.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

// Elapsed time is summed in double from float steps; an action whose elapsed
// time is within this of its duration ends on that frame (sixty steps of
// 1/60 s make one second).
constexpr double kTimeEpsilon = 1e-6;

template <class T> T* autoreleased(T* action) {
    action->autorelease();
    return action;
}

uint8_t clampChannel(int from, int delta, float t) {
    long v = from + std::lround(static_cast<float>(delta) * t);
    return static_cast<uint8_t>(std::clamp(v, 0L, 255L));
}

} // namespace

// --- Action ----------------------------------------------------------------

void Action::start(Node* target) {
    m_target = target;
    m_stopped = false;
    ++m_runs;
}

void Action::stop() {
    m_stopped = true;
}

// --- IntervalAction --------------------------------------------------------

void IntervalAction::start(Node* target) {
    Action::start(target);
    m_elapsed = 0;
    m_done = false;
}

float IntervalAction::step(float dt) {
    if (m_done)
        return dt;
    m_elapsed += dt;
    if (m_elapsed + kTimeEpsilon >= m_duration) {
        m_done = true;
        update(1);
        return static_cast<float>(std::max(0.0, m_elapsed - m_duration));
    }
    update(static_cast<float>(m_elapsed / m_duration));
    return 0;
}

// --- MoveTo, MoveBy ----------------------------------------------------------

MoveTo* MoveTo::create(float duration, Vec2 to) {
    return autoreleased(new MoveTo(duration, to));
}

void MoveTo::start(Node* target) {
    IntervalAction::start(target);
    m_from = target->getPosition();
}

void MoveTo::update(float t) {
    m_target->setPosition(t >= 1 ? m_to : m_from + (m_to - m_from) * t);
}

Action* MoveTo::reverse() const {
    return clone();
}
Action* MoveTo::clone() const {
    return create(m_duration, m_to);
}

MoveBy* MoveBy::create(float duration, Vec2 delta) {
    return autoreleased(new MoveBy(duration, delta));
}

void MoveBy::start(Node* target) {
    IntervalAction::start(target);
    m_from = target->getPosition();
}

void MoveBy::update(float t) {
    m_target->setPosition(m_from + m_delta * t);
}

Action* MoveBy::reverse() const {
    return create(m_duration, -m_delta);
}
Action* MoveBy::clone() const {
    return create(m_duration, m_delta);
}

// --- RotateTo, RotateBy ------------------------------------------------------

RotateTo* RotateTo::create(float duration, float toDegrees) {
    return autoreleased(new RotateTo(duration, toDegrees));
}

float RotateTo::turnBetween(float from, float to) {
    // fmod keeps the sign, so a half turn stays +180 or -180 as asked for:
    // the aircraft paths choose their side of the circle that way.
    float turn = std::fmod(to - from, 360.0f);
    if (turn > 180)
        turn -= 360;
    else if (turn < -180)
        turn += 360;
    return turn;
}

void RotateTo::start(Node* target) {
    IntervalAction::start(target);
    m_from = target->getRotation();
    m_turn = turnBetween(m_from, m_to);
}

void RotateTo::update(float t) {
    m_target->setRotation(m_from + m_turn * t);
}

Action* RotateTo::reverse() const {
    return clone();
}
Action* RotateTo::clone() const {
    return create(m_duration, m_to);
}

RotateBy* RotateBy::create(float duration, float deltaDegrees) {
    return autoreleased(new RotateBy(duration, deltaDegrees));
}

void RotateBy::start(Node* target) {
    IntervalAction::start(target);
    m_from = target->getRotation();
}

void RotateBy::update(float t) {
    m_target->setRotation(m_from + m_delta * t);
}

Action* RotateBy::reverse() const {
    return create(m_duration, -m_delta);
}
Action* RotateBy::clone() const {
    return create(m_duration, m_delta);
}

// --- ScaleTo, SkewTo ---------------------------------------------------------

ScaleTo* ScaleTo::create(float duration, float sx, float sy) {
    return autoreleased(new ScaleTo(duration, sx, sy));
}

void ScaleTo::start(Node* target) {
    IntervalAction::start(target);
    m_fromX = target->getScaleX();
    m_fromY = target->getScaleY();
}

void ScaleTo::update(float t) {
    if (t >= 1)
        m_target->setScale(m_toX, m_toY);
    else
        m_target->setScale(m_fromX + (m_toX - m_fromX) * t, m_fromY + (m_toY - m_fromY) * t);
}

Action* ScaleTo::reverse() const {
    return clone();
}
Action* ScaleTo::clone() const {
    return create(m_duration, m_toX, m_toY);
}

SkewTo* SkewTo::create(float duration, float skewX, float skewY) {
    return autoreleased(new SkewTo(duration, skewX, skewY));
}

void SkewTo::start(Node* target) {
    IntervalAction::start(target);
    m_fromX = target->getSkewX();
    m_fromY = target->getSkewY();
}

void SkewTo::update(float t) {
    if (t >= 1)
        m_target->setSkew(m_toX, m_toY);
    else
        m_target->setSkew(m_fromX + (m_toX - m_fromX) * t, m_fromY + (m_toY - m_fromY) * t);
}

Action* SkewTo::reverse() const {
    return clone();
}
Action* SkewTo::clone() const {
    return create(m_duration, m_toX, m_toY);
}

// --- TintBy ------------------------------------------------------------------

TintBy* TintBy::create(float duration, int dr, int dg, int db) {
    return autoreleased(new TintBy(duration, dr, dg, db));
}

void TintBy::start(Node* target) {
    IntervalAction::start(target);
    m_from = target->getColor();
}

void TintBy::update(float t) {
    m_target->setColor({clampChannel(m_from.r, m_dr, t), clampChannel(m_from.g, m_dg, t),
                        clampChannel(m_from.b, m_db, t)});
}

Action* TintBy::reverse() const {
    return create(m_duration, -m_dr, -m_dg, -m_db);
}
Action* TintBy::clone() const {
    return create(m_duration, m_dr, m_dg, m_db);
}

// --- Blink -------------------------------------------------------------------

Blink* Blink::create(float duration, int blinks) {
    return autoreleased(new Blink(duration, std::max(0, blinks)));
}

void Blink::start(Node* target) {
    IntervalAction::start(target);
    m_startVisible = target->isVisible();
}

void Blink::update(float t) {
    // Each blink spends its first half toggled and its second half back as
    // the node started, so the last blink lands on the starting visibility.
    // The phase comes from the double sum of elapsed time so that the
    // toggles land on the same logic frames every run.
    bool toggled = false;
    if (t < 1 && m_blinks > 0) {
        double phase = (m_elapsed + kTimeEpsilon) / m_duration * m_blinks;
        toggled = phase - std::floor(phase) < 0.5;
    }
    m_target->setVisible(toggled ? !m_startVisible : m_startVisible);
}

void Blink::stop() {
    if (m_target && !m_stopped)
        m_target->setVisible(m_startVisible);
    IntervalAction::stop();
}

Action* Blink::reverse() const {
    return clone();
}
Action* Blink::clone() const {
    return create(m_duration, m_blinks);
}

// --- Delay -------------------------------------------------------------------

Delay* Delay::create(float duration) {
    return autoreleased(new Delay(duration));
}
Action* Delay::reverse() const {
    return clone();
}
Action* Delay::clone() const {
    return create(m_duration);
}

// --- Animate -----------------------------------------------------------------

Animate::Animate(Animation* a) : IntervalAction(a ? a->duration() : 0), m_animation(a) {}

Animate* Animate::create(Animation* animation) {
    if (!animation)
        log("Animate: no animation given; the action shows nothing");
    return autoreleased(new Animate(animation));
}

void Animate::start(Node* target) {
    IntervalAction::start(target);
    // Looked up once per run; the per-frame path uses the stored pointer.
    m_sprite = dynamic_cast<Sprite*>(target);
    if (!m_sprite && m_animation && !m_animation->frames().empty())
        log("Animate: the target is not a sprite; the animation shows nothing");
    m_original = m_sprite ? m_sprite->getSpriteFrame() : nullptr;
    m_shown = -1;
    // Frame 0 is due at elapsed time 0, so it shows as soon as the run begins.
    update(0);
}

void Animate::update(float t) {
    if (!m_sprite || !m_animation)
        return;
    const auto& frames = m_animation->frames();
    const int count = static_cast<int>(frames.size());
    if (count == 0)
        return;
    // Frame i is due once the elapsed time reaches i * delay; the double sum
    // of elapsed time makes the change land on the exact logic frame.
    int index = count - 1;
    const double delay = m_animation->delayPerFrame();
    if (t < 1 && delay > 0)
        index = std::min(count - 1, static_cast<int>((m_elapsed + kTimeEpsilon) / delay));
    if (index == m_shown)
        return;
    m_shown = index;
    m_sprite->setSpriteFrame(frames[static_cast<size_t>(index)].get());
}

void Animate::stop() {
    if (m_sprite && !m_stopped && m_animation && m_animation->restoreOriginalFrame())
        m_sprite->setSpriteFrame(m_original.get());
    m_original.reset();
    IntervalAction::stop();
}

Action* Animate::reverse() const {
    if (!m_animation)
        return clone();
    const auto& frames = m_animation->frames();
    std::vector<SpriteFrame*> backwards;
    backwards.reserve(frames.size());
    for (auto it = frames.rbegin(); it != frames.rend(); ++it)
        backwards.push_back(it->get());
    Animation* played = Animation::create(backwards, m_animation->delayPerFrame());
    played->setRestoreOriginalFrame(m_animation->restoreOriginalFrame());
    return create(played);
}

Action* Animate::clone() const {
    return create(m_animation.get());
}

// --- Sequence ----------------------------------------------------------------

Sequence* Sequence::create(std::initializer_list<Action*> actions) {
    return create(std::vector<Action*>(actions));
}

Sequence* Sequence::create(const std::vector<Action*>& actions) {
    auto* sequence = new Sequence();
    sequence->m_actions.reserve(actions.size());
    for (Action* a : actions) {
        if (a)
            sequence->m_actions.emplace_back(a);
        else
            log("Sequence: a missing action was left out");
    }
    return autoreleased(sequence);
}

void Sequence::start(Node* target) {
    Action::start(target);
    m_index = 0;
    if (!m_actions.empty())
        m_actions[0]->start(target);
}

float Sequence::step(float dt) {
    const uint32_t run = m_runs;
    float left = dt;
    while (m_index < m_actions.size()) {
        Action* current = m_actions[m_index].get();
        left = current->step(left);
        if (interrupted(run) || !current->isDone())
            return 0;
        current->stop();
        if (interrupted(run))
            return 0;
        // The next action starts in this frame with the time left over, so a
        // chain of moves and call-backs keeps the frame timing of one action.
        if (++m_index < m_actions.size())
            m_actions[m_index]->start(m_target);
    }
    return left;
}

void Sequence::stop() {
    if (!m_stopped && m_index < m_actions.size())
        m_actions[m_index]->stop();
    m_index = m_actions.size();
    Action::stop();
}

Action* Sequence::reverse() const {
    auto* sequence = new Sequence();
    sequence->m_actions.reserve(m_actions.size());
    for (auto it = m_actions.rbegin(); it != m_actions.rend(); ++it)
        sequence->m_actions.emplace_back((*it)->reverse());
    return autoreleased(sequence);
}

Action* Sequence::clone() const {
    auto* sequence = new Sequence();
    sequence->m_actions.reserve(m_actions.size());
    for (const auto& a : m_actions)
        sequence->m_actions.emplace_back(a->clone());
    return autoreleased(sequence);
}

float Sequence::duration() const {
    float total = 0;
    for (const auto& a : m_actions) {
        float d = a->duration();
        if (d < 0)
            return -1;
        total += d;
    }
    return total;
}

// --- Spawn -------------------------------------------------------------------

Spawn* Spawn::create(std::initializer_list<Action*> actions) {
    auto* spawn = new Spawn();
    spawn->m_actions.reserve(actions.size());
    for (Action* a : actions) {
        if (a)
            spawn->m_actions.emplace_back(a);
        else
            log("Spawn: a missing action was left out");
    }
    return autoreleased(spawn);
}

void Spawn::start(Node* target) {
    Action::start(target);
    for (auto& a : m_actions)
        a->start(target);
}

float Spawn::step(float dt) {
    const uint32_t run = m_runs;
    bool stepped = false;
    float left = dt;
    for (auto& a : m_actions) {
        if (a->isDone())
            continue;
        // The spawn ends with the longest action, so what is left over is the
        // least left over by those that ended in this frame.
        left = std::min(left, a->step(dt));
        stepped = true;
        if (interrupted(run))
            return 0;
        if (a->isDone()) {
            a->stop();
            if (interrupted(run))
                return 0;
        }
    }
    if (!isDone())
        return 0;
    return stepped ? left : dt;
}

bool Spawn::isDone() const {
    for (const auto& a : m_actions)
        if (!a->isDone())
            return false;
    return true;
}

void Spawn::stop() {
    if (!m_stopped)
        for (auto& a : m_actions)
            if (!a->isDone())
                a->stop();
    Action::stop();
}

Action* Spawn::reverse() const {
    auto* spawn = new Spawn();
    spawn->m_actions.reserve(m_actions.size());
    for (const auto& a : m_actions)
        spawn->m_actions.emplace_back(a->reverse());
    return autoreleased(spawn);
}

Action* Spawn::clone() const {
    auto* spawn = new Spawn();
    spawn->m_actions.reserve(m_actions.size());
    for (const auto& a : m_actions)
        spawn->m_actions.emplace_back(a->clone());
    return autoreleased(spawn);
}

float Spawn::duration() const {
    float longest = 0;
    for (const auto& a : m_actions) {
        float d = a->duration();
        if (d < 0)
            return -1;
        longest = std::max(longest, d);
    }
    return longest;
}

// --- RepeatForever -----------------------------------------------------------

RepeatForever* RepeatForever::create(Action* inner) {
    auto* repeat = new RepeatForever();
    if (inner)
        repeat->m_inner = inner;
    else
        log("RepeatForever: no action given; nothing repeats");
    return autoreleased(repeat);
}

void RepeatForever::start(Node* target) {
    Action::start(target);
    if (m_inner)
        m_inner->start(target);
}

float RepeatForever::step(float dt) {
    if (!m_inner)
        return 0;
    const uint32_t run = m_runs;
    float left = dt;
    for (;;) {
        const float before = left;
        left = m_inner->step(left);
        if (interrupted(run) || !m_inner->isDone())
            return 0;
        m_inner->stop();
        if (interrupted(run))
            return 0;
        m_inner->start(m_target);
        // The new round gets the time left over; a round that used no time
        // (call-backs only) runs once per frame instead of looping for ever.
        if (!(left > 0 && left < before))
            return 0;
    }
}

void RepeatForever::stop() {
    if (!m_stopped && m_inner)
        m_inner->stop();
    Action::stop();
}

Action* RepeatForever::reverse() const {
    return create(m_inner ? m_inner->reverse() : nullptr);
}
Action* RepeatForever::clone() const {
    return create(m_inner ? m_inner->clone() : nullptr);
}

// --- CallFunc ----------------------------------------------------------------

CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* call = new CallFunc();
    call->m_fn = std::move(fn);
    return autoreleased(call);
}

void CallFunc::start(Node* target) {
    Action::start(target);
    m_done = false;
}

float CallFunc::step(float dt) {
    if (m_done)
        return dt;
    m_done = true;
    if (m_fn)
        m_fn();
    return dt;
}

// --- ActionManager -----------------------------------------------------------

ActionManager::~ActionManager() {
    clear();
}

void ActionManager::add(Action* action, Node* target) {
    if (!action || !target) {
        log("ActionManager: runAction without %s ignored", action ? "a node" : "an action");
        return;
    }
    if (action->m_managed) {
        log("ActionManager: the action is already running; runAction ignored");
        return;
    }
    action->m_managed = true;
    ++target->m_actionCount;
    ++m_live;
    action->start(target);
    std::vector<Entry>& list = m_updating ? m_added : m_entries;
    action->m_startedInUpdate = m_updating;
    action->m_slot = list.size();
    list.push_back({action, target, false});
    m_byTarget[target].push_back(action);
}

ActionManager::Entry& ActionManager::entryOf(const Action* action) {
    return (action->m_startedInUpdate ? m_added : m_entries)[action->m_slot];
}

// Takes a running entry out of play. The entry itself is swept at the end of
// the next update, so a loop walking the entries is never disturbed.
void ActionManager::finish(Entry& entry, bool callStop) {
    entry.removed = true;
    entry.action->m_managed = false;
    --m_live;
    auto running = m_byTarget.find(entry.target);
    if (running != m_byTarget.end()) {
        std::vector<Action*>& actions = running->second;
        auto at = std::find(actions.begin(), actions.end(), entry.action.get());
        if (at != actions.end())
            actions.erase(at);
        if (actions.empty())
            m_byTarget.erase(running);
    }
    if (!callStop)
        return;
    --entry.target->m_actionCount;
    entry.action->stop();
}

void ActionManager::remove(Action* action, Node* target) {
    // Matched by address and node, never through the pointer: game code may
    // hold on to an action that has finished and been freed since, and its
    // address may by now belong to an action of another node.
    if (!action || !target || target->m_actionCount == 0)
        return;
    auto running = m_byTarget.find(target);
    if (running == m_byTarget.end())
        return;
    const std::vector<Action*>& actions = running->second;
    if (std::find(actions.begin(), actions.end(), action) != actions.end())
        finish(entryOf(action), true);
}

void ActionManager::removeByTag(Node* target, int tag) {
    if (!target || target->m_actionCount == 0)
        return;
    auto running = m_byTarget.find(target);
    if (running == m_byTarget.end())
        return;
    // Stopping one may start or stop others of the node: decided first.
    std::vector<RefPtr<Action>> tagged;
    for (Action* action : running->second)
        if (action->getTag() == tag)
            tagged.emplace_back(action);
    for (const RefPtr<Action>& action : tagged)
        if (action->m_managed && action->target() == target)
            finish(entryOf(action.get()), true);
}

void ActionManager::removeAll(Node* target) {
    if (!target || target->m_actionCount == 0)
        return;
    // A node with no references left is inside its destructor.
    const bool dying = target->referenceCount() == 0;
    // One at a time from the first started: a stop may start another.
    for (auto running = m_byTarget.find(target); running != m_byTarget.end();
         running = m_byTarget.find(target))
        finish(entryOf(running->second.front()), !dying);
    if (dying)
        target->m_actionCount = 0;
}

size_t ActionManager::countFor(const Node* target) const {
    return target ? target->m_actionCount : 0;
}

void ActionManager::update(float dt) {
    if (m_updating)
        return;
    m_updating = true;
    // Actions started from here on go to m_added, and removals only mark
    // entries, so `e` stays valid while its action runs call-backs.
    const size_t count = m_entries.size();
    for (size_t i = 0; i < count; ++i) {
        Entry& e = m_entries[i];
        if (e.removed)
            continue;
        // Held over the step: a call-back may drop the node's last reference.
        Node* target = e.target;
        target->retain();
        Action* action = e.action.get();
        action->step(dt);
        if (!e.removed && action->isDone())
            finish(e, true);
        target->release();
    }
    sweep();
    m_updating = false;
}

void ActionManager::sweep() {
    do {
        size_t kept = 0;
        for (size_t i = 0; i < m_entries.size(); ++i) {
            if (m_entries[i].removed) {
                m_dead.push_back(std::move(m_entries[i].action));
                continue;
            }
            m_entries[i].action->m_slot = kept;
            if (kept != i)
                m_entries[kept] = std::move(m_entries[i]);
            ++kept;
        }
        m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(kept), m_entries.end());
        for (auto& e : m_added) {
            if (e.removed) {
                m_dead.push_back(std::move(e.action));
                continue;
            }
            e.action->m_startedInUpdate = false;
            e.action->m_slot = m_entries.size();
            m_entries.push_back(std::move(e));
        }
        m_added.clear();
        // Releasing may free call-backs that hold nodes, and what those start
        // lands in m_added: merge it too, so it still steps from the next frame.
        m_dead.clear();
    } while (!m_added.empty());
}

void ActionManager::clear() {
    for (auto* list : {&m_entries, &m_added})
        for (auto& e : *list)
            if (!e.removed) {
                e.removed = true;
                e.action->m_managed = false;
            }
    m_byTarget.clear();
    m_live = 0;
    if (m_updating)
        return; // swept when the update ends
    std::vector<Entry> entries, added;
    entries.swap(m_entries);
    added.swap(m_added);
    // `entries` and `added` release their actions here, with the manager
    // already empty for anything those releases call back into.
}

} // namespace eng
