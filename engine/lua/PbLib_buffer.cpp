// pb.buffer: a byte buffer that values are packed into by a format string:
//   v varint, d fixed32, q fixed64, s (or t) length-prefixed bytes, c raw bytes,
//   b bool, f float, F double, i int32, j sint32, u uint32, x fixed32,
//   y sfixed32, I int64, J sint64, U uint64, X fixed64, Y sfixed64,
//   ( ... ) the values between as one length-prefixed value,
//   # the bytes after an earlier length (an argument) made length-prefixed.

#include "engine/lua/PbLib_private.h"
#include "engine/lua/StackCheck.h"

namespace engine::lua::pb {
namespace {

// Used for error messages only. The default covers the codes that have no case here, such as 's'
// and 'c'.
const char* TypeOfFormat(char c) {
    switch (c) {
        case 'v':
            return "varint";
        case 'd':
            return "fixed32";
        case 'q':
            return "fixed64";
        case 'i':
            return "int32";
        case 'j':
            return "sint32";
        case 'u':
            return "uint32";
        case 'x':
            return "fixed32";
        case 'y':
            return "sfixed32";
        case 'I':
            return "int64";
        case 'J':
            return "sint64";
        case 'U':
            return "uint64";
        case 'X':
            return "fixed64";
        case 'Y':
            return "sfixed64";
        case 'f':
            return "float";
        case 'F':
            return "double";
        default:
            return "bytes";
    }
}

std::string TypeWhat(char c) {
    return std::string("type '") + TypeOfFormat(c) + "'";
}

// Accepts numeric strings too, so "1.5" gives 1.5. It throws instead of calling luaL_checknumber,
// since PackFormat holds C++ objects that a Lua error could jump over.
double NumberArg(lua_State* L, int arg, char c) {
    if (lua_type(L, arg) == LUA_TNUMBER || (lua_type(L, arg) == LUA_TSTRING && lua_isnumber(L, arg))) {
        return lua_tonumber(L, arg);
    }
    throw PbError("number expected for " + TypeWhat(c) + ", got " + luaL_typename(L, arg));
}

void StringArg(lua_State* L, int arg, const char*& data, size_t& size) {
    if (lua_type(L, arg) != LUA_TSTRING && lua_type(L, arg) != LUA_TNUMBER) {
        throw PbError(std::string("string expected for type 'bytes', got ") + luaL_typename(L, arg));
    }
    // A number argument is turned into a string in its stack slot, and `data` points into that
    // string, so the slot must not change before the bytes are copied.
    data = lua_tolstring(L, arg, &size);
}

// Turns the bytes from `start` on into one length-prefixed value.
void Delimit(std::string& out, size_t start) {
    // The length goes in front and its own size varies, so the tail is taken off and put back.
    // With "abxyz" and start 2, "xyz" moves behind a byte 3. `start` may not exceed the size.
    std::string inner = out.substr(start);
    out.resize(start);
    PutVarint(out, inner.size());
    out += inner;
}

// Raises a Lua error for anything but a buffer, so call it before C++ objects are alive;
// TestBuffer is the variant that returns null.
Buffer* CheckBuffer(lua_State* L, int index) {
    return static_cast<Buffer*>(luaL_checkudata(L, index, kBufferType));
}

// Appends the arguments from `arg` on, as io.write takes them.
void AppendArgs(lua_State* L, int arg, std::string& out) {
    for (int i = arg; i <= lua_gettop(L); ++i) {
        Bytes bytes;
        // Numbers are appended as their decimal text, so 10 adds the two characters "10", not a
        // byte.
        if (lua_type(L, i) == LUA_TNUMBER) {
            size_t size = 0;
            const char* text = lua_tolstring(L, i, &size);
            out.append(text, size);
        } else if (ToBytes(L, i, bytes)) {
            out.append(bytes.data, bytes.size);
        } else {
            throw PbError(std::string("string expected, got ") + luaL_typename(L, i));
        }
    }
}

Buffer* PushNewBuffer(lua_State* L) {
    // Constructed before the metatable brings in __gc, so a collection cannot destroy raw memory.
    auto* b = new (lua_newuserdata(L, sizeof(Buffer))) Buffer();
    luaL_getmetatable(L, kBufferType);
    lua_setmetatable(L, -2);
    return b;
}

int New(lua_State* L) {
    StackCheck check(L, "pb.buffer.new");
    return check.Return(Guarded(L, [L] {
        std::string bytes;
        // Arguments are gathered first, so a bad one throws before any buffer exists.
        AppendArgs(L, 1, bytes);
        PushNewBuffer(L)->bytes = std::move(bytes);
        return 1;
    }));
}

int Reset(lua_State* L) {
    StackCheck check(L, "pb.Buffer:reset");
    Buffer* b = CheckBuffer(L, 1);
    return check.Return(Guarded(L, [L, b] {
        // A separate string leaves the buffer unchanged if an argument is bad, and lets the buffer
        // itself be an argument: b:reset(b, "x") keeps the old bytes and adds x.
        std::string bytes;
        AppendArgs(L, 2, bytes);
        b->bytes = std::move(bytes);
        lua_pushvalue(L, 1);
        return 1;
    }));
}

int Delete(lua_State* L) {
    StackCheck check(L, "pb.Buffer:delete");
    Buffer* b = CheckBuffer(L, 1);
    // Swapping with an empty string also gives up the memory, which clear() need not do. The
    // buffer stays usable.
    std::string().swap(b->bytes);
    return check.Return(0);
}

int Length(lua_State* L) {
    StackCheck check(L, "pb.Buffer:__len");
    lua_pushnumber(L, static_cast<lua_Number>(CheckBuffer(L, 1)->bytes.size()));
    return check.Return(1);
}

int ToString(lua_State* L) {
    StackCheck check(L, "pb.Buffer:__tostring");
    lua_pushfstring(L, "pb.Buffer: %p", static_cast<void*>(CheckBuffer(L, 1)));
    return check.Return(1);
}

int Gc(lua_State* L) {
    CheckBuffer(L, 1)->~Buffer();
    return 0;
}

// b:pack(fmt, ...) -> b; buffer.pack(fmt, ...) -> the packed string.
int Pack(lua_State* L) {
    StackCheck check(L, "pb.buffer.pack");
    // The same function serves as method and as module function; a buffer in first place decides
    // which, and moves the format to argument 2.
    Buffer* b = TestBuffer(L, 1);
    int fmtArg = b ? 2 : 1;
    const char* fmt = luaL_checkstring(L, fmtArg);
    return check.Return(Guarded(L, [L, b, fmt, fmtArg] {
        if (b) {
            // Appends directly to the buffer, so values packed before a failing one remain in it.
            PackFormat(L, fmt, fmtArg + 1, b->bytes);
            lua_pushvalue(L, 1);
            return 1;
        }
        std::string bytes;
        PackFormat(L, fmt, fmtArg + 1, bytes);
        lua_pushlstring(L, bytes.data(), bytes.size());
        return 1;
    }));
}

// Used for the metatable of buffers and for the module table, so each function must cope with
// being called either way.
const luaL_Reg kMethods[] = {{"reset", Reset},        {"delete", Delete}, {"tohex", BytesToHex},
                             {"result", BytesResult}, {"pack", Pack},     {nullptr, nullptr}};

}  // namespace

// `arg` is the position of the first value; each code that takes a value moves it on by one, while
// spaces and parentheses take none. Surplus arguments are ignored.
void PackFormat(lua_State* L, const char* fmt, int arg, std::string& out) {
    std::vector<size_t> opens;
    for (const char* c = fmt; *c; ++c) {
        const char* data = nullptr;
        size_t size = 0;
        switch (*c) {
            case ' ':
                break;
            case 'v':
            case 'I':
            case 'U':
                PutVarint(out, CheckInteger(L, arg++, TypeWhat(*c)));
                break;
            case 'i':
                // Protobuf writes a negative int32 with its sign extended to 64 bits, which takes
                // ten bytes; 'u' below keeps to 32 bits.
                PutVarint(out, Extend32(static_cast<std::uint32_t>(CheckInteger(L, arg++, TypeWhat(*c)))));
                break;
            case 'u':
                PutVarint(out, static_cast<std::uint32_t>(CheckInteger(L, arg++, TypeWhat(*c))));
                break;
            case 'j':
                // ZigZag keeps small negative numbers short: -1 becomes 1 and 1 becomes 2.
                PutVarint(out, ZigZag32(static_cast<std::uint32_t>(CheckInteger(L, arg++, TypeWhat(*c)))));
                break;
            case 'J':
                PutVarint(out, ZigZag64(CheckInteger(L, arg++, TypeWhat(*c))));
                break;
            case 'd':
            case 'x':
            case 'y':
                // Signed and unsigned values have the same 32 bits, so the three codes share one
                // path.
                PutFixed32(out, static_cast<std::uint32_t>(CheckInteger(L, arg++, TypeWhat(*c))));
                break;
            case 'q':
            case 'X':
            case 'Y':
                PutFixed64(out, CheckInteger(L, arg++, TypeWhat(*c)));
                break;
            case 'b':
                // Follows Lua's idea of truth: nil, false and a missing argument give 0,
                // everything else 1, even the number 0.
                PutVarint(out, lua_toboolean(L, arg++) ? 1 : 0);
                break;
            case 'f':
                PutFixed32(out, FloatBits(ToFloat(NumberArg(L, arg++, *c))));
                break;
            case 'F':
                PutFixed64(out, DoubleBits(NumberArg(L, arg++, *c)));
                break;
            case 's':
            case 't':
                StringArg(L, arg++, data, size);
                PutVarint(out, size);
                out.append(data, size);
                break;
            case 'c':
                StringArg(L, arg++, data, size);
                out.append(data, size);
                break;
            case '(':
                if (opens.size() >= static_cast<size_t>(kMaxDepth)) throw PbError("format nests too deep");
                // Remembers where the group starts; its length is known only at the closing
                // parenthesis.
                opens.push_back(out.size());
                break;
            case ')':
                if (opens.empty()) throw PbError("unexpected ')' in format");
                // Inner groups close first. "(v(v))" with 1 and 2 first gives 01 01 02 from the
                // inner group, then 03 01 01 02 from the outer.
                Delimit(out, opens.back());
                opens.pop_back();
                break;
            case '#': {
                std::uint64_t start = CheckInteger(L, arg++, "length");
                // Compared as 64-bit before the cast to size_t could shorten it. A start equal to
                // the size is allowed and adds a zero length.
                if (start > out.size())
                    throw PbError("encode bytes fail: length " + std::to_string(start) + " is past the end");
                Delimit(out, static_cast<size_t>(start));
                break;
            }
            default:
                throw PbError(std::string("invalid formater: '") + *c + "'");
        }
    }
    if (!opens.empty()) throw PbError("unmatch '(' in format");
}

void RegisterBufferType(lua_State* L) {
    const luaL_Reg meta[] = {{"__len", Length}, {"__tostring", ToString}, {"__gc", Gc}, {nullptr, nullptr}};
    // Like RegisterObjectType, needs the module userdata on top of the stack.
    RegisterObjectType(L, kBufferType, kMethods, meta);
}

int OpenBuffer(lua_State* L) {
    return OpenObjectModule(L, kMethods, New);
}

}  // namespace engine::lua::pb
