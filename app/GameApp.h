#pragma once
// The application object the platform creates first: it fixes the view, the
// frame step and the texture key, and starts the first scene.

#include "engine/engine.h"

#include <string>

class GameApp : public eng::Application {
public:
    /// Design area in points (portrait).
    static constexpr float DESIGN_WIDTH = 480.0f;
    static constexpr float DESIGN_HEIGHT = 800.0f;
    /// Window when the platform has no view yet (desktop), in pixels.
    static constexpr float WINDOW_WIDTH = 360.0f;
    static constexpr float WINDOW_HEIGHT = 600.0f;
    static constexpr double FRAME_INTERVAL = 1.0 / 60.0;

    /// The battle to open straight away instead of the main menu (command
    /// line, autoplay demo): mission number 1 to 8 and fighter kind 0 to 5.
    struct Launch {
        int nMission = 1;
        int nFighter = 0;
        bool bAutoplay = false; ///< the autoplay pilot flies the fighter
        /// The demo plays on a store of its own; once it is left for the main
        /// menu the game goes on with the player's store at this path (empty:
        /// on the demo's store).
        std::string strPlayerStore = {};
    };

    /// Launching opens the main menu.
    GameApp() = default;
    /// Launching goes straight into the battle of `launch`.
    explicit GameApp(Launch launch) : m_launch(launch), m_bStraightToBattle(true) {}
    /// Shuts the audio engine down.
    ~GameApp() override;

    void setSurfaceAttributes(eng::SurfaceAttributes& attributes) override;
    bool onLaunched() override;
    /// Pauses a battle under its pause panel, stops drawing and pauses the music.
    void onEnterBackground() override;
    /// Draws again and resumes the music, if it was playing when the app left.
    void onEnterForeground() override;

    const Launch& launch() const { return m_launch; }

private:
    Launch m_launch;
    bool m_bStraightToBattle = false;
    bool m_bMusicWasPlaying = false; ///< when the app went to the background
};
