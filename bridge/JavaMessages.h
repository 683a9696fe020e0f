#pragma once
// The messages the game sends to the app's Java side. Fire-and-forget: nothing
// comes back, and the game never depends on a message being delivered.

#include <string>

namespace JavaMessages {

/// The Rate button's address; the Java side turns it into the store's rating page.
inline constexpr const char* COMMENT_URL = "comment_url";

/// The store link of an app is this followed by its package id.
inline constexpr const char* MARKET_DETAILS = "market://details?id=";

/// MARKET_DETAILS followed by the package id: the store page of an app.
std::string marketURL(const std::string& packageId);

/// "openURL" with "url": opens a store page or a web address.
void openURL(const std::string& url);

/// "setBannerVisible" with "bannerAds" and "myBannerAds" as "true" or "false":
/// shows or hides the two banner areas.
void setBannerVisible(bool bannerAds, bool myBannerAds);

/// "showComment": asks the player to rate the game.
void showComment();

/// "showFullScreen": shows the full-screen page.
void showFullScreen();

} // namespace JavaMessages
