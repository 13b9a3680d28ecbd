// "pb": protobuf messages as Lua tables, on libprotobuf's reflection.
//   pb.load(bytes) -> true | false     a serialized FileDescriptorSet
//                                      (protoc --include_imports --descriptor_set_out)
//   pb.encode(type, table) -> bytes | nil, message
//   pb.decode(type, bytes) -> table | nil, message
// Tables use field names; repeated fields are 1-based arrays, maps are
// tables, enums decode to their names and encode from names or numbers,
// 64-bit integers are Lua numbers. Decoding gives every singular scalar field
// (its default when absent) and empty tables for absent repeated fields;
// absent sub-messages stay nil. Unknown table keys are ignored. Bad bytes or a
// wrong value type log one error and give the neutral result.
// The pool lives in a userdata upvalue, one per VM.

#include <memory>
#include <string>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <google/protobuf/dynamic_message.h>
#include <google/protobuf/message.h>

#include "engine/lua/LuaHeaders.h"

#include "engine/Log.h"
#include "engine/lua/Libraries_private.h"

namespace engine::lua {
namespace {

namespace gp = google::protobuf;
using FD = gp::FieldDescriptor;

struct PbState {
    gp::DescriptorPool pool;
    gp::DynamicMessageFactory factory{&pool};
};

class Collector : public gp::DescriptorPool::ErrorCollector {
public:
    void AddError(const std::string& filename, const std::string& element, const gp::Message*, ErrorLocation,
                  const std::string& message) override {
        if (!text.empty()) text += "; ";
        text += filename + ": " + element + ": " + message;
    }
    std::string text;
};

PbState* StateOf(lua_State* L) {
    auto** slot = static_cast<PbState**>(lua_touserdata(L, lua_upvalueindex(1)));
    return slot ? *slot : nullptr;
}

int StateGc(lua_State* L) {
    auto** slot = static_cast<PbState**>(lua_touserdata(L, 1));
    if (slot) {
        delete *slot;
        *slot = nullptr;
    }
    return 0;
}

std::string TypeName(lua_State* L, int index) { return lua_typename(L, lua_type(L, index)); }

// --- encode: Lua table -> message -------------------------------------------

bool FillMessage(lua_State* L, int index, gp::Message& message, std::string& error);

bool SetEnum(lua_State* L, int index, const FD* field, int* out, std::string& error) {
    if (lua_type(L, index) == LUA_TNUMBER) {
        *out = static_cast<int>(lua_tonumber(L, index));
        return true;
    }
    if (lua_type(L, index) == LUA_TSTRING) {
        const gp::EnumValueDescriptor* value = field->enum_type()->FindValueByName(lua_tostring(L, index));
        if (value) {
            *out = value->number();
            return true;
        }
        error = "field '" + field->full_name() + "': unknown enum name '" + lua_tostring(L, index) + "'";
        return false;
    }
    error = "field '" + field->full_name() + "' expects an enum name or number, got " + TypeName(L, index);
    return false;
}

bool CheckType(lua_State* L, int index, int type, const FD* field, std::string& error) {
    if (lua_type(L, index) == type) return true;
    error = "field '" + field->full_name() + "' expects " + lua_typename(L, type) + ", got " + TypeName(L, index);
    return false;
}

template <class I>
I ToInt(lua_Number n) {
    // Clamped: converting an out-of-range double would be undefined.
    constexpr auto lo = static_cast<lua_Number>(std::numeric_limits<I>::lowest());
    constexpr auto hi = static_cast<lua_Number>(std::numeric_limits<I>::max());
    if (!(n == n)) return 0;
    if (n <= lo) return std::numeric_limits<I>::lowest();
    if (n >= hi) return std::numeric_limits<I>::max();
    return static_cast<I>(n);
}

// Sets one value (the whole field when singular, one element when repeated).
bool SetOne(lua_State* L, int index, gp::Message& message, const FD* field, std::string& error) {
    const gp::Reflection* r = message.GetReflection();
    bool repeated = field->is_repeated();
    switch (field->cpp_type()) {
        case FD::CPPTYPE_INT32: {
            if (!CheckType(L, index, LUA_TNUMBER, field, error)) return false;
            auto v = ToInt<std::int32_t>(lua_tonumber(L, index));
            repeated ? r->AddInt32(&message, field, v) : r->SetInt32(&message, field, v);
            return true;
        }
        case FD::CPPTYPE_INT64: {
            if (!CheckType(L, index, LUA_TNUMBER, field, error)) return false;
            auto v = ToInt<std::int64_t>(lua_tonumber(L, index));
            repeated ? r->AddInt64(&message, field, v) : r->SetInt64(&message, field, v);
            return true;
        }
        case FD::CPPTYPE_UINT32: {
            if (!CheckType(L, index, LUA_TNUMBER, field, error)) return false;
            auto v = ToInt<std::uint32_t>(lua_tonumber(L, index));
            repeated ? r->AddUInt32(&message, field, v) : r->SetUInt32(&message, field, v);
            return true;
        }
        case FD::CPPTYPE_UINT64: {
            if (!CheckType(L, index, LUA_TNUMBER, field, error)) return false;
            auto v = ToInt<std::uint64_t>(lua_tonumber(L, index));
            repeated ? r->AddUInt64(&message, field, v) : r->SetUInt64(&message, field, v);
            return true;
        }
        case FD::CPPTYPE_DOUBLE: {
            if (!CheckType(L, index, LUA_TNUMBER, field, error)) return false;
            double v = lua_tonumber(L, index);
            repeated ? r->AddDouble(&message, field, v) : r->SetDouble(&message, field, v);
            return true;
        }
        case FD::CPPTYPE_FLOAT: {
            if (!CheckType(L, index, LUA_TNUMBER, field, error)) return false;
            auto v = static_cast<float>(lua_tonumber(L, index));
            repeated ? r->AddFloat(&message, field, v) : r->SetFloat(&message, field, v);
            return true;
        }
        case FD::CPPTYPE_BOOL: {
            if (!CheckType(L, index, LUA_TBOOLEAN, field, error)) return false;
            bool v = lua_toboolean(L, index) != 0;
            repeated ? r->AddBool(&message, field, v) : r->SetBool(&message, field, v);
            return true;
        }
        case FD::CPPTYPE_ENUM: {
            int v = 0;
            if (!SetEnum(L, index, field, &v, error)) return false;
            repeated ? r->AddEnumValue(&message, field, v) : r->SetEnumValue(&message, field, v);
            return true;
        }
        case FD::CPPTYPE_STRING: {
            if (!CheckType(L, index, LUA_TSTRING, field, error)) return false;
            size_t length = 0;
            const char* text = lua_tolstring(L, index, &length);
            std::string v(text, length);
            repeated ? r->AddString(&message, field, std::move(v)) : r->SetString(&message, field, std::move(v));
            return true;
        }
        case FD::CPPTYPE_MESSAGE: {
            if (!CheckType(L, index, LUA_TTABLE, field, error)) return false;
            gp::Message* child = repeated ? r->AddMessage(&message, field) : r->MutableMessage(&message, field);
            return FillMessage(L, index, *child, error);
        }
    }
    return false;
}

bool SetField(lua_State* L, int index, gp::Message& message, const FD* field, std::string& error) {
    if (!field->is_repeated()) return SetOne(L, index, message, field, error);
    if (!CheckType(L, index, LUA_TTABLE, field, error)) return false;
    if (field->is_map()) {
        const gp::Reflection* r = message.GetReflection();
        const gp::Descriptor* entryType = field->message_type();
        const FD* keyField = entryType->map_key();
        const FD* valueField = entryType->map_value();
        lua_pushnil(L);
        while (lua_next(L, index) != 0) {
            // [-2] key  [-1] value
            int top = lua_gettop(L);
            gp::Message* entry = r->AddMessage(&message, field);
            if (!SetOne(L, top - 1, *entry, keyField, error) || !SetOne(L, top, *entry, valueField, error)) {
                lua_pop(L, 2);
                return false;
            }
            lua_pop(L, 1);
        }
        return true;
    }
    int n = static_cast<int>(lua_objlen(L, index));
    for (int k = 1; k <= n; ++k) {
        lua_rawgeti(L, index, k);
        bool ok = SetOne(L, lua_gettop(L), message, field, error);
        lua_pop(L, 1);
        if (!ok) return false;
    }
    return true;
}

bool FillMessage(lua_State* L, int index, gp::Message& message, std::string& error) {
    if (index < 0) index = lua_gettop(L) + index + 1;
    const gp::Descriptor* type = message.GetDescriptor();
    lua_pushnil(L);
    while (lua_next(L, index) != 0) {
        // [-2] key  [-1] value
        if (lua_type(L, -2) == LUA_TSTRING) {
            const FD* field = type->FindFieldByName(lua_tostring(L, -2));
            if (field && !SetField(L, lua_gettop(L), message, field, error)) {
                lua_pop(L, 2);
                return false;
            }
        }
        lua_pop(L, 1);
    }
    return true;
}

// --- decode: message -> Lua table -------------------------------------------

void PushMessage(lua_State* L, const gp::Message& message);

void PushOne(lua_State* L, const gp::Message& message, const FD* field, int element) {
    const gp::Reflection* r = message.GetReflection();
    bool repeated = element >= 0;
    switch (field->cpp_type()) {
        case FD::CPPTYPE_INT32:
            lua_pushnumber(L, repeated ? r->GetRepeatedInt32(message, field, element) : r->GetInt32(message, field));
            return;
        case FD::CPPTYPE_INT64:
            lua_pushnumber(L, static_cast<lua_Number>(repeated ? r->GetRepeatedInt64(message, field, element)
                                                               : r->GetInt64(message, field)));
            return;
        case FD::CPPTYPE_UINT32:
            lua_pushnumber(L, repeated ? r->GetRepeatedUInt32(message, field, element) : r->GetUInt32(message, field));
            return;
        case FD::CPPTYPE_UINT64:
            lua_pushnumber(L, static_cast<lua_Number>(repeated ? r->GetRepeatedUInt64(message, field, element)
                                                               : r->GetUInt64(message, field)));
            return;
        case FD::CPPTYPE_DOUBLE:
            lua_pushnumber(L, repeated ? r->GetRepeatedDouble(message, field, element) : r->GetDouble(message, field));
            return;
        case FD::CPPTYPE_FLOAT:
            lua_pushnumber(L, repeated ? r->GetRepeatedFloat(message, field, element) : r->GetFloat(message, field));
            return;
        case FD::CPPTYPE_BOOL:
            lua_pushboolean(L, repeated ? r->GetRepeatedBool(message, field, element) : r->GetBool(message, field));
            return;
        case FD::CPPTYPE_ENUM: {
            int number = repeated ? r->GetRepeatedEnumValue(message, field, element) : r->GetEnumValue(message, field);
            const gp::EnumValueDescriptor* value = field->enum_type()->FindValueByNumber(number);
            if (value) {
                lua_pushlstring(L, value->name().data(), value->name().size());
            } else {
                lua_pushnumber(L, number);
            }
            return;
        }
        case FD::CPPTYPE_STRING: {
            std::string scratch;
            const std::string& text = repeated ? r->GetRepeatedStringReference(message, field, element, &scratch)
                                               : r->GetStringReference(message, field, &scratch);
            lua_pushlstring(L, text.data(), text.size());
            return;
        }
        case FD::CPPTYPE_MESSAGE:
            PushMessage(L, repeated ? r->GetRepeatedMessage(message, field, element) : r->GetMessage(message, field));
            return;
    }
    lua_pushnil(L);
}

void PushMessage(lua_State* L, const gp::Message& message) {
    const gp::Descriptor* type = message.GetDescriptor();
    const gp::Reflection* r = message.GetReflection();
    lua_createtable(L, 0, type->field_count());
    for (int i = 0; i < type->field_count(); ++i) {
        const FD* field = type->field(i);
        const std::string& name = field->name();
        if (field->is_map()) {
            const FD* keyField = field->message_type()->map_key();
            const FD* valueField = field->message_type()->map_value();
            int n = r->FieldSize(message, field);
            lua_createtable(L, 0, n);
            for (int k = 0; k < n; ++k) {
                const gp::Message& entry = r->GetRepeatedMessage(message, field, k);
                PushOne(L, entry, keyField, -1);
                PushOne(L, entry, valueField, -1);
                lua_rawset(L, -3);
            }
        } else if (field->is_repeated()) {
            int n = r->FieldSize(message, field);
            lua_createtable(L, n, 0);
            for (int k = 0; k < n; ++k) {
                PushOne(L, message, field, k);
                lua_rawseti(L, -2, k + 1);
            }
        } else if (field->cpp_type() == FD::CPPTYPE_MESSAGE || field->real_containing_oneof()) {
            if (!r->HasField(message, field)) continue;
            PushOne(L, message, field, -1);
        } else {
            PushOne(L, message, field, -1);
        }
        lua_setfield(L, -2, name.c_str());
    }
}

// --- the Lua functions --------------------------------------------------------
// Arguments are checked before any C++ object exists; the work runs in
// helpers that report failure by return value, never by a Lua error.

bool LoadSet(PbState& state, const char* bytes, size_t length, std::string& error) {
    gp::FileDescriptorSet set;
    if (!set.ParseFromArray(bytes, static_cast<int>(length))) {
        error = "not a FileDescriptorSet";
        return false;
    }
    for (const gp::FileDescriptorProto& file : set.file()) {
        if (state.pool.FindFileByName(file.name())) continue;
        Collector collector;
        if (!state.pool.BuildFileCollectingErrors(file, &collector)) {
            error = collector.text.empty() ? "cannot build " + file.name() : collector.text;
            return false;
        }
    }
    return true;
}

std::unique_ptr<gp::Message> NewMessage(PbState& state, const char* typeName, std::string& error) {
    std::string name = typeName[0] == '.' ? typeName + 1 : typeName;
    const gp::Descriptor* type = state.pool.FindMessageTypeByName(name);
    if (!type) {
        error = "unknown message type " + name;
        return nullptr;
    }
    const gp::Message* prototype = state.factory.GetPrototype(type);
    if (!prototype) {
        error = "no prototype for " + name;
        return nullptr;
    }
    return std::unique_ptr<gp::Message>(prototype->New());
}

// Returns the number of results, or 0 after logging and pushing nil, message.
int Fail(lua_State* L, const char* what, const std::string& error) {
    std::string line = std::string("pb.") + what + ": " + error;
    Debug::LogError(line);
    lua_pushnil(L);
    lua_pushlstring(L, line.data(), line.size());
    return 2;
}

int LoadImpl(lua_State* L, const char* bytes, size_t length) {
    std::string error;
    try {
        PbState* state = StateOf(L);
        if (state && LoadSet(*state, bytes, length, error)) {
            lua_pushboolean(L, 1);
            return 1;
        }
    } catch (const std::exception& e) {
        error = e.what();
    }
    Debug::LogError("pb.load: " + error);
    lua_pushboolean(L, 0);
    return 1;
}

int Load(lua_State* L) {
    size_t length = 0;
    const char* bytes = luaL_checklstring(L, 1, &length);
    return LoadImpl(L, bytes, length);
}

int EncodeImpl(lua_State* L, const char* typeName) {
    std::string error;
    try {
        PbState* state = StateOf(L);
        std::unique_ptr<gp::Message> message = state ? NewMessage(*state, typeName, error) : nullptr;
        if (message && FillMessage(L, 2, *message, error)) {
            std::string bytes;
            if (message->SerializeToString(&bytes)) {
                lua_pushlstring(L, bytes.data(), bytes.size());
                return 1;
            }
            error = "cannot serialize " + std::string(typeName) + " (missing required fields?)";
        }
    } catch (const std::exception& e) {
        error = e.what();
    }
    return Fail(L, "encode", error);
}

int Encode(lua_State* L) {
    const char* typeName = luaL_checkstring(L, 1);
    luaL_checktype(L, 2, LUA_TTABLE);
    lua_settop(L, 2);
    return EncodeImpl(L, typeName);
}

int DecodeImpl(lua_State* L, const char* typeName, const char* bytes, size_t length) {
    std::string error;
    try {
        PbState* state = StateOf(L);
        std::unique_ptr<gp::Message> message = state ? NewMessage(*state, typeName, error) : nullptr;
        if (message) {
            if (message->ParseFromArray(bytes, static_cast<int>(length))) {
                PushMessage(L, *message);
                return 1;
            }
            error = "cannot parse " + std::string(typeName);
        }
    } catch (const std::exception& e) {
        error = e.what();
    }
    return Fail(L, "decode", error);
}

int Decode(lua_State* L) {
    const char* typeName = luaL_checkstring(L, 1);
    size_t length = 0;
    const char* bytes = luaL_checklstring(L, 2, &length);
    return DecodeImpl(L, typeName, bytes, length);
}

}  // namespace

int OpenPbLibrary(lua_State* L) {
    auto** slot = static_cast<PbState**>(lua_newuserdata(L, sizeof(PbState*)));
    *slot = nullptr;
    lua_newtable(L);
    lua_pushcfunction(L, StateGc);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, -2);
    *slot = new PbState();
    // [-1] state userdata, shared as the upvalue of every function
    const luaL_Reg functions[] = {{"load", Load}, {"encode", Encode}, {"decode", Decode}, {nullptr, nullptr}};
    lua_newtable(L);
    lua_insert(L, -2);
    luaL_setfuncs(L, functions, 1);
    return 1;
}

}  // namespace engine::lua
