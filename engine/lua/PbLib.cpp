// "pb": the Lua interface of the lua-protobuf module, on libprotobuf's
// descriptor pool. Schemas arrive as serialized FileDescriptorSets (what
// protoc.lua or `protoc --descriptor_set_out` produce); docs/lua-api.md lists
// every function, option and submodule. Only pb.load answers failure with
// false; the other functions raise Lua errors.
//
// Files: PbLib_schema.cpp (the schema store), PbLib_encode.cpp and
// PbLib_decode.cpp (the codecs), PbLib_wire.cpp (wire primitives, integers),
// PbLib_buffer.cpp, PbLib_slice.cpp, PbLib_io.cpp (pb.io, pb.conv, pb.unsafe).

#include <cstdio>
#include <fstream>
#include <iterator>

#include "engine/Log.h"
#include "engine/lua/Libraries_private.h"
#include "engine/lua/PbLib_private.h"
#include "engine/lua/StackCheck.h"

namespace engine::lua {
namespace pb {

// Reads the first upvalue of the running C closure, so only functions registered with the module
// userdata as upvalue 1 may call this, directly or through CurrentSchema and ForgetDefaults.
Module& ModuleOf(lua_State* L) {
    return *static_cast<Module*>(lua_touserdata(L, lua_upvalueindex(1)));
}

void PushRef(lua_State* L, int ref) {
    lua_rawgeti(L, LUA_REGISTRYINDEX, ref);
}

// Returns the schema of the current state and creates an empty state on first use. The reference
// points into a userdata anchored by stateRef, so it holds only while that state stays alive;
// callers that may run Lua code take the pool's shared_ptr instead.
Schema& CurrentSchema(lua_State* L) {
    Module& m = ModuleOf(L);
    if (m.stateRef == LUA_NOREF) {
        // The metatable with __gc is set only after the StateBox is constructed, so the destructor
        // cannot run on raw memory.
        new (lua_newuserdata(L, sizeof(StateBox))) StateBox{std::make_shared<Schema>()};
        luaL_getmetatable(L, kStateType);
        lua_setmetatable(L, -2);
        m.stateRef = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    PushRef(L, m.stateRef);
    auto* box = static_cast<StateBox*>(lua_touserdata(L, -1));
    lua_pop(L, 1);  // the registry keeps it
    return *box->schema;
}

// Drops the stored defaults of named types, which describe the schema as it was; each function
// here that changes or swaps the schema calls it. Keys starting with '*' belong to no type and
// stay.
void ForgetDefaults(lua_State* L) {
    PushRef(L, ModuleOf(L).defaultsRef);
    int table = lua_gettop(L);
    lua_pushnil(L);
    while (lua_next(L, table) != 0) {
        // [-2] name  [-1] defaults
        lua_pop(L, 1);
        // The type test comes first because lua_tostring would turn a number key into a string in
        // place and confuse lua_next.
        if (lua_type(L, -1) == LUA_TSTRING && lua_tostring(L, -1)[0] != '*') {
            // lua_rawset pops its key, and lua_next still needs one to go on, hence the copy.
            // Setting an existing entry to nil during a traversal is allowed in Lua.
            lua_pushvalue(L, -1);
            lua_pushnil(L);
            lua_rawset(L, table);
        }
    }
    lua_pop(L, 1);
}

// Expects the value on top of the stack and leaves one value there: the same one if there is no
// hook or the hook returns nil, otherwise what the hook returned, false included.
void RunHook(lua_State* L, int hooksRef, const std::string& fullName) {
    PushRef(L, hooksRef);
    lua_getfield(L, -1, fullName.c_str());
    lua_remove(L, -2);
    if (!lua_isfunction(L, -1)) {
        lua_pop(L, 1);
        return;
    }
    lua_pushvalue(L, -2);
    // The protected call keeps a Lua error from jumping over live C++ objects; it goes on as a
    // PbError instead.
    if (lua_pcall(L, 1, 1, 0) != 0) {
        // The text is copied before the pop, after which Lua may collect it. An error object that
        // is neither string nor number, such as a table, has no text and shows as "?".
        std::string message = lua_tostring(L, -1) ? lua_tostring(L, -1) : "?";
        lua_pop(L, 1);
        throw PbError("hook of " + fullName + ": " + message);
    }
    if (lua_isnil(L, -1)) {
        lua_pop(L, 1);
    } else {
        lua_remove(L, -2);
    }
}

std::string DottedName(const std::string& fullName) {
    return "." + fullName;
}

// Message and enum fields give their dotted full name, such as ".pkg.Color", scalar fields the
// protobuf keyword, such as "int32". The dot tells a user type from a keyword.
std::string FieldTypeName(const FD* field) {
    if (field->message_type()) return DottedName(field->message_type()->full_name());
    if (field->enum_type()) return DottedName(field->enum_type()->full_name());
    return field->type_name();
}

// Shared end of pb.load and pb.loadfile: pushes the success flag and the number of bytes taken,
// which is 0 on failure. The reason for a failure goes to the log, not to the caller.
int LoadBytes(lua_State* L, Bytes bytes) {
    std::string error;
    bool ok = CurrentSchema(L).Load(bytes.data, bytes.size, error);
    if (!ok) Debug::LogError("pb.load: " + error);
    // Runs after a failed load too, so no stored default depends on how far the load got.
    ForgetDefaults(L);
    lua_pushboolean(L, ok);
    lua_pushnumber(L, ok ? static_cast<lua_Number>(bytes.size) : 0);
    return 2;
}

namespace {
// The submodule called as a function: arg 1 is the module table.
int CallMake(lua_State* L) {
    lua_remove(L, 1);
    // Upvalue 2 is the make closure, which carries the module as its own upvalue. For a call with
    // "a" and "b" the stack becomes make, "a", "b"; the top is 3, so 2 arguments are passed.
    lua_pushvalue(L, lua_upvalueindex(2));
    lua_insert(L, 1);
    lua_call(L, lua_gettop(L) - 1, 1);
    return 1;
}
}  // namespace

// Needs the module userdata on top of the stack and leaves it there. Each registered function gets
// it as upvalue 1, which ModuleOf relies on.
void RegisterObjectType(lua_State* L, const char* name, const luaL_Reg* methods, const luaL_Reg* meta) {
    int module = lua_gettop(L);
    // False when the registry already holds a metatable of this name; that one is then kept
    // unchanged, with the functions it has.
    if (luaL_newmetatable(L, name)) {
        // Methods live in a table of their own behind __index, so a script cannot reach __gc or
        // __tostring by indexing an object.
        lua_newtable(L);
        lua_pushvalue(L, module);
        luaL_setfuncs(L, methods, 1);
        lua_setfield(L, -2, "__index");
        lua_pushvalue(L, module);
        luaL_setfuncs(L, meta, 1);
    }
    lua_pop(L, 1);
}

// Builds the table that require returns for a submodule. It must itself run as a closure with the
// module as upvalue 1, as it hands that upvalue on to the methods, to `make` and to CallMake.
int OpenObjectModule(lua_State* L, const luaL_Reg* methods, lua_CFunction make) {
    lua_newtable(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    luaL_setfuncs(L, methods, 1);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushcclosure(L, make, 1);
    // The closure is needed twice: setfield takes this copy for "new", and the other becomes
    // upvalue 2 of CallMake.
    lua_pushvalue(L, -1);
    lua_setfield(L, -3, "new");
    // [-2] module  [-1] make
    lua_newtable(L);
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, -3);
    lua_pushcclosure(L, CallMake, 2);
    lua_setfield(L, -2, "__call");
    lua_setmetatable(L, -3);
    lua_pop(L, 1);
    return 1;
}

namespace {

// Never returns null. The descriptor belongs to the pool, so the caller has to hold the pool for
// as long as it uses the type.
const gp::Descriptor* CheckMessage(const Pool& pool, const char* name) {
    const gp::Descriptor* type = pool.Message(name);
    if (!type) throw PbError(std::string("type '") + name + "' does not exists");
    return type;
}

// The result only points at the bytes of the Lua value, so that value must stay on the stack while
// they are read.
Bytes CheckBytes(lua_State* L, int index) {
    Bytes bytes;
    if (!ToBytes(L, index, bytes)) {
        throw PbError(std::string("string/buffer/slice expected, got ") + luaL_typename(L, index));
    }
    return bytes;
}

// A buffer to decode becomes a string first: a hook may change the buffer.
void CopyBuffer(lua_State* L, int index) {
    if (Buffer* b = TestBuffer(L, index)) {
        lua_pushlstring(L, b->bytes.data(), b->bytes.size());
        lua_replace(L, index);
    }
}

// --- schema ------------------------------------------------------------------

int Load(lua_State* L) {
    StackCheck check(L, "pb.load");
    // Data that does not parse gives false and 0 through LoadBytes; an argument of the wrong type
    // throws in CheckBytes.
    return check.Return(Guarded(L, [L] { return LoadBytes(L, CheckBytes(L, 1)); }));
}

int LoadFile(lua_State* L) {
    StackCheck check(L, "pb.loadfile");
    const char* name = luaL_checkstring(L, 1);
    return check.Return(Guarded(L, [L, name] {
        std::ifstream in(name, std::ios::binary);
        if (!in) {
            // A file that cannot be opened gives nil and a message, while one that opens but does
            // not load gives false and 0.
            lua_pushnil(L);
            lua_pushfstring(L, "%s: cannot open the file", name);
            return 2;
        }
        // The extra parentheses around the first iterator keep this from being read as a function
        // declaration.
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        return LoadBytes(L, {bytes.data(), bytes.size()});
    }));
}

int Clear(lua_State* L) {
    StackCheck check(L, "pb.clear");
    // The luaL checks stand outside the lambda because a Lua error may leave by longjmp, which
    // skips the destructors of C++ locals. They also make sure that lua_tostring below yields
    // text.
    if (!lua_isnoneornil(L, 1)) luaL_checkstring(L, 1);
    if (!lua_isnoneornil(L, 2)) luaL_checkstring(L, 2);
    return check.Return(Guarded(L, [L] {
        Schema& schema = CurrentSchema(L);
        // Without a type the whole schema goes; a type alone removes that type, and a type with a
        // field removes just the field.
        if (lua_isnoneornil(L, 1)) {
            schema.Clear();
        } else if (lua_isnoneornil(L, 2)) {
            schema.ClearType(lua_tostring(L, 1));
        } else {
            schema.ClearField(lua_tostring(L, 1), lua_tostring(L, 2));
        }
        ForgetDefaults(L);
        return 0;
    }));
}

// --- codecs ------------------------------------------------------------------

// Encodes the table at `table` as `type` into the buffer at `bufferIndex` and
// pushes that buffer, or (`bufferIndex` 0) pushes the bytes.
int PushEncoded(lua_State* L, const Pool& pool, int table, const gp::Descriptor* type, int bufferIndex, bool hooks) {
    if (bufferIndex != 0) {
        // TestBuffer's result is used without a test: a caller passes a non-zero index only after
        // finding a Buffer there.
        EncodeMessage(L, pool, table, type, TestBuffer(L, bufferIndex)->bytes, hooks);
        lua_pushvalue(L, bufferIndex);
        return 1;
    }
    std::string bytes;
    EncodeMessage(L, pool, table, type, bytes, hooks);
    lua_pushlstring(L, bytes.data(), bytes.size());
    return 1;
}

int Encode(lua_State* L) {
    StackCheck check(L, "pb.encode");
    const char* name = luaL_checkstring(L, 1);
    luaL_checktype(L, 2, LUA_TTABLE);
    return check.Return(Guarded(L, [L, name] {
        // This shared_ptr keeps the pool and `type` alive if a hook loads a schema or switches the
        // state while the message is being encoded.
        std::shared_ptr<const Pool> pool = CurrentSchema(L).pool();
        const gp::Descriptor* type = CheckMessage(*pool, name);
        Buffer* target = lua_isnoneornil(L, 3) ? nullptr : TestBuffer(L, 3);
        // Any third argument that is not a buffer is refused, so a caller who meant to fill one
        // does not get a string instead.
        if (!lua_isnoneornil(L, 3) && !target) throw PbError("bad argument #3 to 'encode' (pb.Buffer expected)");
        return PushEncoded(L, *pool, 2, type, target ? 3 : 0, true);
    }));
}

int Decode(lua_State* L) {
    StackCheck check(L, "pb.decode");
    const char* name = luaL_checkstring(L, 1);
    // Done before the lambda takes a pointer to the bytes; a slice or string is left as it is.
    CopyBuffer(L, 2);
    if (!lua_isnoneornil(L, 3)) luaL_checktype(L, 3, LUA_TTABLE);
    return check.Return(Guarded(L, [L, name] {
        std::shared_ptr<const Pool> pool = CurrentSchema(L).pool();
        const gp::Descriptor* type = CheckMessage(*pool, name);
        // Missing data decodes as zero bytes, which protobuf reads as a message with no field set.
        Bytes bytes{"", 0};
        if (!lua_isnoneornil(L, 2)) bytes = CheckBytes(L, 2);
        // 0 stands for no target table given.
        int target = lua_isnoneornil(L, 3) ? 0 : 3;
        DecodeMessage(L, *pool, bytes, type, target);
        return 1;
    }));
}

// pb.pack(type, [buffer,] v1, v2, ...): the values of the fields in number order.
int Pack(lua_State* L) {
    StackCheck check(L, "pb.pack");
    const char* name = luaL_checkstring(L, 1);
    return check.Return(Guarded(L, [L, name] {
        std::shared_ptr<const Pool> pool = CurrentSchema(L).pool();
        const gp::Descriptor* type = CheckMessage(*pool, name);
        Buffer* target = TestBuffer(L, 2);
        // A buffer in second place moves the first value from argument 2 to argument 3.
        int first = target ? 3 : 2;
        int top = lua_gettop(L);
        std::vector<const FD*> fields = pool->Fields(type);
        // The values are gathered in a temporary table keyed by field name, so that the ordinary
        // table encoder can be used.
        lua_createtable(L, 0, static_cast<int>(fields.size()));
        // Stops at the shorter list. With fields a, b, c and the call pack("T", 7, 8), first is 2
        // and top is 3, so a gets 7, b gets 8, and c would need argument 4 and stays unset.
        // Surplus arguments are ignored, and a nil leaves its field unset.
        for (size_t i = 0; i < fields.size() && first + static_cast<int>(i) <= top; ++i) {
            lua_pushvalue(L, first + static_cast<int>(i));
            lua_setfield(L, -2, fields[i]->name().c_str());
        }
        int table = lua_gettop(L);
        // Runs without hooks. The result lies above the temporary table, so removing the table
        // leaves the result on top.
        PushEncoded(L, *pool, table, type, target ? 2 : 0, false);
        lua_remove(L, table);
        return 1;
    }));
}

// pb.unpack(type, data): the values of the fields in number order.
int Unpack(lua_State* L) {
    StackCheck check(L, "pb.unpack");
    const char* name = luaL_checkstring(L, 1);
    CopyBuffer(L, 2);
    return check.Return(Guarded(L, [L, name] {
        std::shared_ptr<const Pool> pool = CurrentSchema(L).pool();
        const gp::Descriptor* type = CheckMessage(*pool, name);
        Bytes bytes = CheckBytes(L, 2);
        DecodeMessage(L, *pool, bytes, type, 0, false);
        int table = lua_gettop(L);
        std::vector<const FD*> fields = pool->Fields(type);
        // The number of results depends on the schema and can exceed the stack slots Lua
        // guarantees to a C function, so room is requested first.
        if (!lua_checkstack(L, static_cast<int>(fields.size()) + 2)) throw PbError("too many fields to unpack");
        // A field without a value pushes nil, which keeps each later field at its own position and
        // the result count fixed.
        for (const FD* field : fields) lua_getfield(L, table, field->name().c_str());
        lua_remove(L, table);
        return static_cast<int>(fields.size());
    }));
}

// --- type information ----------------------------------------------------------

const char* KindOf(const gp::Descriptor* type) {
    return type->options().map_entry() ? "map" : "message";
}

// Adds the type and, recursively, the messages and enums declared inside it. Names carry no
// leading dot here, and TypesNext compares against that form.
void CollectNames(const gp::Descriptor* type, std::vector<std::pair<std::string, const char*>>& out) {
    out.emplace_back(type->full_name(), KindOf(type));
    for (int i = 0; i < type->nested_type_count(); ++i) CollectNames(type->nested_type(i), out);
    for (int i = 0; i < type->enum_type_count(); ++i) out.emplace_back(type->enum_type(i)->full_name(), "enum");
}

std::vector<std::pair<std::string, const char*>> AllTypes(const Pool& pool) {
    std::vector<std::pair<std::string, const char*>> out;
    for (const gp::FileDescriptor* file : pool.files) {
        for (int i = 0; i < file->message_type_count(); ++i) CollectNames(file->message_type(i), out);
        for (int i = 0; i < file->enum_type_count(); ++i) out.emplace_back(file->enum_type(i)->full_name(), "enum");
    }
    // Sorting makes the order independent of how files were loaded, so TypesNext can find its
    // place again in a freshly built list.
    std::sort(out.begin(), out.end());
    return out;
}

// Pushes name, basename, kind of a type; 0 when unknown.
int PushTypeInfo(lua_State* L, const Pool& pool, std::string_view name) {
    std::string full, base;
    const char* kind = nullptr;
    // For message Inner inside Outer of package pkg this gives ".pkg.Outer.Inner", "Inner" and
    // "message".
    if (const gp::Descriptor* type = pool.Message(name)) {
        full = type->full_name();
        base = type->name();
        kind = KindOf(type);
    } else if (const gp::EnumDescriptor* e = pool.Enum(name)) {
        full = e->full_name();
        base = e->name();
        kind = "enum";
    } else {
        // Nothing is pushed, so pb.type returns no values, and an iterator returning this ends the
        // loop.
        return 0;
    }
    lua_pushstring(L, DottedName(full).c_str());
    lua_pushstring(L, base.c_str());
    lua_pushstring(L, kind);
    return 3;
}

int Type(lua_State* L) {
    StackCheck check(L, "pb.type");
    const char* name = luaL_checkstring(L, 1);
    return check.Return(Guarded(L, [L, name] { return PushTypeInfo(L, *CurrentSchema(L).pool(), name); }));
}

// The iterator of pb.types(): the type after `previous` (the first for nil).
int TypesNext(lua_State* L) {
    StackCheck check(L, "pb.types iterator");
    if (!lua_isnoneornil(L, 2)) luaL_checkstring(L, 2);
    return check.Return(Guarded(L, [L] {
        std::shared_ptr<const Pool> pool = CurrentSchema(L).pool();
        // The iterator keeps no position: it rebuilds the sorted list at each step and looks up
        // the previous name in it. A walk over n types therefore builds the list n + 1 times.
        auto types = AllTypes(*pool);
        size_t next = 0;
        if (!lua_isnoneornil(L, 2)) {
            std::string previous = lua_tostring(L, 2);
            // The loop hands back the dotted name that PushTypeInfo gave it, while the list holds
            // plain names.
            if (!previous.empty() && previous[0] == '.') previous.erase(0, 1);
            auto it = std::find_if(types.begin(), types.end(), [&](const auto& t) { return t.first == previous; });
            // If the previous type has left the schema during the loop, its position is lost and
            // the loop ends.
            if (it == types.end()) return 0;
            next = static_cast<size_t>(it - types.begin()) + 1;
        }
        if (next >= types.size()) return 0;
        return PushTypeInfo(L, *pool, types[next].first);
    }));
}

// Returns the three values a generic for expects. Lua then calls TypesNext with nil and the last
// name, which is why the name is argument 2 there.
int Types(lua_State* L) {
    StackCheck check(L, "pb.types");
    lua_pushvalue(L, lua_upvalueindex(1));
    // The module has to be passed on as upvalue, or ModuleOf would fail inside the iterator.
    lua_pushcclosure(L, TypesNext, 1);
    lua_pushnil(L);
    lua_pushnil(L);
    return check.Return(3);
}

// A required field of proto2 is reported as "optional" too, as only repeated fields are told
// apart. Map fields count as repeated.
const char* LabelOf(const FD* field) {
    if (!field->is_repeated()) return "optional";
    return field->is_packed() ? "packed" : "repeated";
}

// Pushes five values, or seven for a member of a oneof, and returns that count.
int PushFieldInfo(lua_State* L, const FD* field) {
    lua_pushstring(L, field->name().c_str());
    lua_pushnumber(L, field->number());
    lua_pushstring(L, FieldTypeName(field).c_str());
    bool explicitDefault = field->has_default_value() && !field->is_repeated();
    // Exactly one value must fill this slot, or the label after it would shift; without an
    // explicit default, that value is nil.
    if (!explicitDefault || !PushFieldDefault(L, field)) lua_pushnil(L);
    lua_pushstring(L, LabelOf(field));
    // The "real" variant leaves out the one-member oneofs that protobuf generates for proto3
    // optional fields.
    const gp::OneofDescriptor* oneof = field->real_containing_oneof();
    if (!oneof) return 5;
    lua_pushstring(L, oneof->name().c_str());
    // Descriptor indexes start at 0, the reported ones at 1 as usual in Lua.
    lua_pushnumber(L, oneof->index() + 1);
    return 7;
}

int PushEnumValue(lua_State* L, const gp::EnumValueDescriptor* value) {
    if (!value) return 0;
    lua_pushstring(L, value->name().c_str());
    lua_pushnumber(L, value->number());
    return 2;
}

// Decides by the actual Lua type, so the string "1" is looked up as a name, not as a number. Null
// when the enum has no such value.
const gp::EnumValueDescriptor* FindEnumValue(lua_State* L, const gp::EnumDescriptor* e, int index) {
    if (lua_type(L, index) == LUA_TNUMBER) return e->FindValueByNumber(static_cast<int>(lua_tonumber(L, index)));
    return e->FindValueByName(lua_tostring(L, index));
}

int Field(lua_State* L) {
    StackCheck check(L, "pb.field");
    const char* name = luaL_checkstring(L, 1);
    if (lua_type(L, 2) != LUA_TNUMBER) luaL_checkstring(L, 2);
    return check.Return(Guarded(L, [L, name] {
        std::shared_ptr<const Pool> pool = CurrentSchema(L).pool();
        if (const gp::Descriptor* type = pool->Message(name)) {
            // The same rule as in FindEnumValue: a number is a field number, a string a field
            // name.
            const FD* field = lua_type(L, 2) == LUA_TNUMBER
                                  ? pool->FieldByNumber(type, static_cast<int>(lua_tonumber(L, 2)))
                                  : pool->FieldByName(type, lua_tostring(L, 2));
            return field ? PushFieldInfo(L, field) : 0;
        }
        // For an enum the results are just the value's name and number. An unknown type, field or
        // value gives no results.
        if (const gp::EnumDescriptor* e = pool->Enum(name)) return PushEnumValue(L, FindEnumValue(L, e, 2));
        return 0;
    }));
}

// The iterator of pb.fields(type): upvalue 2 the type name, 3 the next index.
int FieldsNext(lua_State* L) {
    StackCheck check(L, "pb.fields iterator");
    return check.Return(Guarded(L, [L] {
        std::shared_ptr<const Pool> pool = CurrentSchema(L).pool();
        const char* name = lua_tostring(L, lua_upvalueindex(2));
        auto index = static_cast<size_t>(lua_tonumber(L, lua_upvalueindex(3)));
        // The counter lives in the closure, so each pb.fields call walks on its own. It is stored
        // before the lookup, which runs anew at each step and ends the loop if the type is gone.
        lua_pushnumber(L, static_cast<lua_Number>(index + 1));
        lua_replace(L, lua_upvalueindex(3));
        if (const gp::Descriptor* type = pool->Message(name)) {
            std::vector<const FD*> fields = pool->Fields(type);
            return index < fields.size() ? PushFieldInfo(L, fields[index]) : 0;
        }
        if (const gp::EnumDescriptor* e = pool->Enum(name)) {
            // Enum values come in the order of their declaration, not sorted by number.
            return index < static_cast<size_t>(e->value_count()) ? PushEnumValue(L, e->value(static_cast<int>(index)))
                                                                 : 0;
        }
        return 0;
    }));
}

int Fields(lua_State* L) {
    StackCheck check(L, "pb.fields");
    luaL_checkstring(L, 1);
    // The push order fixes the upvalue numbers FieldsNext reads: 1 the module, 2 the type name, 3
    // the index.
    lua_pushvalue(L, lua_upvalueindex(1));
    lua_pushvalue(L, 1);
    lua_pushnumber(L, 0);
    lua_pushcclosure(L, FieldsNext, 3);
    return check.Return(1);
}

int Enum(lua_State* L) {
    StackCheck check(L, "pb.enum");
    const char* name = luaL_checkstring(L, 1);
    if (lua_type(L, 2) != LUA_TNUMBER) luaL_checkstring(L, 2);
    return check.Return(Guarded(L, [L, name] {
        std::shared_ptr<const Pool> pool = CurrentSchema(L).pool();
        const gp::EnumDescriptor* e = pool->Enum(name);
        const gp::EnumValueDescriptor* value = e ? FindEnumValue(L, e, 2) : nullptr;
        if (!value) return 0;
        // Answers with the other form: a number gives the name, a name gives the number. An
        // unknown enum or value gives no result.
        if (lua_type(L, 2) == LUA_TNUMBER) {
            lua_pushstring(L, value->name().c_str());
        } else {
            lua_pushnumber(L, value->number());
        }
        return 1;
    }));
}

struct Format {
    char code;
    const char* name;
};
// Order matters, since TypeFormat takes the first match. 'v' gives "enum" because that entry
// precedes "varint", and '!' gives "gstart"; in the other direction both "enum" and "varint" give
// 'v'.
constexpr Format kFormats[] = {
    {'F', "double"},  {'f', "float"}, {'I', "int64"},    {'U', "uint64"},   {'i', "int32"},   {'X', "fixed64"},
    {'x', "fixed32"}, {'b', "bool"},  {'t', "string"},   {'g', "group"},    {'S', "message"}, {'s', "bytes"},
    {'u', "uint32"},  {'v', "enum"},  {'y', "sfixed32"}, {'Y', "sfixed64"}, {'j', "sint32"},  {'J', "sint64"},
    {'v', "varint"},  {'q', "64bit"}, {'s', "bytes"},    {'!', "gstart"},   {'!', "gend"},    {'d', "32bit"},
};

int TypeFormat(lua_State* L) {
    StackCheck check(L, "pb.typefmt");
    size_t size = 0;
    const char* text = luaL_checklstring(L, 1, &size);
    std::string_view name(text, size);
    // A single character is tried as a code first, so "b" means "bool" even if the schema has a
    // type called b. If no code fits, it goes on to the names.
    if (size == 1) {
        for (const Format& f : kFormats) {
            if (f.code == text[0]) {
                lua_pushstring(L, f.name);
                return check.Return(1);
            }
        }
    }
    for (const Format& f : kFormats) {
        if (name == f.name) {
            // The code is a lone char without a terminating zero, so its length is given
            // explicitly.
            lua_pushlstring(L, &f.code, 1);
            return check.Return(1);
        }
    }
    return check.Return(Guarded(L, [L, name] {
        // A message or enum type name, as pb.field reports it.
        std::shared_ptr<const Pool> pool = CurrentSchema(L).pool();
        if (pool->Message(name)) {
            lua_pushliteral(L, "message");
        } else if (pool->Enum(name)) {
            lua_pushliteral(L, "v");
        } else {
            lua_pushliteral(L, "!");
        }
        return 1;
    }));
}

// --- defaults, hooks, options -----------------------------------------------

int Defaults(lua_State* L) {
    StackCheck check(L, "pb.defaults");
    const char* name = luaL_checkstring(L, 1);
    // Counted before anything is pushed: it tells an explicit nil, which forgets the entry, from a
    // missing argument, which only reads.
    int args = lua_gettop(L);
    if (args >= 2 && !lua_istable(L, 2) && !lua_isnil(L, 2) && lua_type(L, 2) != LUA_TSTRING) {
        luaL_argerror(L, 2, "table, nil or \"clear\" expected");
    }
    return check.Return(Guarded(L, [L, name, args] {
        // A name starting with '*' is used as the key directly and needs no type in the schema. If
        // nothing is stored for it, the result is nil.
        bool special = name[0] == '*';
        std::shared_ptr<const Pool> pool = CurrentSchema(L).pool();
        const gp::Descriptor* type = special ? nullptr : pool->Message(name);
        if (!special && !type) throw PbError(std::string("type not found: ") + name);
        std::string key = special ? std::string(name) : type->full_name();
        PushRef(L, ModuleOf(L).defaultsRef);
        int registry = lua_gettop(L);
        lua_getfield(L, registry, key.c_str());
        if (!special && lua_isnil(L, -1)) {
            lua_pop(L, 1);
            // With nothing stored for a type, its defaults are built from the descriptor.
            PushDefaults(L, type);
        }
        // A second argument: a table to keep, or nil / "clear" to forget.
        if (args >= 2) {
            if (lua_istable(L, 2)) {
                lua_pushvalue(L, 2);
            } else {
                lua_pushnil(L);
            }
            // Only the stored entry changes; the earlier value stays on the stack and becomes the
            // result once `registry` is removed.
            lua_setfield(L, registry, key.c_str());
        }
        lua_remove(L, registry);
        return 1;
    }));
}

// Serves decode and encode hooks alike; `ref` selects the table. Argument 1 must already be
// checked as a string.
int SetHook(lua_State* L, int ref) {
    const char* name = lua_tostring(L, 1);
    std::shared_ptr<const Pool> pool = CurrentSchema(L).pool();
    const gp::Descriptor* type = pool->Message(name);
    const gp::EnumDescriptor* e = type ? nullptr : pool->Enum(name);
    if (!type && !e) throw PbError(std::string("type not found: ") + name);
    if (!lua_isnoneornil(L, 2) && !lua_isfunction(L, 2)) {
        throw PbError(std::string("function expected, got ") + luaL_typename(L, 2));
    }
    // The full name is the key, which is also what RunHook looks up.
    std::string key = type ? type->full_name() : e->full_name();
    // hook(name) only reads the current hook, while hook(name, nil) removes it; hence the test for
    // none rather than nil.
    bool set = !lua_isnone(L, 2);
    PushRef(L, ref);
    // Fetched before the new hook is stored, so that the caller gets the old one and can restore
    // it.
    lua_getfield(L, -1, key.c_str());
    // [-2] hooks  [-1] old hook
    if (set) {
        lua_pushvalue(L, 2);
        lua_setfield(L, -3, key.c_str());
    }
    lua_remove(L, -2);
    return 1;
}

int Hook(lua_State* L) {
    StackCheck check(L, "pb.hook");
    luaL_checkstring(L, 1);
    return check.Return(Guarded(L, [L] { return SetHook(L, ModuleOf(L).hooksRef); }));
}

int EncodeHook(lua_State* L) {
    StackCheck check(L, "pb.encode_hook");
    luaL_checkstring(L, 1);
    return check.Return(Guarded(L, [L] { return SetHook(L, ModuleOf(L).encHooksRef); }));
}

struct OptionSetting {
    std::string_view name;
    // Lambdas without captures convert to plain function pointers, which lets the table be
    // constexpr.
    void (*apply)(Options&);
};
// Settings that share a member exclude each other and the last one set wins: after
// int64_as_string, int64_as_hexstring replaces it.
constexpr OptionSetting kOptions[] = {
    {"enum_as_name", [](Options& o) { o.enumAsName = true; }},
    {"enum_as_value", [](Options& o) { o.enumAsName = false; }},
    {"int64_as_number", [](Options& o) { o.int64 = Int64Mode::Number; }},
    {"int64_as_string", [](Options& o) { o.int64 = Int64Mode::String; }},
    {"int64_as_hexstring", [](Options& o) { o.int64 = Int64Mode::HexString; }},
    {"auto_default_values", [](Options& o) { o.defaults = DefaultMode::Auto; }},
    {"no_default_values", [](Options& o) { o.defaults = DefaultMode::None; }},
    {"use_default_values", [](Options& o) { o.defaults = DefaultMode::Values; }},
    {"use_default_metatable", [](Options& o) { o.defaults = DefaultMode::Metatable; }},
    {"enable_hooks", [](Options& o) { o.decodeHooks = true; }},
    {"disable_hooks", [](Options& o) { o.decodeHooks = false; }},
    {"enable_enchooks", [](Options& o) { o.encodeHooks = true; }},
    {"disable_enchooks", [](Options& o) { o.encodeHooks = false; }},
    {"encode_default_values", [](Options& o) { o.encodeDefaults = true; }},
    {"no_encode_default_values", [](Options& o) { o.encodeDefaults = false; }},
    {"decode_default_array", [](Options& o) { o.decodeDefaultArray = true; }},
    {"no_decode_default_array", [](Options& o) { o.decodeDefaultArray = false; }},
    {"decode_default_message", [](Options& o) { o.decodeDefaultMessage = true; }},
    {"no_decode_default_message", [](Options& o) { o.decodeDefaultMessage = false; }},
    // Encoding always follows field numbers.
    {"encode_order", [](Options&) {}},
    {"no_encode_order", [](Options&) {}},
};

int Option(lua_State* L) {
    StackCheck check(L, "pb.option");
    const char* name = luaL_checkstring(L, 1);
    for (const OptionSetting& option : kOptions) {
        if (option.name == name) {
            // Options belong to the module, not to a state, so they stay in force when pb.state
            // switches the schema.
            option.apply(ModuleOf(L).options);
            return check.Return(0);
        }
    }
    return luaL_argerror(L, 1, lua_pushfstring(L, "invalid option '%s'", name));
}

// --- states ------------------------------------------------------------------

int State(lua_State* L) {
    StackCheck check(L, "pb.state");
    Module& m = ModuleOf(L);
    // state() returns the current state, creating it if needed; state(nil) detaches it, and the
    // next use of the schema starts an empty one.
    if (lua_isnone(L, 1)) {
        CurrentSchema(L);
        PushRef(L, m.stateRef);
        return check.Return(1);
    }
    // The argument is checked before anything changes, so a wrong one leaves the current state in
    // place.
    if (!lua_isnil(L, 1)) luaL_checkudata(L, 1, kStateType);
    if (m.stateRef == LUA_NOREF) {
        lua_pushnil(L);
    } else {
        // The old state goes on the stack before its reference is released; otherwise it could be
        // collected before the caller receives it.
        PushRef(L, m.stateRef);
        luaL_unref(L, LUA_REGISTRYINDEX, m.stateRef);
        m.stateRef = LUA_NOREF;
    }
    if (!lua_isnil(L, 1)) {
        lua_pushvalue(L, 1);
        m.stateRef = luaL_ref(L, LUA_REGISTRYINDEX);
    }
    ForgetDefaults(L);
    return check.Return(1);
}

// state:setdefault(): makes it the current state.
int StateSetDefault(lua_State* L) {
    StackCheck check(L, "pb.State:setdefault");
    luaL_checkudata(L, 1, kStateType);
    Module& m = ModuleOf(L);
    // Releasing first is harmless even if this state is already the current one, as argument 1
    // keeps it alive.
    if (m.stateRef != LUA_NOREF) luaL_unref(L, LUA_REGISTRYINDEX, m.stateRef);
    lua_pushvalue(L, 1);
    m.stateRef = luaL_ref(L, LUA_REGISTRYINDEX);
    ForgetDefaults(L);
    lua_pushvalue(L, 1);
    return check.Return(1);
}

// Lua frees the memory itself, so only the destructor runs. A pool that a running call still
// shares outlives it.
int StateGc(lua_State* L) {
    static_cast<StateBox*>(luaL_checkudata(L, 1, kStateType))->~StateBox();
    return 0;
}

int StateToString(lua_State* L) {
    lua_pushfstring(L, "pb.State: %p", lua_touserdata(L, 1));
    return 1;
}

// --- hex -----------------------------------------------------------------------

int FromHex(lua_State* L) {
    StackCheck check(L, "pb.fromhex");
    size_t size = 0;
    const char* text = luaL_checklstring(L, 1, &size);
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    // -1 means that no first digit is waiting.
    int high = -1;
    for (size_t i = 0; i < size; ++i) {
        char c = text[i];
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : -1;
        // Other characters are skipped, so "0A 1b" and "0A:1b" give the same two bytes. A "0x"
        // prefix is not recognised: its 0 counts as a digit.
        if (digit < 0) continue;
        if (high < 0) {
            high = digit;
        } else {
            // The first digit is the upper half: "41" gives 4 * 16 + 1 = 65, the letter A.
            luaL_addchar(&b, static_cast<char>(high * 16 + digit));
            high = -1;
        }
    }
    // A last digit without a partner is dropped.
    luaL_pushresult(&b);
    return check.Return(1);
}

int ModuleGc(lua_State* L) {
    static_cast<Module*>(lua_touserdata(L, 1))->~Module();
    return 0;
}

}  // namespace
}  // namespace pb

int OpenPbLibrary(lua_State* L) {
    using namespace pb;
    // The one Module that all functions share. The closures created below hold it as upvalue,
    // which keeps it alive after it leaves the stack.
    auto* m = new (lua_newuserdata(L, sizeof(Module))) Module();
    int module = lua_gettop(L);
    lua_newtable(L);
    lua_pushcfunction(L, ModuleGc);
    lua_setfield(L, -2, "__gc");
    lua_setmetatable(L, module);
    // Each reference gets an empty table in the registry before any function can run, so PushRef
    // on them finds a table.
    for (int* ref : {&m->defaultsRef, &m->hooksRef, &m->encHooksRef, &m->pointersRef}) {
        lua_newtable(L);
        *ref = luaL_ref(L, LUA_REGISTRYINDEX);
    }

    // The Register functions take the module from the top of the stack, so a copy is put there and
    // popped after the last of them.
    lua_pushvalue(L, module);
    const luaL_Reg stateMethods[] = {{"setdefault", StateSetDefault}, {nullptr, nullptr}};
    const luaL_Reg stateMeta[] = {{"__gc", StateGc}, {"__tostring", StateToString}, {nullptr, nullptr}};
    RegisterObjectType(L, kStateType, stateMethods, stateMeta);
    RegisterBufferType(L);
    RegisterSliceType(L);
    lua_pop(L, 1);

    // The submodules, for require "pb.io" and the others.
    lua_getglobal(L, "package");
    lua_getfield(L, -1, "preload");
    const luaL_Reg submodules[] = {{"pb.io", OpenIo},       {"pb.conv", OpenConv},     {"pb.buffer", OpenBuffer},
                                   {"pb.slice", OpenSlice}, {"pb.unsafe", OpenUnsafe}, {nullptr, nullptr}};
    // Entries in package.preload let require find the submodules without a file. Each opener gets
    // the same module and so shares its schema and options.
    for (const luaL_Reg* s = submodules; s->name; ++s) {
        lua_pushvalue(L, module);
        lua_pushcclosure(L, s->func, 1);
        lua_setfield(L, -2, s->name);
    }
    lua_pop(L, 2);

    const luaL_Reg functions[] = {
        {"load", Load},          {"loadfile", LoadFile}, {"clear", Clear},      {"encode", Encode},
        {"decode", Decode},      {"pack", Pack},         {"unpack", Unpack},    {"type", Type},
        {"types", Types},        {"field", Field},       {"fields", Fields},    {"enum", Enum},
        {"typefmt", TypeFormat}, {"defaults", Defaults}, {"hook", Hook},        {"encode_hook", EncodeHook},
        {"option", Option},      {"state", State},       {"tohex", BytesToHex}, {"fromhex", FromHex},
        {"result", BytesResult}, {nullptr, nullptr}};
    lua_newtable(L);
    lua_pushvalue(L, module);
    luaL_setfuncs(L, functions, 1);
    // Leaves the library table as the only result.
    lua_remove(L, module);
    return 1;
}

}  // namespace engine::lua
