#include "core/events/MessageCenter.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <unordered_map>
#include <vector>

#include <nlohmann/json.hpp>

#include "core/log/LogCtrl.h"

namespace game {
namespace {

using engine::lua::Value;
using engine::lua::ValueArray;

// A key's listeners. Lists are shared so that a walk keeps its list alive
// when a listener clears the key (or every key) meanwhile; the walk then
// finishes on the old list. While a walk runs, removal only empties the entry
// so that no position moves under the walk; the sweep after the last walk
// drops the empty entries.
struct ListenerList {
    std::vector<MsgListener> entries;
    int walks = 0;
    bool needsSweep = false;

    std::size_t LiveCount() const {
        std::size_t n = 0;
        for (const MsgListener& l : entries)
            if (l) ++n;
        return n;
    }
    void Sweep() {
        std::erase_if(entries, [](const MsgListener& l) { return !l; });
        needsSweep = false;
    }
};

struct Centre {
    std::unordered_map<std::string, std::shared_ptr<ListenerList>> eventsBuffer;
    DispatchObserver observer;
};

Centre& TheCentre() {
    static Centre centre;
    return centre;
}

class WalkScope {
public:
    explicit WalkScope(std::shared_ptr<ListenerList> list) : list_(std::move(list)) { ++list_->walks; }
    ~WalkScope() {
        if (--list_->walks == 0 && list_->needsSweep) list_->Sweep();
    }
    WalkScope(const WalkScope&) = delete;
    WalkScope& operator=(const WalkScope&) = delete;

private:
    std::shared_ptr<ListenerList> list_;
};

// Visits positions n-1 down to 0, n taken at the start, reading each entry
// when its turn comes. The entry is copied before the call because the
// listener may remove itself.
template <class Call>
void Walk(const std::string& key, const Call& call) {
    Centre& centre = TheCentre();
    auto found = centre.eventsBuffer.find(key);
    if (found == centre.eventsBuffer.end()) return;
    std::shared_ptr<ListenerList> list = found->second;
    WalkScope scope(list);
    for (std::size_t position = list->entries.size(); position-- > 0;) {
        MsgListener listener = list->entries[position];
        if (!listener) continue;
        call(listener);
    }
}

void Observe(const std::string& key, const ValueArray& payload) {
    // Copied so an observer that replaces itself stays alive for this call.
    DispatchObserver observer = TheCentre().observer;
    if (observer) observer(key, payload);
}

template <class N>
void AppendNumber(std::string& out, N number) {
    if (!std::isfinite(number)) {
        out += "null";
        return;
    }
    char buffer[64];
    auto result = std::to_chars(buffer, buffer + sizeof(buffer), number);
    out.append(buffer, result.ptr);
}

void AppendVector(std::string& out, const float* components, int count) {
    out += '[';
    for (int i = 0; i < count; ++i) {
        if (i > 0) out += ',';
        AppendNumber(out, components[i]);
    }
    out += ']';
}

void AppendText(std::string& out, const std::string& text) {
    out += nlohmann::json(text).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void AppendValue(std::string& out, const Value& value) {
    switch (value.GetType()) {
        case Value::Type::Nil:
            out += "null";
            break;
        case Value::Type::Bool:
            out += value.AsBool() ? "true" : "false";
            break;
        case Value::Type::Integer:
            out += std::to_string(value.AsInt());
            break;
        case Value::Type::Number:
            AppendNumber(out, value.AsNumber());
            break;
        case Value::Type::Text:
            AppendText(out, value.AsText());
            break;
        case Value::Type::Vec2: {
            glm::vec2 v = value.AsVec2();
            AppendVector(out, &v.x, 2);
            break;
        }
        case Value::Type::Vec3: {
            glm::vec3 v = value.AsVec3();
            AppendVector(out, &v.x, 3);
            break;
        }
        case Value::Type::Vec4: {
            glm::vec4 v = value.AsVec4();
            AppendVector(out, &v.x, 4);
            break;
        }
        case Value::Type::Object:
            if (value.AsObject()) {
                AppendText(out, value.ToString());
            } else {
                out += "null";
            }
            break;
        case Value::Type::Lua:
            AppendText(out, value.ToString());
            break;
    }
}

}  // namespace

void MessageCenter::Add(const std::string& key, const MsgListener& listener) {
    std::shared_ptr<ListenerList>& list = TheCentre().eventsBuffer[key];
    if (!list) list = std::make_shared<ListenerList>();
    bool present = false;
    for (const MsgListener& existing : list->entries) {
        if (existing && existing == listener) {
            present = true;
            break;
        }
    }
    if (!present && listener) list->entries.push_back(listener);
    LogCtrl::Log("{0}:{1}", key, list->LiveCount());
}

void MessageCenter::Remove(const std::string& key, const MsgListener& listener) {
    Centre& centre = TheCentre();
    auto found = centre.eventsBuffer.find(key);
    if (found == centre.eventsBuffer.end()) return;
    ListenerList& list = *found->second;
    if (!listener) return;
    for (auto it = list.entries.begin(); it != list.entries.end(); ++it) {
        if (*it && *it == listener) {
            if (list.walks > 0) {
                *it = nullptr;
                list.needsSweep = true;
            } else {
                list.entries.erase(it);
            }
            return;
        }
    }
}

void MessageCenter::Clear(const std::string& key) {
    TheCentre().eventsBuffer.erase(key);
}

void MessageCenter::ClearAll() {
    LogCtrl::Log(">>>>>>>>>>清空所有事件");
    TheCentre().eventsBuffer.clear();
}

void MessageCenter::Dispatch(const std::string& key, ValueArray payload) {
    LogCtrl::Log(std::string("触发事件: ") + key);
    if (!payload) payload = engine::lua::MakeValueArray();
    Observe(key, payload);
    Walk(key, [&payload](const MsgListener& listener) {
        BaseMsg msg(payload);
        listener(msg);
    });
}

void MessageCenter::Dispatch(const std::string& key, BaseMsg& msg) {
    LogCtrl::Log(std::string("触发事件: ") + key);
    Observe(key, msg.args ? msg.args : engine::lua::MakeValueArray());
    Walk(key, [&msg](const MsgListener& listener) { listener(msg); });
}

void MessageCenter::SetDispatchObserver(DispatchObserver observer) {
    TheCentre().observer = std::move(observer);
}

std::string MessageCenter::PayloadToJson(const ValueArray& payload) {
    std::string out = "[";
    if (payload) {
        for (std::size_t i = 0; i < payload->size(); ++i) {
            if (i > 0) out += ',';
            AppendValue(out, (*payload)[i]);
        }
    }
    return out + "]";
}

}  // namespace game
