/*
 * Keeps sorted vectors of a layer's children by tag, so a lookup needs no walk of the whole layer.
 * The first call of of() fills them and hands them to the layer as its child observer; after that
 * the child callbacks keep them current. A callback finds the list through listOf, then inserts or
 * erases by binary search. That search relies on the order of before(), so a listed child's
 * z-order and arrival must stay as they were at insertion.
 */
#include "combat/TargetLists.h"

#include "combat/CBullet.h"
#include "combat/Tags.h"

#include <algorithm>
#include <cassert>
#include <memory>

CTargetLists& CTargetLists::of(eng::Node* layer) {
    if (eng::ChildObserver* observer = layer->getChildObserver()) {
        assert(dynamic_cast<CTargetLists*>(observer) && "the layer is observed by another index");
        return *static_cast<CTargetLists*>(observer);
    }
    auto lists = std::make_unique<CTargetLists>();
    // The children are already in child order: appending keeps it.
    for (eng::Node* child : layer->getChildren()) {
        const int list = listOf(child, child->getTag());
        if (list >= 0)
            lists->m_vLists[list].push_back(child);
    }
    // The reference is taken first: the move hands ownership to the layer and `lists` can no
    // longer be used.
    CTargetLists& made = *lists;
    layer->setChildObserver(std::move(lists));
    return made;
}

int CTargetLists::listOfTarget(int tag) {
    switch (tag) {
    case TAG_ENEMY_PLANE:
        return AIRCRAFT;
    case TAG_ARMY:
        return ARMY;
    case TAG_BOSS:
        return BOSS;
    case TAG_HELICOPTER:
        return HELICOPTER;
    case TAG_DRONE:
        return DRONE;
    case TAG_PLAYER:
        return PLAYER;
    default:
        return -1;
    }
}

int CTargetLists::listOf(const eng::Node* child, int tag) {
    if (tag != TAG_ENEMY_BULLET)
        return listOfTarget(tag);
    assert(dynamic_cast<const CBullet*>(child) && "TAG_ENEMY_BULLET on a non-projectile");
    // A projectile's kind is fixed when it is made, before it joins the
    // layer, and rockets are never turned by the shield: a rocket stays one.
    return static_cast<const CBullet*>(child)->getKind() == BULLET_TRACK_ROCKET ? ROCKETS : -1;
}

const std::vector<eng::Node*>& CTargetLists::tagged(int tag) const {
    // Static, so the returned reference outlives the call. TAG_ENEMY_BULLET ends here too; its
    // rockets are reached through enemyRockets().
    static const std::vector<eng::Node*> none;
    const int list = listOfTarget(tag);
    return list >= 0 ? m_vLists[list] : none;
}

eng::Node* CTargetLists::player() const {
    const std::vector<eng::Node*>& players = m_vLists[PLAYER];
    return players.empty() ? nullptr : players.front();
}

bool CTargetLists::before(const eng::Node* a, const eng::Node* b) {
    if (a->getLocalZOrder() != b->getLocalZOrder())
        return a->getLocalZOrder() < b->getLocalZOrder();
    return a->getOrderOfArrival() < b->getOrderOfArrival();
}

void CTargetLists::insert(eng::Node* child, int list) {
    std::vector<eng::Node*>& nodes = m_vLists[list];
    // A new child is last within its z-order, so this is nearly always the end.
    nodes.insert(std::upper_bound(nodes.begin(), nodes.end(), child, before), child);
}

void CTargetLists::erase(eng::Node* child, int list) {
    std::vector<eng::Node*>& nodes = m_vLists[list];
    auto at = std::lower_bound(nodes.begin(), nodes.end(), child, before);
    // lower_bound gives the first node not before the child, which may be another one; an unlisted
    // child erases nothing.
    if (at != nodes.end() && *at == child)
        nodes.erase(at);
}

void CTargetLists::childAdded(eng::Node* child) {
    const int list = listOf(child, child->getTag());
    if (list >= 0)
        insert(child, list);
}

void CTargetLists::childRemoved(eng::Node* child) {
    const int list = listOf(child, child->getTag());
    if (list >= 0)
        erase(child, list);
}

void CTargetLists::childRetagged(eng::Node* child, int oldTag) {
    // The child already carries its new tag, so its old list can be found only through oldTag. A
    // plain bullet going from TAG_PLAYER_BULLET to TAG_ENEMY_BULLET gives -1 twice and changes
    // nothing.
    const int from = listOf(child, oldTag);
    const int to = listOf(child, child->getTag());
    if (from == to)
        return;
    if (from >= 0)
        erase(child, from);
    if (to >= 0)
        insert(child, to);
}

eng::Node* findPlayer(eng::Node* layer) {
    return layer ? CTargetLists::of(layer).player() : nullptr;
}
