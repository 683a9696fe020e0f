#pragma once
// The battle layer's combat children sorted by tag, kept in step with its
// child list as children arrive, leave and change tag. A projectile tests
// only the lists of what it can hit, so its cost follows the number of its
// targets, not the number of the layer's children. Every list keeps the
// layer's child order (z-order, then arrival): where several targets overlap,
// the one a walk of the children would meet first is still the one hit.

#include "engine/node.h"

#include <vector>

class CTargetLists : public eng::ChildObserver {
public:
    /// The lists of `layer`, built from its children on first use and then
    /// kept by the layer itself. The layer's child observer is always these
    /// lists.
    static CTargetLists& of(eng::Node* layer);

    /// Children tagged TAG_ENEMY_PLANE, TAG_ARMY, TAG_BOSS, TAG_HELICOPTER,
    /// TAG_DRONE or TAG_PLAYER, in child order; empty for any other tag.
    const std::vector<eng::Node*>& tagged(int tag) const;
    /// The enemies' tracking rockets (TAG_ENEMY_BULLET of the rocket kind),
    /// in child order: the only enemy shots the fighter's shots can hit.
    const std::vector<eng::Node*>& enemyRockets() const { return m_vLists[ROCKETS]; }
    /// The first child tagged TAG_PLAYER, or null.
    eng::Node* player() const;

    /// True when `a` comes before `b` in the layer's child order.
    static bool before(const eng::Node* a, const eng::Node* b);

    void childAdded(eng::Node* child) override;
    void childRemoved(eng::Node* child) override;
    void childRetagged(eng::Node* child, int oldTag) override;

private:
    enum { AIRCRAFT, ARMY, BOSS, HELICOPTER, DRONE, PLAYER, ROCKETS, LIST_COUNT };
    /// The list of the target tag `tag`, or -1.
    static int listOfTarget(int tag);
    /// The list a child with `tag` belongs to, or -1.
    static int listOf(const eng::Node* child, int tag);
    void insert(eng::Node* child, int list);
    void erase(eng::Node* child, int list);

    std::vector<eng::Node*> m_vLists[LIST_COUNT];
};

/// The fighter in `layer` (its first child tagged TAG_PLAYER), or null. Enemies
/// aim at it and ram it, pickups and shots look for it through this.
eng::Node* findPlayer(eng::Node* layer);
