#include "engine/bridge.h"

#include "engine/log.h"

#include <nlohmann/json.hpp>

namespace eng {

void RecordingReceiver::receive(const std::string& json) {
    // Only written down: a message is never acted on here.
    log("bridge: %s", json.c_str());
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

void Bridge::send(const std::string& name, const MessageParams& params) {
    m_receiver->receive(encode(name, params));
}

void Bridge::setReceiver(std::unique_ptr<MessageReceiver> receiver) {
    m_receiver = receiver ? std::move(receiver) : std::make_unique<RecordingReceiver>();
}

} // namespace eng
