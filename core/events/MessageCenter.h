#pragma once

#include <functional>
#include <initializer_list>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>

#include "core/events/BaseMsg.h"
#include "engine/Delegate.h"
#include "engine/lua/Value.h"

namespace game {

/// An event listener. Equal listeners (same target and method, or the same
/// Lua function) count as one.
using MsgListener = engine::Delegate<void(BaseMsg&)>;

/// What a payload value can be made from.
template <class V>
concept PayloadValue = std::is_constructible_v<engine::lua::Value, V>;

/// Sees every dispatch, in dispatch order: the key and the payload array.
using DispatchObserver = std::function<void(const std::string& key, const engine::lua::ValueArray& payload)>;

/// The string-keyed event centre shared by the components and the scripts.
/// Main thread only; dispatch is synchronous.
class MessageCenter {
public:
    /// A key's listeners (defined in MessageCenter.cpp).
    struct Slot;

    /// A key looked up once, for dispatches on a hot path:
    /// `static const MessageCenter::Key key = MessageCenter::Resolve(MsgKey::UpdateOver);`
    /// Valid for the whole run (Clear and ClearAll keep it).
    class Key {
    public:
        Key() = default;

    private:
        friend class MessageCenter;
        explicit Key(Slot* slot) : slot_(slot) {}
        Slot* slot_ = nullptr;
    };

    /// The key of that name.
    static Key Resolve(std::string_view key);

    /// Appends `listener` to the key's list unless an equal one is there already.
    static void Add(std::string_view key, const MsgListener& listener);
    /// Removes the first listener equal to `listener`; unknown key or listener: nothing.
    static void Remove(std::string_view key, const MsgListener& listener);
    /// Forgets the key's whole list.
    static void Clear(std::string_view key);
    /// Forgets every key's list.
    static void ClearAll();

    /// Calls the key's listeners from the last added to the first, each with a
    /// new record holding `payload` itself (a null payload becomes an empty one).
    static void Dispatch(std::string_view key, engine::lua::ValueArray payload);
    static void Dispatch(const Key& key, engine::lua::ValueArray payload);
    /// The same with the payload given as values.
    template <PayloadValue... Values>
    static void Dispatch(std::string_view key, Values&&... values) {
        DispatchValues(Find(key), key, {engine::lua::Value(std::forward<Values>(values))...});
    }
    template <PayloadValue... Values>
    static void Dispatch(const Key& key, Values&&... values) {
        DispatchValues(key.slot_, NameOf(key), {engine::lua::Value(std::forward<Values>(values))...});
    }
    /// Calls the key's listeners in the same order, each with `msg` itself.
    static void Dispatch(std::string_view key, BaseMsg& msg);
    static void Dispatch(const Key& key, BaseMsg& msg);

    /// Installs (or, with an empty function, removes) the one dispatch observer.
    static void SetDispatchObserver(DispatchObserver observer);

private:
    static Slot* Find(std::string_view key);
    static std::string_view NameOf(const Key& key);
    static void DispatchPayload(Slot* slot, std::string_view name, engine::lua::ValueArray payload);
    static void DispatchValues(Slot* slot, std::string_view name, std::initializer_list<engine::lua::Value> values);
};

}  // namespace game
