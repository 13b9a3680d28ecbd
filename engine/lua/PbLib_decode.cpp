// pb.decode: wire bytes to a Lua table. Fields of unknown numbers are
// skipped (a cut unknown field ends the message quietly); a known field of
// the wrong wire type or a cut value is an error naming the offset. Absent
// fields are nil unless the default options fill them; a oneof member also
// sets the oneof's name to the member's name.

#include "engine/lua/PbLib_private.h"

namespace engine::lua::pb {
namespace {

// Walks protobuf wire bytes with a moving pointer and builds Lua tables on the Lua stack.
// DecodeMessage makes the shared state and calls DecodeTable, which reads tags, hands known fields
// to ReadField, then fills defaults and runs the type's hook. ReadField calls ReadValue, which
// calls DecodeTable again for nested messages, one depth further. Functions that read take p by
// reference and leave it past what they consumed, and each pushed value is stored by the caller.
// PushFieldDefault and PushDefaults supply declared defaults, one field or one whole type at a
// time.
struct Decoder {
    lua_State* L;
    const Pool& pool;
    const Options& options;
    const char* base;

    // Counts from 1 as Lua string positions do, so p equal to base gives "1".
    std::string Offset(const char* p) const { return std::to_string(p - base + 1); }
};

// Strings, messages and groups are left out because length-delimited data for them is one element,
// not a run of elements.
bool Packable(const FD* field) {
    return field->is_repeated() && WireTypeOf(field) != kBytes && WireTypeOf(field) != kGroupStart;
}

// Auto is settled for each message type by the syntax of its own file, so a proto3 message nested
// in a proto2 one gets Values while its parent gets None.
DefaultMode ModeFor(const Options& options, const gp::Descriptor* type) {
    if (options.defaults != DefaultMode::Auto) return options.defaults;
    return type->file()->syntax() == gp::FileDescriptor::SYNTAX_PROTO3 ? DefaultMode::Values : DefaultMode::None;
}

// An enum's first value (0 for a placeholder of an enum no file defines).
int FirstValue(const gp::EnumDescriptor* type) {
    return type->value_count() > 0 ? type->value(0)->number() : 0;
}

// A number with no name in the enum is pushed as a number even when names are wanted, so values
// from a newer schema survive decoding.
void PushEnum(lua_State* L, const gp::EnumDescriptor* type, int number, const Options& options) {
    const gp::EnumValueDescriptor* value = options.enumAsName ? type->FindValueByNumber(number) : nullptr;
    if (value) {
        lua_pushlstring(L, value->name().data(), value->name().size());
    } else {
        lua_pushnumber(L, number);
    }
}

// Decodes fields up to `end` (or a group's end tag) into a table and pushes it.
void DecodeTable(Decoder& d, const char*& p, const char* end, const gp::Descriptor* type, int target, int depth,
                 bool hooks);

// Reads the length of a bytes value at p; returns its end.
const char* BytesEnd(Decoder& d, const char*& p, const char* end) {
    const char* at = p;
    std::uint64_t size = 0;
    // This error gives the offset where the length starts, while the next one gives the offset of
    // the first payload byte, because GetVarint has moved p by then.
    if (!GetVarint(p, end, size)) throw PbError("invalid bytes length: 0 (at offset " + d.Offset(at) + ")");
    // The size is compared with the bytes left and not added to p first, since a huge size could
    // overflow the pointer. With 3 bytes left, a length of 8 throws and a length of 3 is accepted.
    if (size > static_cast<std::uint64_t>(end - p)) {
        throw PbError("unfinished bytes (len " + std::to_string(size) + " at offset " + d.Offset(p) + ")");
    }
    return p + size;
}

// Reads one value of `field` (of its own wire type) and pushes it.
void ReadValue(Decoder& d, const char*& p, const char* end, const FD* field, int depth) {
    lua_State* L = d.L;
    const char* at = p;
    std::uint64_t v = 0;
    std::uint32_t v32 = 0;
    switch (WireTypeOf(field)) {
        case kVarint:
            if (!GetVarint(p, end, v)) throw PbError("invalid varint value at offset " + d.Offset(at));
            break;
        case k64Bit:
            if (!GetFixed64(p, end, v)) throw PbError("invalid fixed64 value at offset " + d.Offset(at));
            break;
        case k32Bit:
            if (!GetFixed32(p, end, v32)) throw PbError("invalid fixed32 value at offset " + d.Offset(at));
            // Widened with zeros. The signed cases below cut v back to 32 bits before they read
            // the sign.
            v = v32;
            break;
        case kBytes: {
            const char* stop = BytesEnd(d, p, end);
            if (field->type() == FD::TYPE_MESSAGE) {
                DecodeTable(d, p, stop, field->message_type(), 0, depth + 1, true);
            } else {
                lua_pushlstring(L, p, static_cast<size_t>(stop - p));
            }
            // Set again because DecodeTable can stop early at an end-group tag or a cut field. The
            // parent must go on after the whole declared length.
            p = stop;
            return;
        }
        case kGroupStart:
            // A group has no length, so it gets the parent's end and stops at its end tag, which
            // DecodeTable consumes. For that reason p is not moved afterwards.
            DecodeTable(d, p, end, field->message_type(), 0, depth + 1, true);
            return;
    }
    switch (field->type()) {
        case FD::TYPE_DOUBLE:
            lua_pushnumber(L, BitsDouble(v));
            return;
        case FD::TYPE_FLOAT:
            lua_pushnumber(L, static_cast<lua_Number>(BitsFloat(static_cast<std::uint32_t>(v))));
            return;
        case FD::TYPE_BOOL:
            lua_pushboolean(L, v != 0);
            return;
        case FD::TYPE_INT32:
        case FD::TYPE_SFIXED32:
            // Keeps the low 32 bits and then reads the sign. A varint int32 of -1 arrives as ten
            // bytes holding 64 set bits; the low half is 0xFFFFFFFF, which becomes -1.
            lua_pushnumber(L, static_cast<std::int32_t>(static_cast<std::uint32_t>(v)));
            return;
        case FD::TYPE_UINT32:
        case FD::TYPE_FIXED32:
            lua_pushnumber(L, static_cast<std::uint32_t>(v));
            return;
        case FD::TYPE_SINT32:
            lua_pushnumber(L, static_cast<std::int32_t>(UnZigZag32(static_cast<std::uint32_t>(v))));
            return;
        case FD::TYPE_SINT64:
            PushInteger(L, UnZigZag64(v), true, d.options.int64);
            return;
        case FD::TYPE_INT64:
        case FD::TYPE_SFIXED64:
            PushInteger(L, v, true, d.options.int64);
            return;
        case FD::TYPE_UINT64:
        case FD::TYPE_FIXED64:
            PushInteger(L, v, false, d.options.int64);
            return;
        case FD::TYPE_ENUM:
            PushEnum(L, field->enum_type(), static_cast<std::int32_t>(static_cast<std::uint32_t>(v)), d.options);
            // The hook works on the value at the top of the stack and has to leave one value
            // there, since the callers store whatever is on top.
            if (d.options.decodeHooks) RunHook(L, ModuleOf(L).hooksRef, field->enum_type()->full_name());
            return;
        default:
            lua_pushnil(L);
            return;
    }
}

// Pushes t[name], made a new table (with the "*array" or "*map" metatable) when absent.
void PushContainer(lua_State* L, int table, const FD* field) {
    lua_pushlstring(L, field->name().data(), field->name().size());
    lua_rawget(L, table);
    if (lua_type(L, -1) == LUA_TTABLE) return;
    lua_pop(L, 1);
    lua_newtable(L);
    PushRef(L, ModuleOf(L).defaultsRef);
    lua_getfield(L, -1, field->is_map() ? "*map" : "*array");
    lua_remove(L, -2);
    // Without a registered metatable of that name the container stays a plain table.
    if (lua_istable(L, -1)) {
        lua_setmetatable(L, -2);
    } else {
        lua_pop(L, 1);
    }
    lua_pushlstring(L, field->name().data(), field->name().size());
    // The copy is consumed by the store, which leaves the container itself on top for the caller
    // to fill and pop.
    lua_pushvalue(L, -2);
    lua_rawset(L, table);
}

// Pops the top value into the slot after the last one: with two elements present it goes to slot
// 3. `array` must be absolute, as the value lies above it.
void Append(lua_State* L, int array) {
    lua_rawseti(L, array, static_cast<int>(lua_objlen(L, array)) + 1);
}

// The value a map entry has when the wire leaves it out.
void PushEntryDefault(Decoder& d, const FD* field, int depth) {
    lua_State* L = d.L;
    if (field->type() == FD::TYPE_MESSAGE) {
        // An empty range, start equal to end, makes DecodeTable read nothing and return a table
        // with just its defaults applied. It needs a local variable because p is taken by
        // reference.
        const char* none = d.base;
        DecodeTable(d, none, none, field->message_type(), 0, depth + 1, true);
    } else if (field->type() == FD::TYPE_ENUM) {
        PushEnum(L, field->enum_type(), FirstValue(field->enum_type()), d.options);
    } else if (field->cpp_type() == FD::CPPTYPE_STRING) {
        lua_pushliteral(L, "");
    } else if (field->type() == FD::TYPE_BOOL) {
        lua_pushboolean(L, 0);
    } else {
        lua_pushnumber(L, 0);
    }
}

// Reads a map entry, which is a small message with the key as field 1 and the value as field 2.
// Two stack slots collect them in whichever order they come, and a repeated key or value replaces
// the earlier one. If two entries have the same key, the later entry overwrites the earlier.
void ReadMapEntry(Decoder& d, const char*& p, const char* end, const FD* field, int table, int depth) {
    lua_State* L = d.L;
    const char* stop = BytesEnd(d, p, end);
    const FD* keyField = field->message_type()->map_key();
    const FD* valueField = field->message_type()->map_value();
    PushContainer(L, table, field);
    int map = lua_gettop(L);
    lua_pushnil(L);
    lua_pushnil(L);
    // [map] [-2] key  [-1] value
    while (p < stop) {
        std::uint64_t tag = 0;
        if (!GetVarint(p, stop, tag)) break;
        // Tag 0x0A gives number 1 with wire type 2, a string key; tag 0x10 gives number 2 with
        // wire type 0, a varint value.
        int number = static_cast<int>(tag & 0x7fffffff) >> 3;
        int wireType = static_cast<int>(tag & 7);
        const FD* f = number == 1 ? keyField : number == 2 ? valueField : nullptr;
        if (!f || wireType != WireTypeOf(f)) {
            // A key or value of the wrong wire type is skipped here like an unknown field, where
            // ReadField would throw. A cut one ends the entry, and what was read so far is still
            // stored.
            if (!SkipValue(p, stop, wireType, number)) break;
            continue;
        }
        ReadValue(d, p, stop, f, depth);
        lua_replace(L, number == 1 ? map + 1 : map + 2);
    }
    p = stop;
    // The key must be filled before the store, because Lua raises an error on a nil key. A nil
    // value would remove the entry instead of setting it.
    if (lua_isnil(L, map + 1)) {
        PushEntryDefault(d, keyField, depth);
        lua_replace(L, map + 1);
    }
    if (lua_isnil(L, map + 2)) {
        PushEntryDefault(d, valueField, depth);
        lua_replace(L, map + 2);
    }
    lua_rawset(L, map);
    lua_pop(L, 1);
}

// Stores one occurrence of a known field into `table`, with p just after the tag. The order of
// tests matters: packed data has a wire type other than the element's, so it must be taken before
// the mismatch check, and maps also count as repeated, so they come before the plain repeated
// case.
void ReadField(Decoder& d, const char*& p, const char* end, const FD* field, int wireType, int table, int depth) {
    lua_State* L = d.L;
    // Packed data is accepted whatever the schema declares, and unpacked elements go through the
    // repeated branch below, so both forms add to the same array. Bytes 1A 03 01 02 03 for a
    // repeated int32 numbered 3 append 1, 2 and 3.
    if (Packable(field) && wireType == kBytes) {
        const char* stop = BytesEnd(d, p, end);
        PushContainer(L, table, field);
        int array = lua_gettop(L);
        while (p < stop) {
            // Bounded by the run's own end, so a cut last element throws instead of reading into
            // the next field.
            ReadValue(d, p, stop, field, depth);
            Append(L, array);
        }
        lua_pop(L, 1);
        return;
    }
    if (wireType != WireTypeOf(field)) {
        const char* kind = field->type() == FD::TYPE_MESSAGE ? "message" : field->type_name();
        throw PbError(std::string("type mismatch for ") + (field->is_repeated() ? "repeated " : "") + "field '" +
                      field->name() + "' at offset " + d.Offset(p) + ", " + WireTypeName(WireTypeOf(field)) +
                      " expected for type " + kind + ", got " + WireTypeName(wireType));
    }
    if (field->is_map()) {
        ReadMapEntry(d, p, end, field, table, depth);
        return;
    }
    if (field->is_repeated()) {
        PushContainer(L, table, field);
        int array = lua_gettop(L);
        ReadValue(d, p, end, field, depth);
        Append(L, array);
        lua_pop(L, 1);
        return;
    }
    // The key stays below the value until the store at the end, so both branches must leave
    // exactly one value above it.
    lua_pushlstring(L, field->name().data(), field->name().size());
    if (field->type() == FD::TYPE_MESSAGE) {
        // A message seen twice merges into the first.
        lua_pushvalue(L, -1);
        lua_rawget(L, table);
        // Zero asks DecodeTable for a new table. That also happens when the stored value is not a
        // table, for example after a hook replaced it.
        int existing = lua_istable(L, -1) ? lua_gettop(L) : 0;
        const char* stop = BytesEnd(d, p, end);
        DecodeTable(d, p, stop, field->message_type(), existing, depth + 1, true);
        p = stop;
        // Drops the old value, nil or table, from under the decoded one, so key and value are
        // adjacent for the store.
        lua_remove(L, -2);
    } else {
        ReadValue(d, p, end, field, depth);
    }
    lua_rawset(L, table);
    // The real oneof is asked for, which leaves out the one-member oneof that protobuf makes up
    // for a proto3 `optional` field. The entry names the member stored last.
    if (const gp::OneofDescriptor* oneof = field->real_containing_oneof()) {
        lua_pushlstring(L, oneof->name().data(), oneof->name().size());
        lua_pushlstring(L, field->name().data(), field->name().size());
        lua_rawset(L, table);
    }
}

// Runs after the wire has been read and touches only fields that are still nil, so decoded values
// and those already in a merge target win.
void ApplyDefaults(Decoder& d, const gp::Descriptor* type, int table, int depth) {
    lua_State* L = d.L;
    DefaultMode mode = ModeFor(d.options, type);
    // In Values and Metatable mode absent repeated fields and maps become fresh empty tables. They
    // are made per message because a shared table would let a change in one message show in
    // others.
    bool arrays = d.options.decodeDefaultArray || mode == DefaultMode::Values || mode == DefaultMode::Metatable;
    for (int i = 0; i < type->field_count(); ++i) {
        const FD* field = type->field(i);
        lua_pushlstring(L, field->name().data(), field->name().size());
        lua_rawget(L, table);
        bool absent = lua_isnil(L, -1);
        lua_pop(L, 1);
        if (!absent) continue;
        if (field->is_repeated()) {
            if (arrays) {
                PushContainer(L, table, field);
                lua_pop(L, 1);
            }
            continue;
        }
        if (field->type() == FD::TYPE_MESSAGE || field->type() == FD::TYPE_GROUP) {
            // A type holding itself would default without end.
            if (!d.options.decodeDefaultMessage || field->real_containing_oneof() || depth + 1 > kMaxDepth ||
                field->message_type() == type || !d.pool.Known(field->message_type())) {
                continue;
            }
            lua_pushlstring(L, field->name().data(), field->name().size());
            const char* none = d.base;
            DecodeTable(d, none, none, field->message_type(), 0, depth + 1, true);
            lua_rawset(L, table);
            continue;
        }
        // In Metatable mode scalars stay nil in the table and are found through the metatable set
        // below.
        if (mode != DefaultMode::Values) continue;
        lua_pushlstring(L, field->name().data(), field->name().size());
        if (PushFieldDefault(L, field)) {
            lua_rawset(L, table);
        } else {
            // When there is no default nothing was pushed, so just the field name is left to
            // remove.
            lua_pop(L, 1);
        }
    }
    if (mode == DefaultMode::Metatable) {
        PushDefaults(L, type);
        lua_setmetatable(L, table);
    }
}

void DecodeTable(Decoder& d, const char*& p, const char* end, const gp::Descriptor* type, int target, int depth,
                 bool hooks) {
    lua_State* L = d.L;
    if (depth > kMaxDepth) throw PbError("message " + type->full_name() + " nests too deep");
    // Recursion holds slots at every level while Lua promises a C function only a fixed few, so
    // each level reserves its own.
    if (!lua_checkstack(L, 10)) throw PbError("stack overflow");
    if (target == 0) {
        lua_newtable(L);
    } else {
        lua_pushvalue(L, target);
    }
    int table = lua_gettop(L);
    while (p < end) {
        std::uint64_t tag = 0;
        if (!GetVarint(p, end, tag)) break;
        int wireType = static_cast<int>(tag & 7);
        std::uint64_t number = tag >> 3;
        if (wireType == kGroupEnd) break;  // the end of a group, or a stray end that ends the message
        // The range test comes before the narrowing to int, so an oversized tag cannot wrap round
        // to a valid field number. Numbers from 1 to 536870911 pass.
        const FD* field =
            number > 0 && number < (1u << 29) ? d.pool.FieldByNumber(type, static_cast<int>(number)) : nullptr;
        if (!field || (field->message_type() && !d.pool.Known(field->message_type()))) {
            if (!SkipValue(p, end, wireType, static_cast<int>(number & 0x1fffffff))) {
                // Moving p to the end also stops the enclosing message when this is a group, which
                // shares its parent's end.
                p = end;
                break;
            }
            continue;
        }
        ReadField(d, p, end, field, wireType, table, depth);
    }
    ApplyDefaults(d, type, table, depth);
    // Comes after the defaults so the hook sees the completed table. Nested messages always pass
    // true, so topHooks in DecodeMessage affects the outermost one alone.
    if (hooks && d.options.decodeHooks) RunHook(L, ModuleOf(L).hooksRef, type->full_name());
}

}  // namespace

// Returns false with nothing pushed when the field has no default, so callers must then drop any
// key they pushed.
bool PushFieldDefault(lua_State* L, const FD* field) {
    if (field->is_repeated() || field->cpp_type() == FD::CPPTYPE_MESSAGE) return false;
    bool proto3 = field->file()->syntax() == gp::FileDescriptor::SYNTAX_PROTO3;
    // In proto3 a field without presence has its zero value as default, while an `optional` or
    // oneof member has none. Elsewhere a default must be written out: `[default = 5]` gives 5, and
    // a bare optional int32 gives false.
    if (proto3 ? field->has_presence() : !field->has_default_value()) return false;
    const Options& options = ModuleOf(L).options;
    switch (field->cpp_type()) {
        case FD::CPPTYPE_INT32:
            lua_pushnumber(L, field->default_value_int32());
            return true;
        case FD::CPPTYPE_UINT32:
            lua_pushnumber(L, field->default_value_uint32());
            return true;
        case FD::CPPTYPE_INT64:
            PushInteger(L, static_cast<std::uint64_t>(field->default_value_int64()), true, options.int64);
            return true;
        case FD::CPPTYPE_UINT64:
            PushInteger(L, field->default_value_uint64(), false, options.int64);
            return true;
        case FD::CPPTYPE_DOUBLE:
            lua_pushnumber(L, field->default_value_double());
            return true;
        case FD::CPPTYPE_FLOAT:
            lua_pushnumber(L, static_cast<lua_Number>(field->default_value_float()));
            return true;
        case FD::CPPTYPE_BOOL:
            lua_pushboolean(L, field->default_value_bool());
            return true;
        case FD::CPPTYPE_ENUM:
            PushEnum(
                L, field->enum_type(),
                field->default_value_enum() ? field->default_value_enum()->number() : FirstValue(field->enum_type()),
                options);
            return true;
        case FD::CPPTYPE_STRING: {
            const std::string& text = field->default_value_string();
            lua_pushlstring(L, text.data(), text.size());
            return true;
        }
        default:
            return false;
    }
}

// Leaves on the stack a table that serves as both the defaults and the metatable for messages of
// this type. It is built once per full name and reused until that registry entry is removed.
void PushDefaults(lua_State* L, const gp::Descriptor* type) {
    PushRef(L, ModuleOf(L).defaultsRef);
    lua_getfield(L, -1, type->full_name().c_str());
    if (lua_istable(L, -1)) {
        lua_remove(L, -2);
        return;
    }
    lua_pop(L, 1);
    lua_newtable(L);
    // [-2] defaults registry  [-1] the new table
    for (int i = 0; i < type->field_count(); ++i) {
        const FD* field = type->field(i);
        lua_pushlstring(L, field->name().data(), field->name().size());
        if (PushFieldDefault(L, field)) {
            lua_rawset(L, -3);
        } else {
            lua_pop(L, 1);
        }
    }
    lua_pushvalue(L, -1);
    // Pointing __index at the table itself lets a missing key in a message be looked up here.
    // Fields without a default are not in it and still read as nil.
    lua_setfield(L, -2, "__index");
    lua_pushvalue(L, -1);
    lua_setfield(L, -3, type->full_name().c_str());
    lua_remove(L, -2);
}

// A target of 0 means a new table; otherwise fields are merged into the table at that index. On
// success one value is added to the stack.
void DecodeMessage(lua_State* L, const Pool& pool, Bytes bytes, const gp::Descriptor* type, int target, bool topHooks) {
    Decoder d{L, pool, ModuleOf(L).options, bytes.data};
    int top = lua_gettop(L);
    // Made absolute before anything is pushed: with 5 values on the stack, -1 becomes 5.
    if (target < 0) target = top + target + 1;
    const char* p = bytes.data;
    try {
        DecodeTable(d, p, bytes.data + bytes.size, type, target, 0, topHooks);
    } catch (...) {
        // An error can come from deep nesting with many half-built values on the stack, so the
        // height at entry is restored before the error goes on.
        lua_settop(L, top);
        throw;
    }
}

}  // namespace engine::lua::pb
