#pragma once
// What the bosses and the drones share: their factories, hit points of the
// endless mission, escorts, hit flashes, damaged frames, shots, aiming, the
// chains of blasts and the removal. The machine bosses keep their shared
// fields in a CBossCore; these helpers work on what they are handed.

#include "combat/BulletTypes.h"
#include "engine/engine.h"
#include "state/GameTypes.h"

#include <functional>
#include <utility>

namespace boss_parts {

/// Z-order of bosses and drones in the battle layer.
constexpr int BOSS_Z = 34;
/// Z-order of escorts in the battle layer.
constexpr int ESCORT_Z = 31;
/// Seconds between two escorts.
constexpr float ESCORT_INTERVAL = 3.0f;
/// Seconds a hit flash shows.
constexpr float FLASH_TIME = 0.1f;
/// Seconds per explosion frame.
constexpr float BLAST_FRAME_DELAY = 0.066f;
/// Blasts of a part explosion: eleven, at ten random points.
constexpr int PART_BLASTS = 11;
/// Seconds after the death blasts until the boss is removed.
constexpr float REMOVE_DELAY = 1.0f;
/// Mission number of the endless mission.
constexpr int ENDLESS_LEVEL = 8;
/// Seconds a turret (or a drone) takes to turn toward the fighter.
constexpr float AIM_TIME = 0.5f;
/// The heads-up band the bosses' stations keep clear of (points).
constexpr float HUD_BAND = 75.0f;
constexpr eng::Color3 HIT_RED{255, 0, 0};
constexpr const char* WARNING_SOUND = "sounds/Warning.ogg";
constexpr const char* BOSS_MUSIC = "sounds/Boss01.ogg";

/// The static factories of the bosses and drones: `node` (just made with
/// new) is set up by init() and createSprite(`args`...), tagged `tag` and
/// auto-released; null (and `node` deleted) when a step fails.
template <class T, class... Args> T* createBossNode(T* node, int tag, Args&&... args) {
    T* made = eng::setUpAutoreleased(
        node, [&](T* n) { return n->createSprite(std::forward<Args>(args)...); });
    if (made)
        made->setTag(tag);
    return made;
}

/// The empty sprite the blasts play on, centred on `node` above its parts.
eng::Sprite* addEffect(eng::Node* node);

/// Hit points of `pool`: its own, or in the endless mission the integer part
/// of (bosses beaten x 0.4 + 1) x its endless base (where it has one).
int poolHP(const BOSS_POOL& pool);
/// True while the endless mission runs.
bool isEndless();

/// Adds dt to `timer`; true (and `timer` starts again) once it passes `interval`.
bool tick(float& timer, float dt, float interval);
/// Adds dt to `timer`; after 3 s resets it and launches one escort aircraft
/// into the parent of `boss`.
void escortUpdate(eng::Node* boss, float& timer, float dt);
/// The flash clock: adds dt while a flash shows; true on the frame it ends
/// (`baseNormal` is set again; the caller restores the colour).
bool flashEnded(float dt, float& flashTime, bool& baseNormal);
/// A hit turns `part` red unless a flash already shows (or there is no part).
void startFlash(eng::Sprite* part, bool& baseNormal);

/// Shows the damaged frame of a part: `frame`'s "_01.png" ending becomes "_02.png".
void showDamaged(eng::Sprite* part, const char* frame);
/// A part's box moved into the battle layer: part box + (boss x - cw/2, boss y - ch/2);
/// the empty rectangle without a part.
eng::Rect partBox(const eng::Node* boss, const eng::Node* part);
/// A part's position in battle-layer coordinates, by the same rule.
eng::Vec2 partPos(const eng::Node* boss, const eng::Node* part);

/// Rotation (a + 180) that turns a downward-pointing gun at `from` toward
/// `to`, a being the bearing of `to` (clockwise degrees, 0 up). A target on
/// the gun itself gives 180 (straight down).
float aimRotation(eng::Vec2 from, eng::Vec2 to);
/// `v` turned counter-clockwise / clockwise by `degrees`.
eng::Vec2 turnCCW(eng::Vec2 v, float degrees);
eng::Vec2 turnCW(eng::Vec2 v, float degrees);

/// A BULLET_DATA with fParam 0.
BULLET_DATA shotData(int kind, float speed, eng::Vec2 direction, int attack);
/// An enemy shot of `picture` at `pos` in `layer` at z-order `z`; null when
/// there is no layer or no picture.
eng::Node* fire(eng::Node* layer, const BULLET_DATA& data, int picture, eng::Vec2 pos, int z);
/// A ring of `count` shots, directions (0, 1) turned clockwise by i x 360 / count.
void fireRing(eng::Node* layer, int count, float speed, int attack, eng::Vec2 pos, int z);
/// A homing rocket (speed 250) starting along `direction`.
void fireRocket(eng::Node* layer, int attack, eng::Vec2 direction, eng::Vec2 pos, int z);
/// A fan of 8 shots (speed 150) spread from down-left to down-right, at z 30.
void fireFan(eng::Node* layer, int attack, eng::Vec2 muzzle);
/// Every 2 s (by `timer`) a ring of 8 shots (speed 300) from just below the
/// centre of `boss` (0.034 of its height), at z 35.
void ringUpdate(eng::Node* boss, float& timer, float dt, int attack);
/// Turns `gun`, pivoting at `pivot` in the battle layer `layer`, toward the
/// fighter in 0.5 s (nothing without a gun or a fighter).
void aimTurret(eng::Node* gun, eng::Vec2 pivot, eng::Node* layer);
/// A laser (speed 150) along `gun`, pivoting at `pivot`, from its muzzle.
void fireTurretLaser(eng::Node* layer, const eng::Node* gun, eng::Vec2 pivot, int attack, int z);

/// Plays `blasts` explosions on `effect`, moving it in 0.1 s to a random point
/// of `area` (in the effect's parent's coordinates) between two, then calls
/// `done` (if any). The points are drawn now.
void runBlasts(eng::Sprite* effect, eng::Rect area, int blasts, std::function<void()> done);
/// Hides the beaten `boss` and calls `removeSelf` REMOVE_DELAY later.
void hideThenRemove(eng::Node* boss, std::function<void()> removeSelf);
/// The end of a beaten boss: level clear (or the endless reset), its
/// "bossUpdate" stopped and the node removed.
void removeBeaten(eng::Node* boss);
/// The lower half of `part`'s box in its parent's coordinates (empty without a part).
eng::Rect lowerHalf(const eng::Node* part);
/// Level clear, or in the endless mission the reset of its data.
void reportBeaten();

} // namespace boss_parts
