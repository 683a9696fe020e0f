#pragma once
// A player made of numbers: scripted input for recorded test battles that
// are not flown by the autoplay pilot. The finger sweeps to and fro, lifts
// and lands again; optionally it pauses and goes on, taps the bomb button,
// leaves the window for a moment, the battle steers by tilt, the keys pause
// and bomb, or the player leaves the battle from its pause panel.

namespace eng {
class Application;
}

struct BATTLE_SCRIPT {
    bool bTouch = true;   ///< the finger steers
    bool bTilt = false;   ///< tilt readings every frame
    bool bButtons = true; ///< pause and continue, the bomb button
    bool bAway = false;   ///< the app goes to the background and back
    bool bKeys = false;   ///< P pauses and goes on, Space bombs, the arrows are pressed
    int nLeaveAt = 0;     ///< at this frame P, Up and Return leave the battle (0: never)
};

/// Starts `script` on the battle `app` is about to launch; it acts at the
/// start of each frame, as a player's input arrives between frames.
void startBattleScript(const BATTLE_SCRIPT& script, eng::Application& app);
