#pragma once
// The store's web addresses: an app's page and the search for the
// publisher's apps. The host and the publisher's name are settings, so the
// Java side or a build can point them elsewhere; a missing or unusable value
// falls back to the defaults below.

#include <string>

namespace StoreLinks {

/// The store's host on the web, one for its app pages and its search.
inline constexpr const char* WEB_HOST_KEY = "store_web_host";
inline constexpr const char* DEFAULT_WEB_HOST = "store.korvanta.example";
inline constexpr const char* PUBLISHER_KEY = "store_publisher";
inline constexpr const char* DEFAULT_PUBLISHER = "Korvanta Games";
/// This game's own package id: the app Rate asks the player to rate.
inline constexpr const char* GAME_PACKAGE = "com.korvanta.game";

/// "https://" followed by the store's host (the setting when it is a host
/// name): where every store address begins.
std::string webBase();

/// The web page of the app `packageId` (a safe package id):
/// webBase() "/details?id=" packageId.
std::string appPageURL(const std::string& packageId);

/// webBase() "/search?q=pub:" publisher, the publisher percent-encoded.
std::string publisherSearchURL();

/// The web address an "openURL" address stands for where the game opens it
/// itself: the Rate button's "comment_url" is this game's page, a store link
/// ("market://details?id=" and a package id) that app's page. Any other
/// address comes back as it is, for the bridge to check.
std::string browserAddress(const std::string& url);

} // namespace StoreLinks
