#pragma once
// The row of recommended-app icons above the main menu's carousel. The list
// ("icon_key") and the icon pictures come from the app's Java side, which
// sets "iconLoad" once they are ready; the row is built once after that, and
// a tap on an icon opens that app's store page.

#include "engine/engine.h"

#include <string>
#include <vector>

class IconRecommendLayer : public eng::Layer {
public:
    /// The strip for a screen of width x height points, auto-released. At most
    /// `count` icons of `iconSize` design units, `distance` apart, centred on
    /// the design x `centerX` (720 x 1280 space, 1280 x 720 in landscape).
    /// The main menu passes (true, 480, 800, 5, 360, 90, 20) and adds the
    /// layer at (0, 260) with z-order 50.
    static IconRecommendLayer* createLayer(bool enable, float width, float height, int count,
                                           float centerX, float iconSize, float distance);

    /// Whether the icons react to taps; a row built later takes the flag too.
    void setEnable(bool enable);
    /// Whether the Java side has finished ("iconLoad"); re-reads "icon_key"
    /// while the list is still empty.
    bool isFinish();
    /// Builds the row once, when the list is ready and not empty.
    void initImage();

    /// Scales `node` uniformly to `size` x max(rateX, rateY) in both directions.
    void setSpriteSize(eng::Node* node, float size) const;
    /// A point of the design space on this screen.
    eng::Vec2 getRealPosition(eng::Vec2 point) const;

    /// Opens the store page of the tapped icon's app.
    void imageMenuClick(eng::MenuItem* sender);

    float getRateX() const { return m_fRateX; }
    void setRateX(float rate) { m_fRateX = rate; }
    float getRateY() const { return m_fRateY; }
    void setRateY(float rate) { m_fRateY = rate; }
    int getCount() const { return m_nCount; }
    void setCount(int count) { m_nCount = count; }
    float getIconSize() const { return m_fIconSize; }
    void setIconSize(float size) { m_fIconSize = size; }
    float getDistance() const { return m_fDistance; }
    void setDistance(float distance) { m_fDistance = distance; }
    float getCenterX() const { return m_fCenterX; }
    void setCenterX(float x) { m_fCenterX = x; }
    /// The menu holding the icons; null until the row is built.
    eng::Menu* getIMenu() const { return m_pIMenu; }
    void setIMenu(eng::Menu* menu) { m_pIMenu = menu; }

    bool isBuilt() const { return m_bBuilt; }
    /// The package id of each icon, indexed by the icon's tag.
    const std::vector<std::string>& getPackages() const { return m_vPackages; }

    bool init() override;
    void onEnter() override;
    void onExit() override;

private:
    IconRecommendLayer() = default;

    void recommendUpdate(float dt);

    float m_fRateX = 1;
    float m_fRateY = 1;
    int m_nCount = 0;
    float m_fIconSize = 0;
    float m_fDistance = 0;
    float m_fCenterX = 0;
    eng::Menu* m_pIMenu = nullptr;
    std::string m_strData;
    bool m_bBuilt = false;
    bool m_bEnable = true;
    std::vector<std::string> m_vPackages;
};
