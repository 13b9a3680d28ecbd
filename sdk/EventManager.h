#pragma once

#include <any>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace game {

/// A string-bus listener: one payload of any type.
using MessageDelegate = std::function<void(const std::any& param)>;

/// The SDK's string-keyed event bus with integer listener handles. Main thread only.
class EventManager {
public:
    struct MessageEvent {
        int handle = 0;
        MessageDelegate e;
    };

    static EventManager& GetInstance();

    /// Adds a listener of `eventName`; returns its handle (the first is 1).
    int AddListenerEvent(const std::string& eventName, MessageDelegate cb);
    /// Calls the name's listeners in the order added; one added meanwhile is called too.
    void DispatchEvent(const std::string& eventName, const std::any& param);
    /// Removes the listener with that handle; nothing for an unknown one.
    void RemoveEvent(int handle);

private:
    int _handle = 0;
    std::map<std::string, std::vector<MessageEvent>> _eventDic;
};

}  // namespace game
