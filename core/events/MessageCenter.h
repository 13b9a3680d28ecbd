#pragma once

#include <functional>
#include <string>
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
    /// Appends `listener` to the key's list unless an equal one is there already.
    static void Add(const std::string& key, const MsgListener& listener);
    /// Removes the first listener equal to `listener`; unknown key or listener: nothing.
    static void Remove(const std::string& key, const MsgListener& listener);
    /// Forgets the key and its whole list.
    static void Clear(const std::string& key);
    /// Forgets every key.
    static void ClearAll();

    /// Calls the key's listeners from the last added to the first, each with a
    /// new record holding `payload` itself (a null payload becomes an empty one).
    static void Dispatch(const std::string& key, engine::lua::ValueArray payload);
    /// The same with the payload given as values.
    template <PayloadValue... Values>
    static void Dispatch(const std::string& key, Values&&... values) {
        Dispatch(key, engine::lua::MakeValueArray({engine::lua::Value(std::forward<Values>(values))...}));
    }
    /// Calls the key's listeners in the same order, each with `msg` itself.
    static void Dispatch(const std::string& key, BaseMsg& msg);

    /// Installs (or, with an empty function, removes) the one dispatch observer.
    static void SetDispatchObserver(DispatchObserver observer);
    /// The payload as one line of JSON: an array of null, booleans, numbers,
    /// texts, vectors as number arrays, objects as "Object#<id>" texts.
    static std::string PayloadToJson(const engine::lua::ValueArray& payload);
};

}  // namespace game
