#pragma once
// The message bridge to the app's host side: fire-and-forget messages with a
// name and optional string parameters, sent as one compact JSON object.

#include <memory>
#include <string>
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

/// Logs and keeps each message. Nothing received is executed or opened.
class RecordingReceiver : public MessageReceiver {
public:
    void receive(const std::string& json) override;
    const std::vector<std::string>& messages() const { return m_messages; }
    void clear() { m_messages.clear(); }

private:
    std::vector<std::string> m_messages;
};

class Bridge {
public:
    /// Uses a RecordingReceiver until another receiver is set.
    Bridge();
    /// {"calling_method_name":name,"calling_method_params":{...}}; the params
    /// member only when there are parameters; every non-ASCII character is
    /// written as a \u escape.
    static std::string encode(const std::string& name, const MessageParams& params = {});
    void send(const std::string& name, const MessageParams& params = {});
    void setReceiver(std::unique_ptr<MessageReceiver> receiver);
    MessageReceiver& receiver() { return *m_receiver; }

private:
    std::unique_ptr<MessageReceiver> m_receiver;
};

} // namespace eng
