#pragma once
// How the screens follow one another. Every change replaces the running scene
// (no transition, no scene stack); these build the scene to go to.

namespace eng {
class Scene;
}

namespace SceneFlow {

/// The first screen after launch.
eng::Scene* createFirstScene();
/// The main menu. The battle leaves to it after a failure, an abandoned
/// mission or a cleared seventh mission.
eng::Scene* createMainMenu();
/// The briefing of the current mission; the battle leaves to it after
/// clearing missions 1 to 6, once the next mission is selected.
eng::Scene* createMissionBriefing();
/// The battle of the current mission and fighter: after the briefing, or
/// without passing through the menus (the command line's mission and
/// fighter, the autoplay demo, a replay). A recording of this run starts here.
eng::Scene* createBattle();

} // namespace SceneFlow
