#pragma once
// The message bridge to the app's host side: fire-and-forget messages with a
// name and optional string parameters, sent as one compact JSON object.

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace eng {

using MessageParams = std::vector<std::pair<std::string, std::string>>;

/// Whatever receives the JSON text on the other side.
class MessageReceiver {
public:
    virtual ~MessageReceiver() = default;
    virtual void receive(const std::string& json) = 0;
};

/// Keeps each message for whoever asks (tests, the headless engine).
/// Nothing received is executed, opened or printed.
class RecordingReceiver : public MessageReceiver {
public:
    void receive(const std::string& json) override;
    const std::vector<std::string>& messages() const { return m_messages; }
    void clear() { m_messages.clear(); }

private:
    std::vector<std::string> m_messages;
};

/// Asks the player's web browser to open `url` (an address isWebAddress
/// accepts); false when it could not be asked. A backend that has a browser
/// at hand (the desktop window, the page) gives one to the bridge.
using BrowserOpener = std::function<bool(const std::string& url)>;

/// Longest address handed to the browser, in bytes.
inline constexpr size_t kMaxWebAddressLength = 2048;

/// Dot-separated labels of letters, digits and inner "-" (none empty, at most
/// 63 bytes each), at most 253 bytes in all.
bool isHostName(std::string_view host);

/// True for "https://" followed by a host name (isHostName), an optional port 1 to 65535, then a
/// path, query and fragment of URL characters only ("%" with two hex digits for anything else), at
/// most kMaxWebAddressLength bytes. Refused: every other scheme, spaces, control and non-ASCII
/// bytes, user names before the host (they disguise where the address leads) and bracketed IP
/// literals.
bool isWebAddress(const std::string& url);

class Bridge {
public:
    /// Uses a RecordingReceiver until another receiver is set.
    Bridge();
    /// {"calling_method_name":name,"calling_method_params":{...}}; the params
    /// member only when there are parameters; every non-ASCII character is
    /// written as a \u escape.
    static std::string encode(const std::string& name, const MessageParams& params = {});
    /// The name and parameters of an envelope `encode` wrote; false for any
    /// other text (not JSON, no name, a parameter that is not a string).
    static bool decode(const std::string& json, std::string& name, MessageParams& params);
    void send(const std::string& name, const MessageParams& params = {});
    void setReceiver(std::unique_ptr<MessageReceiver> receiver);
    MessageReceiver& receiver() { return *m_receiver; }

    /// The player's browser; an empty function means there is none (headless).
    void setBrowser(BrowserOpener opener) { m_browser = std::move(opener); }
    bool hasBrowser() const { return static_cast<bool>(m_browser); }
    /// Opens `url` in the player's browser. False, with one log line, when it
    /// is not a web address (isWebAddress) or there is no browser.
    bool openInBrowser(const std::string& url);

private:
    std::unique_ptr<MessageReceiver> m_receiver;
    BrowserOpener m_browser;
};

} // namespace eng
