#pragma once
// The store's web search for the publisher's apps. Host and publisher name
// are settings, so the Java side or a build can point them elsewhere; a
// missing or unusable value falls back to the defaults below.

#include <string>

namespace StoreLinks {

inline constexpr const char* HOST_KEY = "store_search_host";
inline constexpr const char* PUBLISHER_KEY = "store_publisher";
inline constexpr const char* DEFAULT_HOST = "store.korvanta.example";
inline constexpr const char* DEFAULT_PUBLISHER = "Korvanta Games";

/// "https://" host "/search?q=pub:" publisher, the publisher percent-encoded.
std::string publisherSearchURL();

/// A host name: letters, digits, "-" and "." in non-empty parts, at most 253
/// characters.
bool isSafeHost(const std::string& host);

} // namespace StoreLinks
