// The small submodules of "pb":
//   pb.io      read([file]) -> bytes, write(...) to stdout, dump(file, ...);
//              failures answer nil, message
//   pb.conv    encode_/decode_ int32, uint32, sint32, sint64, float, double
//   pb.unsafe  touserdata(s) -> pointer, length; decode(type, p, n),
//              slice(p, n), load(p, n); use("global"|"local")
// pb.unsafe takes only pointers touserdata handed out: it keeps the last
// kPointers strings alive under their pointers and refuses any other
// pointer or a length past the string, so a script cannot make it read
// outside memory it owns.

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "engine/lua/PbLib_private.h"
#include "engine/lua/StackCheck.h"

namespace engine::lua::pb {
namespace {

// Gives Lua scripts three function tables: byte input and output, conversions between numbers and
// their wire integers, and access to string memory by pointer. Each opener builds its table
// through OpenTable, which hands every function the module's upvalue. The pointer functions share
// a registry table and a queue in the module: ToUserdata fills both, and CheckPointer looks a
// pointer up before the other functions read through it. At most this many pointers are queued,
// and the oldest goes first, so a script should use a pointer soon after getting it.
constexpr size_t kPointers = 64;

// --- pb.io ---------------------------------------------------------------------

int Fail(lua_State* L, const char* name) {
    lua_pushnil(L);
    lua_pushfstring(L, "%s: %s", name, std::strerror(errno));
    return 2;
}

// Writes the arguments from `arg` on; false on a write error.
bool WriteArgs(lua_State* L, std::FILE* out, int arg) {
    for (int i = arg; i <= lua_gettop(L); ++i) {
        size_t size = 0;
        const char* data = luaL_checklstring(L, i, &size);
        if (std::fwrite(data, 1, size, out) != size) return false;
    }
    return true;
}

// Reads to the end of the named file, or of stdin when no name is given, in binary mode so the
// bytes arrive unchanged.
int Read(lua_State* L) {
    StackCheck check(L, "pb.io.read");
    const char* name = luaL_optstring(L, 1, nullptr);
    std::FILE* in = name ? std::fopen(name, "rb") : stdin;
    if (!in) return check.Return(Fail(L, name));
    luaL_Buffer b;
    // The buffer may keep pieces on the Lua stack, so nothing else may be pushed or popped until
    // luaL_pushresult.
    luaL_buffinit(L, &b);
    char block[4096];
    size_t n = 0;
    while ((n = std::fread(block, 1, sizeof block, in)) > 0) luaL_addlstring(&b, block, n);
    bool failed = std::ferror(in) != 0;
    // Only a file opened here is closed; stdin belongs to the process.
    if (name) std::fclose(in);
    luaL_pushresult(&b);
    if (failed) {
        // Drops the partial content, so a failed read answers nil and a message and not a
        // shortened string.
        lua_pop(L, 1);
        return check.Return(Fail(L, name ? name : "stdin"));
    }
    return check.Return(1);
}

int Write(lua_State* L) {
    StackCheck check(L, "pb.io.write");
    // Flushing makes a write error show up in this call instead of being lost in the buffer.
    bool ok = WriteArgs(L, stdout, 1) && std::fflush(stdout) == 0;
    if (!ok) return check.Return(Fail(L, "stdout"));
    lua_pushboolean(L, 1);
    return check.Return(1);
}

int Dump(lua_State* L) {
    StackCheck check(L, "pb.io.dump");
    const char* name = luaL_checkstring(L, 1);
    // All arguments are checked before the file is opened. A bad one raises a Lua error, which
    // after fopen would leave the file emptied and its handle open.
    for (int i = 2; i <= lua_gettop(L); ++i) luaL_checkstring(L, i);
    std::FILE* out = std::fopen(name, "wb");
    if (!out) return check.Return(Fail(L, name));
    bool ok = WriteArgs(L, out, 2);
    // fclose stands first so that it runs even after a failed write. Its result counts as well,
    // because buffered bytes may not reach the disk until then.
    ok = std::fclose(out) == 0 && ok;
    if (!ok) return check.Return(Fail(L, name));
    lua_pushboolean(L, 1);
    return check.Return(1);
}

// --- pb.conv ---------------------------------------------------------------------

enum class Conv {
    EncodeInt32,
    DecodeInt32,
    Uint32,
    EncodeSint32,
    DecodeSint32,
    EncodeSint64,
    DecodeSint64,
    EncodeFloat,
    DecodeFloat,
    EncodeDouble,
    DecodeDouble
};

int Convert(lua_State* L, Conv conv) {
    Int64Mode mode = ModuleOf(L).options.int64;
    // These two take a number and return its bit pattern as an integer, so they branch off before
    // the argument is read as an integer. Encoding the float 1.0 gives 0x3F800000, which is
    // 1065353216.
    if (conv == Conv::EncodeFloat || conv == Conv::EncodeDouble) {
        lua_Number n = luaL_checknumber(L, 1);
        if (conv == Conv::EncodeFloat) {
            lua_pushnumber(L, FloatBits(ToFloat(n)));
        } else {
            // A Lua number holds every 32-bit integer exactly but not every 64-bit one, so 64-bit
            // results go through PushInteger with the configured mode.
            PushInteger(L, DoubleBits(n), false, mode);
        }
        return 1;
    }
    std::uint64_t v = 0;
    switch (ToInteger(L, 1, v)) {
        case IntArg::Ok:
            break;
        case IntArg::WrongType:
            return luaL_error(L, "number/string expected, got %s", luaL_typename(L, 1));
        case IntArg::BadText:
            return luaL_error(L, "integer format error: '%s'", lua_tostring(L, 1));
    }
    // Wraps modulo 2^32, so 4294967295 read by decode_int32 gives -1.
    auto low = static_cast<std::uint32_t>(v);
    switch (conv) {
        case Conv::EncodeInt32:
            PushInteger(L, Extend32(low), true, mode);
            break;
        case Conv::DecodeInt32:
            lua_pushnumber(L, static_cast<std::int32_t>(low));
            break;
        case Conv::Uint32:
            lua_pushnumber(L, low);
            break;
        case Conv::EncodeSint32:
            // ZigZag interleaves the signs to keep small negative numbers short: 0, -1, 1, -2
            // become 0, 1, 2, 3. Decoding reverses this.
            lua_pushnumber(L, ZigZag32(low));
            break;
        case Conv::DecodeSint32:
            lua_pushnumber(L, static_cast<std::int32_t>(UnZigZag32(low)));
            break;
        case Conv::EncodeSint64:
            PushInteger(L, ZigZag64(v), false, mode);
            break;
        case Conv::DecodeSint64:
            PushInteger(L, UnZigZag64(v), true, mode);
            break;
        case Conv::DecodeFloat:
            lua_pushnumber(L, static_cast<lua_Number>(BitsFloat(low)));
            break;
        case Conv::DecodeDouble:
            lua_pushnumber(L, BitsDouble(v));
            break;
        default:
            lua_pushnil(L);
            break;
    }
    return 1;
}

// Lua needs a plain function pointer without extra arguments, so the operation is a template
// parameter and each one becomes its own function.
template <Conv C>
int ConvFunction(lua_State* L) {
    StackCheck check(L, "pb.conv");
    return check.Return(Convert(L, C));
}

// --- pb.unsafe ---------------------------------------------------------------------

int ToUserdata(lua_State* L) {
    StackCheck check(L, "pb.unsafe.touserdata");
    // Tested by exact type, so a number is not converted here and gets the null pointer with
    // length 0, which CheckPointer refuses.
    if (lua_type(L, 1) != LUA_TSTRING) {
        lua_pushlightuserdata(L, nullptr);
        lua_pushnumber(L, 0);
        return check.Return(2);
    }
    Module& m = ModuleOf(L);
    size_t size = 0;
    const char* data = lua_tolstring(L, 1, &size);
    PushRef(L, m.pointersRef);
    // The oldest entry is removed before the new one is added, which keeps the queue within its
    // limit. The order also matters when both are the same string: removing afterwards would
    // delete the entry just made.
    if (m.pointers.size() >= kPointers) {
        lua_pushlightuserdata(L, const_cast<void*>(m.pointers.front()));
        lua_pushnil(L);
        lua_rawset(L, -3);
        m.pointers.pop_front();
    }
    lua_pushlightuserdata(L, const_cast<char*>(data));
    // The string is the value under its own address, and that reference stops the collector from
    // freeing the memory.
    lua_pushvalue(L, 1);
    lua_rawset(L, -3);
    lua_pop(L, 1);
    m.pointers.push_back(data);
    lua_pushlightuserdata(L, const_cast<char*>(data));
    lua_pushnumber(L, static_cast<lua_Number>(size));
    return check.Return(2);
}

// Pushes the string that the pointer at `index` points into; raises an error
// unless it came from touserdata and `length` bytes fit.
Bytes CheckPointer(lua_State* L, int index, int lengthArg) {
    if (lua_type(L, index) != LUA_TLIGHTUSERDATA) {
        luaL_error(L, "userdata expected, got %s", luaL_typename(L, index));
    }
    lua_Number length = luaL_checknumber(L, lengthArg);
    PushRef(L, ModuleOf(L).pointersRef);
    lua_pushvalue(L, index);
    lua_rawget(L, -2);
    lua_remove(L, -2);
    size_t size = 0;
    const char* data = lua_tolstring(L, -1, &size);
    if (!data || lua_touserdata(L, index) == nullptr) {
        luaL_error(L, "userdata expected, got userdata (a pointer pb.unsafe.touserdata did not give)");
    }
    // Written as a negated range test so that NaN, for which both comparisons are false, is
    // refused too. For a 5-byte string 0 to 5 pass; a fraction such as 3.7 is cut to 3 below.
    if (!(length >= 0 && length <= static_cast<lua_Number>(size))) {
        luaL_error(L, "length %f is past the %d bytes the pointer has", length, static_cast<int>(size));
    }
    return {data, static_cast<size_t>(length)};
}

int UnsafeDecode(lua_State* L) {
    StackCheck check(L, "pb.unsafe.decode");
    const char* name = luaL_checkstring(L, 1);
    Bytes bytes = CheckPointer(L, 2, 3);
    // [-1] the string the bytes are in
    int results = Guarded(L, [L, name, bytes] {
        // Holding the shared pointer keeps the pool, and the descriptor taken from it, alive while
        // hooks run Lua code during the decode.
        std::shared_ptr<const Pool> pool = CurrentSchema(L).pool();
        const gp::Descriptor* type = pool->Message(name);
        if (!type) throw PbError(std::string("type '") + name + "' does not exists");
        DecodeMessage(L, *pool, bytes, type, 0);
        return 1;
    });
    // The string is removed only now, from under the result. Until then it must stay, since a hook
    // could call touserdata and push the pointer out of the registry.
    lua_remove(L, -2);
    return check.Return(results);
}

int UnsafeSlice(lua_State* L) {
    StackCheck check(L, "pb.unsafe.slice");
    Bytes bytes = CheckPointer(L, 1, 2);
    // The string's index is taken while it is still on top; the line after removes it from under
    // the new slice.
    PushSlice(L, lua_gettop(L), bytes.data, bytes.size);
    lua_remove(L, -2);
    return check.Return(1);
}

int UnsafeLoad(lua_State* L) {
    StackCheck check(L, "pb.unsafe.load");
    Bytes bytes = CheckPointer(L, 1, 2);
    int results = Guarded(L, [L, bytes] { return LoadBytes(L, bytes); });
    // The number of results varies, so the string's place is worked out from it: with 2 results it
    // lies at -3.
    lua_remove(L, -results - 1);
    return check.Return(results);
}

// Checks the argument and returns true; neither mode changes anything.
int Use(lua_State* L) {
    StackCheck check(L, "pb.unsafe.use");
    std::string_view mode = luaL_checkstring(L, 1);
    if (mode != "global" && mode != "local") luaL_argerror(L, 1, "\"global\" or \"local\" expected");
    // One state per VM either way.
    lua_pushboolean(L, 1);
    return check.Return(1);
}

int OpenTable(lua_State* L, const luaL_Reg* functions) {
    lua_newtable(L);
    // Passes on the opener's own first upvalue, so an opener has to be registered as a closure
    // that has it. luaL_setfuncs gives a copy to each function and pops this one, leaving the
    // table on top.
    lua_pushvalue(L, lua_upvalueindex(1));
    luaL_setfuncs(L, functions, 1);
    return 1;
}

}  // namespace

int OpenIo(lua_State* L) {
    const luaL_Reg functions[] = {{"read", Read}, {"write", Write}, {"dump", Dump}, {nullptr, nullptr}};
    return OpenTable(L, functions);
}

int OpenConv(lua_State* L) {
    const luaL_Reg functions[] = {{"encode_int32", ConvFunction<Conv::EncodeInt32>},
                                  {"decode_int32", ConvFunction<Conv::DecodeInt32>},
                                  {"encode_uint32", ConvFunction<Conv::Uint32>},
                                  {"decode_uint32", ConvFunction<Conv::Uint32>},
                                  {"encode_sint32", ConvFunction<Conv::EncodeSint32>},
                                  {"decode_sint32", ConvFunction<Conv::DecodeSint32>},
                                  {"encode_sint64", ConvFunction<Conv::EncodeSint64>},
                                  {"decode_sint64", ConvFunction<Conv::DecodeSint64>},
                                  {"encode_float", ConvFunction<Conv::EncodeFloat>},
                                  {"decode_float", ConvFunction<Conv::DecodeFloat>},
                                  {"encode_double", ConvFunction<Conv::EncodeDouble>},
                                  {"decode_double", ConvFunction<Conv::DecodeDouble>},
                                  {nullptr, nullptr}};
    return OpenTable(L, functions);
}

int OpenUnsafe(lua_State* L) {
    const luaL_Reg functions[] = {{"touserdata", ToUserdata},
                                  {"decode", UnsafeDecode},
                                  {"slice", UnsafeSlice},
                                  {"load", UnsafeLoad},
                                  {"use", Use},
                                  {nullptr, nullptr}};
    return OpenTable(L, functions);
}

}  // namespace engine::lua::pb
