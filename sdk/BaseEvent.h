#pragma once

#include <any>
#include <map>
#include <string>
#include <string_view>
#include <typeinfo>

#include "sdk/EventManager.h"
#include "sdk/TypeName.h"

namespace game {

/// A front end of the string bus: event names are a class name, "_" and an
/// enumeration member, so an object listens to what a class dispatches. An
/// enumeration used here names its members with a function found beside
/// it, `std::string_view EnumMemberName(E)`. Removes its listeners when it goes.
class BaseEvent {
public:
    BaseEvent() = default;
    BaseEvent(const BaseEvent&) = delete;
    BaseEvent& operator=(const BaseEvent&) = delete;
    virtual ~BaseEvent();

    /// This object's class name without namespace.
    std::string ClassName() const { return TypeName::Short(typeid(*this)); }

    /// This class's name, "_", the member's name.
    template <class E>
    std::string GetEventName(E eventHandle) const {
        return NoteEventName(ClassName() + "_" + std::string(EnumMemberName(eventHandle)));
    }
    /// Listens to `eventName`; returns the handle.
    int AddListenerEvent(const std::string& eventName, MessageDelegate cb);
    /// Listens to class T's dispatch of `eventHandle`.
    template <class T, class E>
    int AddListenerEvent(E eventHandle, MessageDelegate cb) {
        return AddListenerEvent(TypeName::Short(typeid(T)) + "_" + std::string(EnumMemberName(eventHandle)),
                                std::move(cb));
    }
    template <class E>
    void DispatchEvent(E eventHandle, const std::any& param) {
        EventManager::GetInstance().DispatchEvent(GetEventName(eventHandle), param);
    }
    void RemoveEvent(int eventHandle);
    void RemoveAllEvent();

private:
    static std::string NoteEventName(std::string name);

    std::map<int, std::string> _eventDic;
};

}  // namespace game
