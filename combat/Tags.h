#pragma once
// Node tags of the battle layer's children. Combat nodes know each other only
// through these: the battle layer keeps its combat children in one list per
// tag (CTargetLists), and a projectile, pickup or enemy takes a child from the
// list of a tag and only then treats it as the class the tag names, through
// combat's target table (TARGET_TABLE).
//
// Target contract: every class that can be hit offers the non-virtual members
//   bool isCheck()            - true while it can be hit; false from the moment
//                               it starts dying, for at least one frame before
//                               it leaves the layer (tracking rockets drop it);
//   eng::Rect getCurBoundbox() - its hit rectangle in battle-layer coordinates;
//   void underAttack(int damage).
// They are reached after the tag check through the target table, never
// through a base class.

constexpr int TAG_ENEMY_PLANE = 10000;   // CEnemySprite: aircraft, mines, commandos, escorts
constexpr int TAG_ARMY = 11000;          // CArmySprite
constexpr int TAG_BOSS = 12000;          // CBoss, CBossTwo to CBossSeven
constexpr int TAG_HELICOPTER = 13000;    // CHelicopterSprite
constexpr int TAG_DRONE = 14000;         // CDrone
constexpr int TAG_PLAYER = 20000;        // CPlayerSprite
constexpr int TAG_ENEMY_BULLET = 30000;  // every enemy CBullet
constexpr int TAG_PLAYER_BULLET = 40000; // every player CBullet
