#include "engine/bridge.h"

#include "engine/log.h"

#include <nlohmann/json.hpp>

#include <cstdio>

namespace eng {

namespace {

/// Longest part of a refused address a log line repeats.
constexpr size_t kExcerptLength = 120;

} // namespace

void RecordingReceiver::receive(const std::string& json) {
    // Only kept: a message is never acted on here, and a headless run's
    // report stays the game's own.
    m_messages.push_back(json);
}

Bridge::Bridge() : m_receiver(std::make_unique<RecordingReceiver>()) {}

std::string Bridge::encode(const std::string& name, const MessageParams& params) {
    // Members keep the order they are given in, so a message reads the same every time.
    nlohmann::ordered_json message;
    message["calling_method_name"] = name;
    if (!params.empty()) {
        nlohmann::ordered_json members = nlohmann::ordered_json::object();
        for (const auto& [key, value] : params)
            members[key] = value;
        message["calling_method_params"] = std::move(members);
    }
    // Compact, every non-ASCII character as \u; invalid UTF-8 becomes U+FFFD
    // instead of failing the send.
    return message.dump(-1, ' ', true, nlohmann::ordered_json::error_handler_t::replace);
}

bool Bridge::decode(const std::string& json, std::string& name, MessageParams& params) {
    const nlohmann::ordered_json message = nlohmann::ordered_json::parse(json, nullptr, false);
    if (!message.is_object())
        return false;
    const auto named = message.find("calling_method_name");
    if (named == message.end() || !named->is_string())
        return false;
    MessageParams read;
    if (const auto members = message.find("calling_method_params"); members != message.end()) {
        if (!members->is_object())
            return false;
        for (const auto& [key, value] : members->items()) {
            if (!value.is_string())
                return false;
            read.emplace_back(key, value.get<std::string>());
        }
    }
    name = named->get<std::string>();
    params = std::move(read);
    return true;
}

bool Bridge::openInBrowser(const std::string& url) {
    if (!isWebAddress(url)) {
        log("bridge: not opened, not an https address: \"%s\"",
            logExcerpt(url, kExcerptLength).c_str());
        return false;
    }
    if (!m_browser) {
        log("bridge: no browser here to open %s", url.c_str());
        return false;
    }
    return m_browser(url);
}

void Bridge::send(const std::string& name, const MessageParams& params) {
    m_receiver->receive(encode(name, params));
}

void Bridge::setReceiver(std::unique_ptr<MessageReceiver> receiver) {
    m_receiver = receiver ? std::move(receiver) : std::make_unique<RecordingReceiver>();
}

} // namespace eng
