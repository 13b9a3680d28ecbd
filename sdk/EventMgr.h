#pragma once

#include <algorithm>
#include <any>
#include <map>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "core/util/Singleton.h"
#include "engine/Delegate.h"
#include "sdk/CustomEvent.h"
#include "sdk/TypeName.h"

namespace game {

/// A messenger listener with no, one or two arguments.
template <class... A>
using Callback = engine::Delegate<void(A...)>;

/// Adding a listener whose signature differs from the type's listeners.
class ListenerException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// A broadcast without listeners, or with listeners of another signature.
class BroadcastException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

/// The enum-keyed messenger: per event type, listeners of one signature,
/// called in the order added; one-shot listeners remove themselves. Main
/// thread only.
class EventMgr : public Singleton<EventMgr> {
public:
    /// Adds `handle`; throws ListenerException when the type's listeners have another signature.
    template <class... A>
    void AddEventListener(CustomEvent eventType, Callback<A...> handle) {
        OnListenerAdding<A...>(eventType);
        Add<A...>(eventType, std::move(handle));
    }
    /// Adds a listener that calls `handle` on the first dispatch only.
    template <class... A>
    void OnceEventListener(CustomEvent eventType, Callback<A...> handle) {
        OnListenerAdding<A...>(eventType);
        const engine::DelegateKey key = engine::DelegateKey::Unique();
        Add<A...>(eventType, Callback<A...>(
                                 [this, eventType, handle, key](A... args) {
                                     handle(args...);
                                     RemoveLast(eventType, key);
                                 },
                                 key));
    }
    /// Removes the last occurrence of `handler` when the type's listeners have its signature.
    template <class... A>
    void RemoveEventListener(CustomEvent eventType, Callback<A...> handler) {
        if (!OnListenerRemoving<A...>(eventType)) return;
        RemoveLast(eventType, handler.Key());
    }
    /// Empties the type's list (the entry stays).
    void RemoveAllListener(CustomEvent eventType);
    /// Calls the type's listeners when they have exactly this signature.
    template <class... A>
    void DispachEvent(CustomEvent eventType, A... args) {
        auto it = myEventCallback.find(eventType);
        if (it == myEventCallback.end() || it->second.list.empty() || it->second.signature != Signature<A...>()) return;
        // The list as it was: a one-shot listener removes itself meanwhile.
        const std::vector<std::any> listeners = it->second.list;
        for (const std::any& listener : listeners) std::any_cast<const Callback<A...>&>(listener)(args...);
    }

    /// Makes sure the type has an entry; throws ListenerException on a signature clash.
    template <class... A>
    void OnListenerAdding(CustomEvent eventType) {
        Entry& entry = myEventCallback[eventType];
        if (!entry.list.empty() && entry.signature != Signature<A...>()) {
            throw ListenerException("Attempting to add listener with inconsistent signature for event type " +
                                    std::string(EnumMemberName(eventType)) + ". Current listeners have type " +
                                    entry.signatureName + " and listener being added has type " +
                                    SignatureName<A...>());
        }
    }
    /// True when the type has listeners of this signature.
    template <class... A>
    bool OnListenerRemoving(CustomEvent eventType) const {
        auto it = myEventCallback.find(eventType);
        return it != myEventCallback.end() && !it->second.list.empty() && it->second.signature == Signature<A...>();
    }
    /// Removes the type's entry when it is empty.
    void OnListenerRemoved(CustomEvent eventType);
    /// Throws BroadcastException when the type has no entry.
    void OnBroadcasting(CustomEvent eventType) const;
    static BroadcastException CreateBroadcastSignatureException(CustomEvent eventType);

private:
    struct Entry {
        std::type_index signature = typeid(void);
        std::string signatureName;
        /// Callback<A...> values of that signature.
        std::vector<std::any> list;
        std::vector<engine::DelegateKey> keys;
    };

    template <class... A>
    static std::type_index Signature() {
        return typeid(void (*)(A...));
    }
    template <class... A>
    static std::string SignatureName() {
        std::string name = "Callback";
        if constexpr (sizeof...(A) > 0) {
            std::string args;
            ((args += (args.empty() ? "" : ", ") + TypeName::Of(typeid(A))), ...);
            name += "<" + args + ">";
        }
        return name;
    }
    template <class... A>
    void Add(CustomEvent eventType, Callback<A...> handle) {
        Entry& entry = myEventCallback[eventType];
        entry.signature = Signature<A...>();
        entry.signatureName = SignatureName<A...>();
        entry.keys.push_back(handle.Key());
        entry.list.emplace_back(std::move(handle));
    }
    void RemoveLast(CustomEvent eventType, const engine::DelegateKey& key);

    std::map<CustomEvent, Entry> myEventCallback;
};

}  // namespace game
