// pb.encode: a Lua table to the wire form, field by field in number order
// (so equal tables always give equal bytes). Unknown keys are ignored;
// integers wrap to their width; numbers, numeric and '#' strings are
// integers, 1/0 booleans; absent (nil) fields are left out, and so are
// proto3 fields at their default unless encode_default_values is set.

#include "engine/lua/PbLib_private.h"

namespace engine::lua::pb {
namespace {

// Turns a Lua table into protobuf wire bytes appended to a string. EncodeTable walks the fields of
// the schema, not the keys of the table, and passes each value that is set to EncodeField, which
// picks the map, repeated or single form. All three lead through EncodeHooked to EncodeValue,
// which writes tag and payload and calls EncodeTable again for messages. Errors are thrown from
// any depth with values still on the Lua stack, and EncodeMessage restores its height. Stack
// indexes passed along must be absolute, since each step pushes more values.
struct Encoder {
    lua_State* L;
    const Pool& pool;
    const Options& options;
};

std::string Quoted(const FD* field) {
    return "field '" + field->name() + "'";
}

void PutTag(std::string& out, int number, int wireType) {
    // Field 3 with wire type 2 gives 3 * 8 + 2 = 26, byte 0x1A. The number is widened before the
    // shift because the largest field numbers would overflow a 32-bit int.
    PutVarint(out, (static_cast<std::uint64_t>(number) << 3) | static_cast<std::uint64_t>(wireType));
}

double NumberOf(lua_State* L, int index, const FD* field) {
    // The explicit type tests let a string through just when it reads as a number; a boolean or
    // table throws.
    if (lua_type(L, index) == LUA_TNUMBER || (lua_type(L, index) == LUA_TSTRING && lua_isnumber(L, index))) {
        return lua_tonumber(L, index);
    }
    throw PbError("number expected for " + Quoted(field) + ", got " + lua_typename(L, lua_type(L, index)));
}

std::uint64_t EnumOf(Encoder& e, int index, const FD* field) {
    lua_State* L = e.L;
    if (lua_type(L, index) == LUA_TSTRING) {
        size_t size = 0;
        const char* text = lua_tolstring(L, index, &size);
        // The name is tried first, and only a string that names no value is read as an integer, so
        // "2" works unless the enum has that name.
        if (const gp::EnumValueDescriptor* value = field->enum_type()->FindValueByName(std::string(text, size))) {
            return Extend32(static_cast<std::uint32_t>(value->number()));
        }
        std::uint64_t bits = 0;
        if (ToInteger(L, index, bits) == IntArg::Ok) return Extend32(static_cast<std::uint32_t>(bits));
        throw PbError("can not encode unknown enum '" + std::string(text, size) + "' at " + Quoted(field));
    }
    std::uint64_t bits = 0;
    if (lua_type(L, index) == LUA_TNUMBER && ToInteger(L, index, bits) == IntArg::Ok) {
        return Extend32(static_cast<std::uint32_t>(bits));
    }
    throw PbError("number/string expected at " + Quoted(field) + ", got " + lua_typename(L, lua_type(L, index)));
}

// The payload of a varint or fixed-width field.
std::uint64_t ScalarBits(Encoder& e, int index, const FD* field) {
    lua_State* L = e.L;
    switch (field->type()) {
        case FD::TYPE_DOUBLE:
            return DoubleBits(NumberOf(L, index, field));
        case FD::TYPE_FLOAT:
            return FloatBits(ToFloat(NumberOf(L, index, field)));
        case FD::TYPE_BOOL:
            if (lua_type(L, index) == LUA_TBOOLEAN) return lua_toboolean(L, index) ? 1 : 0;
            // Any integer other than 0 counts as true and is written as 1.
            return CheckInteger(L, index, Quoted(field)) != 0 ? 1 : 0;
        case FD::TYPE_ENUM:
            return EnumOf(e, index, field);
        case FD::TYPE_INT32:
            // The wire format writes a negative int32 as a 64-bit value, ten bytes long, so the
            // wrapped 32 bits are widened again. The unsigned and fixed types below keep just
            // their low 32 bits.
            return Extend32(static_cast<std::uint32_t>(CheckInteger(L, index, Quoted(field))));
        case FD::TYPE_UINT32:
        case FD::TYPE_FIXED32:
        case FD::TYPE_SFIXED32:
            return static_cast<std::uint32_t>(CheckInteger(L, index, Quoted(field)));
        case FD::TYPE_SINT32:
            return ZigZag32(static_cast<std::uint32_t>(CheckInteger(L, index, Quoted(field))));
        case FD::TYPE_SINT64:
            return ZigZag64(CheckInteger(L, index, Quoted(field)));
        default:
            return CheckInteger(L, index, Quoted(field));
    }
}

bool IsDefault(Encoder& e, int index, const FD* field) {
    lua_State* L = e.L;
    switch (field->type()) {
        case FD::TYPE_STRING:
        case FD::TYPE_BYTES:
            // A value that is not a string counts as not default, so it goes on to EncodeValue,
            // which reports the type.
            return lua_type(L, index) == LUA_TSTRING && lua_objlen(L, index) == 0;
        case FD::TYPE_MESSAGE:
        case FD::TYPE_GROUP:
            // Messages track presence, so an empty table is still written, as a message of length
            // 0.
            return false;
        case FD::TYPE_DOUBLE:
        case FD::TYPE_FLOAT:
            return NumberOf(L, index, field) == 0;
        default:
            return ScalarBits(e, index, field) == 0;
    }
}

void EncodeTable(Encoder& e, int index, const gp::Descriptor* type, std::string& out, int depth, bool hooks);

// One value of `field` at `index`, with its tag unless `packed`.
void EncodeValue(Encoder& e, int index, const FD* field, std::string& out, int depth, bool packed) {
    lua_State* L = e.L;
    int wireType = WireTypeOf(field);
    if (!packed) PutTag(out, field->number(), wireType);
    switch (field->type()) {
        case FD::TYPE_STRING:
        case FD::TYPE_BYTES: {
            // The type is tested before lua_tolstring because that call turns a number into a
            // string in place, which would upset lua_next when the value is a map key.
            if (lua_type(L, index) != LUA_TSTRING) {
                throw PbError("string expected for " + Quoted(field) + ", got " + lua_typename(L, lua_type(L, index)));
            }
            size_t size = 0;
            const char* text = lua_tolstring(L, index, &size);
            PutVarint(out, size);
            out.append(text, size);
            return;
        }
        case FD::TYPE_MESSAGE: {
            // The length has to precede the content and is not known until it is encoded, hence
            // the separate string. A group needs no length and writes straight to `out`, closed by
            // its end tag.
            std::string inner;
            EncodeTable(e, index, field->message_type(), inner, depth + 1, true);
            PutVarint(out, inner.size());
            out += inner;
            return;
        }
        case FD::TYPE_GROUP:
            EncodeTable(e, index, field->message_type(), out, depth + 1, true);
            PutTag(out, field->number(), kGroupEnd);
            return;
        default:
            break;
    }
    std::uint64_t bits = ScalarBits(e, index, field);
    if (wireType == k64Bit) {
        PutFixed64(out, bits);
    } else if (wireType == k32Bit) {
        PutFixed32(out, static_cast<std::uint32_t>(bits));
    } else {
        PutVarint(out, bits);
    }
}

// An enum value through its encode hook, then encoded.
void EncodeHooked(Encoder& e, int index, const FD* field, std::string& out, int depth, bool packed) {
    lua_State* L = e.L;
    // Message hooks are run by EncodeTable, so only enums need one here.
    if (field->type() != FD::TYPE_ENUM || !e.options.encodeHooks) {
        EncodeValue(e, index, field, out, depth, packed);
        return;
    }
    // The hook gets a copy, so the caller's slot is unchanged. EncodeMap depends on this, as its
    // key slot must stay valid for lua_next.
    lua_pushvalue(L, index);
    RunHook(L, ModuleOf(L).encHooksRef, field->enum_type()->full_name());
    EncodeValue(e, lua_gettop(L), field, out, depth, packed);
    lua_pop(L, 1);
}

void EncodeMap(Encoder& e, int index, const FD* field, std::string& out, int depth) {
    lua_State* L = e.L;
    const FD* key = field->message_type()->map_key();
    const FD* value = field->message_type()->map_value();
    // Tested once before the loop, so a map whose value type is not known writes nothing at all,
    // not entries with a key alone.
    if (value->type() == FD::TYPE_MESSAGE && !e.pool.Known(value->message_type())) return;
    lua_pushnil(L);
    // Entries are written in the order lua_next yields them. The key must stay on the stack
    // unchanged for the next step, which is why the loop pops just the value.
    while (lua_next(L, index) != 0) {
        // [-2] key  [-1] value
        int top = lua_gettop(L);
        std::string entry;
        // Key and value are both written even when they are zero or empty. For a map from string
        // to int32 numbered 3, {a = 1} gives the entry 0A 01 61 10 01, preceded by 1A 05.
        EncodeHooked(e, top - 1, key, entry, depth, false);
        EncodeHooked(e, top, value, entry, depth, false);
        PutTag(out, field->number(), kBytes);
        PutVarint(out, entry.size());
        out += entry;
        lua_pop(L, 1);
    }
}

void EncodeRepeated(Encoder& e, int index, const FD* field, std::string& out, int depth) {
    lua_State* L = e.L;
    auto n = static_cast<int>(lua_objlen(L, index));
    if (field->is_packed()) {
        // An empty packed array writes nothing, not a tag with length 0; the unpacked loop below
        // gives the same result by not running.
        if (n == 0) return;
        std::string packed;
        for (int k = 1; k <= n; ++k) {
            lua_rawgeti(L, index, k);
            // Elements go without tags into one buffer, under a single tag and length: {1, 2, 3}
            // in field 3 becomes 1A 03 01 02 03.
            EncodeHooked(e, lua_gettop(L), field, packed, depth, true);
            lua_pop(L, 1);
        }
        PutTag(out, field->number(), kBytes);
        PutVarint(out, packed.size());
        out += packed;
        return;
    }
    for (int k = 1; k <= n; ++k) {
        lua_rawgeti(L, index, k);
        EncodeHooked(e, lua_gettop(L), field, out, depth, false);
        lua_pop(L, 1);
    }
}

void EncodeField(Encoder& e, int index, const FD* field, std::string& out, int depth) {
    lua_State* L = e.L;
    // A message type the pool does not know is left out without an error, matching the decoder,
    // which skips such fields.
    if (field->message_type() && !e.pool.Known(field->message_type())) return;
    if (field->is_repeated()) {
        if (lua_type(L, index) != LUA_TTABLE) {
            throw PbError("table expected at " + Quoted(field) + ", got " + lua_typename(L, lua_type(L, index)));
        }
        if (field->is_map()) {
            EncodeMap(e, index, field, out, depth);
        } else {
            EncodeRepeated(e, index, field, out, depth);
        }
        return;
    }
    // Fields with presence are written even at zero, since being set is itself information. The
    // others are dropped at their default, because a reader supplies the same value.
    if (!field->has_presence() && !e.options.encodeDefaults && IsDefault(e, index, field)) return;
    EncodeHooked(e, index, field, out, depth, false);
}

void EncodeTable(Encoder& e, int index, const gp::Descriptor* type, std::string& out, int depth, bool hooks) {
    lua_State* L = e.L;
    // A table that contains itself would recurse until the C stack ran out; this limit turns it
    // into an error.
    if (depth > kMaxDepth)
        throw PbError("message " + type->full_name() + " nests too deep (a table that holds itself?)");
    if (!lua_checkstack(L, 8)) throw PbError("stack overflow");
    lua_pushvalue(L, index);
    // Runs on a copy and before the type check, so a hook may turn a value that is not a table
    // into one.
    if (hooks && e.options.encodeHooks) RunHook(L, ModuleOf(L).encHooksRef, type->full_name());
    int table = lua_gettop(L);
    if (lua_type(L, table) != LUA_TTABLE) {
        throw PbError("table expected for type '" + type->full_name() + "', got " +
                      lua_typename(L, lua_type(L, table)));
    }
    for (const FD* field : e.pool.Fields(type)) {
        lua_pushlstring(L, field->name().data(), field->name().size());
        // A raw read ignores metatables, so defaults that a decoded message shows through __index
        // are not written as if they had been set.
        lua_rawget(L, table);
        if (!lua_isnil(L, -1)) EncodeField(e, lua_gettop(L), field, out, depth);
        lua_pop(L, 1);
    }
    lua_pop(L, 1);
}

}  // namespace

// Appends to `out` without clearing it. If an error is thrown, bytes already written at the top
// level remain there.
void EncodeMessage(lua_State* L, const Pool& pool, int index, const gp::Descriptor* type, std::string& out,
                   bool topHooks) {
    Encoder e{L, pool, ModuleOf(L).options};
    int top = lua_gettop(L);
    // Made absolute before EncodeTable pushes anything: with 4 values on the stack, -1 becomes 4.
    if (index < 0) index = top + index + 1;
    try {
        EncodeTable(e, index, type, out, 0, topHooks);
    } catch (...) {
        lua_settop(L, top);
        throw;
    }
}

}  // namespace engine::lua::pb
