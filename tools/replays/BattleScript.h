#pragma once
// A player made of numbers: scripted input for recorded test battles that
// are not flown by the autoplay pilot. The finger sweeps to and fro, lifts
// and lands again; optionally it pauses and goes on, taps the bomb button,
// leaves the window for a moment, the battle steers by tilt, the keys pause
// and bomb, or the player leaves the battle from its pause panel. Some of it
// helps the autoplay pilot (a held item let go, a bomb on the boss); the
// script then plays with fingers of its own beside the pilot's.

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
    /// A held item is let go by a double tap on the fighter a second after
    /// it was taken (with bHoldForLasers, only while a laser is on the screen).
    bool bDoubleTap = false;
    bool bHoldForLasers = false;
    int nLetGo = 0;           ///< only this held item is let go (ITEM_KINDS; 0: any)
    bool bBombBoss = false;   ///< the bomb button is tapped on a full bar while the boss is there
    bool bRam = false;        ///< the finger goes after the nearest helicopter
    bool bSeekLasers = false; ///< behind its shield, the fighter goes under the nearest laser
};

/// Starts `script` on the battle `app` is about to launch; it acts at the
/// start of each frame, as a player's input arrives between frames.
void startBattleScript(const BATTLE_SCRIPT& script, eng::Application& app);
