#pragma once
// The exit dialog that the back key opens on the main menu: asks whether to
// quit and advertises one recommended app, drawn by weight from the list the
// app's Java side leaves in the settings store ("exit_key", ready once
// "exitLoad" is true). Until that list is ready the dialog is not built and
// the back key quits at once.

#include "engine/engine.h"

#include <string>

class ExitRecommendLayer : public eng::Layer {
public:
    /// The dialog for a screen of width x height points, auto-released; the
    /// caller adds it with z-order 50 and closes it at once with hide(). It
    /// becomes the current instance. A landscape screen turns it by -90 degrees.
    static ExitRecommendLayer* createLayer(float width, float height);
    /// The dialog most recently made by createLayer, or null once it is gone.
    static ExitRecommendLayer* getInstance();

    /// Opens the dialog (banners hidden); quits the application when the
    /// dialog is not built yet.
    void show();
    /// Closes the dialog and brings the banners back.
    void hide();
    /// Whether the Java side has finished ("exitLoad"); re-reads "exit_key"
    /// while the list is still empty.
    bool isFinish();
    /// Builds the dialog once: background, title, the advertised app (if the
    /// draw picks one) and the Yes, More and Cancel buttons.
    void initUI();

    /// Scales `node` so that it measures `size` design units (720 x 1280 space).
    void setSpriteSize(eng::Node* node, eng::Size size) const;
    /// A point of the 720 x 1280 design space on this screen.
    eng::Vec2 getRealPosition(eng::Vec2 point) const;

    void imageMenuClick(eng::MenuItem* sender);
    void yesMenuClick(eng::MenuItem* sender);
    void moreMenuClick(eng::MenuItem* sender);
    void cancelMenuClick(eng::MenuItem* sender);

    float getRateX() const { return m_fRateX; }
    void setRateX(float rate) { m_fRateX = rate; }
    float getRateY() const { return m_fRateY; }
    void setRateY(float rate) { m_fRateY = rate; }

    /// The dialog has been built (the back key then opens it).
    bool isReady() const { return m_bReady; }
    /// The advertised app's store link; empty when no app is advertised.
    const std::string& getUrl() const { return m_strUrl; }

    bool init() override;
    void onEnter() override;
    void onExit() override;

private:
    ExitRecommendLayer() = default;

    void recommendUpdate(float dt);

    float m_fRateX = 1;
    float m_fRateY = 1;
    std::string m_strData;
    bool m_bReady = false;
    std::string m_strUrl;
    eng::Menu* m_pMenu = nullptr;
};
