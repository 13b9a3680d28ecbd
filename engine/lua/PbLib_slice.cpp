// pb.slice: reads wire values from bytes by the pb.buffer format letters,
// plus '@' (the position, 1-based in the current view), '*' (set it) and
// '+' (move it) taking an argument each. A slice keeps a stack of views:
// enter() goes into a length-prefixed value (or a range), leave() comes back.
// The bytes are a Lua string kept in the userdata's environment table.

#include "engine/lua/PbLib_private.h"
#include "engine/lua/StackCheck.h"

namespace engine::lua::pb {
namespace {

// Counts the bottom view too, so at most 255 enters can be open at once; the 256th raises.
constexpr size_t kMaxLevels = 256;

Slice* CheckSlice(lua_State* L, int index) {
    return static_cast<Slice*>(luaL_checkudata(L, index, kSliceType));
}

// Points `s` at the bytes of the value at `owner` (a string, buffer or slice),
// range [i, j] of arguments iArg, iArg + 1 (when below `args`); the userdata
// at `self` keeps them.
void Bind(lua_State* L, Slice* s, int self, int owner, int iArg, int args) {
    // Emptied before anything below can raise, so a value of the wrong type leaves a slice with no
    // views instead of views over the old bytes.
    s->views.clear();
    s->data = nullptr;
    s->size = 0;
    // A fresh table becomes the environment at the end, which drops the string held by the
    // previous one. With no owner it stays empty, and that is how delete lets go of the data.
    lua_newtable(L);
    if (owner > 0 && !lua_isnoneornil(L, owner)) {
        Bytes bytes;
        if (!ToBytes(L, owner, bytes)) luaL_typerror(L, owner, "string/buffer/slice");
        if (lua_type(L, owner) == LUA_TSTRING) {
            lua_pushvalue(L, owner);
        } else {
            lua_pushlstring(L, bytes.data, bytes.size);  // a copy: the buffer may change
        }
        // The pointer lives only as long as the string does, so the string goes into slot 1 of the
        // table that the userdata will keep. Storing it there also pops it.
        s->data = lua_tolstring(L, -1, &s->size);
        lua_rawseti(L, -2, 1);
        size_t from = 0, to = s->size;
        if (iArg <= args) SubRange(L, iArg, s->size, from, to);
        // Views hold 0-based offsets into the whole string with an exclusive end: bytes 3 to 5
        // become start 2, position 2, end 5.
        s->views.push_back({from, from, to});
    }
    lua_setfenv(L, self);
}

// A new slice over the value at `owner`, ranged by the arguments after it up to `args`.
int NewSlice(lua_State* L, int owner, int args) {
    // Constructed before the metatable goes on, so __gc cannot meet raw memory.
    auto* s = new (lua_newuserdata(L, sizeof(Slice))) Slice();
    luaL_getmetatable(L, kSliceType);
    lua_setmetatable(L, -2);
    Bind(L, s, lua_gettop(L), owner, owner + 1, args);
    return 1;
}

int New(lua_State* L) {
    StackCheck check(L, "pb.slice.new");
    return check.Return(NewSlice(L, 1, lua_gettop(L)));
}

int Reset(lua_State* L) {
    StackCheck check(L, "pb.Slice:reset");
    Bind(L, CheckSlice(L, 1), 1, 2, 3, lua_gettop(L));
    // Hands back the slice itself so that calls can be chained.
    lua_pushvalue(L, 1);
    return check.Return(1);
}

// Owner 0 takes the empty path of Bind. The userdata stays usable afterwards: its length is 0,
// unpack returns nothing, and enter raises.
int Delete(lua_State* L) {
    StackCheck check(L, "pb.Slice:delete");
    Bind(L, CheckSlice(L, 1), 1, 0, 0, 0);
    return check.Return(0);
}

// Counts from the position to the end of the top view, not the size of the view: after 4 of 10
// bytes are read it gives 6. Without views it is 0.
size_t Remaining(const Slice* s) {
    if (s->views.empty()) return 0;
    return s->views.back().end - s->views.back().pos;
}

int Length(lua_State* L) {
    StackCheck check(L, "pb.Slice:__len");
    lua_pushnumber(L, static_cast<lua_Number>(Remaining(CheckSlice(L, 1))));
    return check.Return(1);
}

int ToString(lua_State* L) {
    StackCheck check(L, "pb.Slice:__tostring");
    lua_pushfstring(L, "pb.Slice: %p", static_cast<void*>(CheckSlice(L, 1)));
    return check.Return(1);
}

// Lua owns and frees the memory block, so only the destructor runs here, to release the views.
int Gc(lua_State* L) {
    CheckSlice(L, 1)->~Slice();
    return 0;
}

// s:level() -> count; s:level(n) -> position, start, end of level n (negative from the top).
int Level(lua_State* L) {
    StackCheck check(L, "pb.Slice:level");
    Slice* s = CheckSlice(L, 1);
    auto count = static_cast<lua_Number>(s->views.size());
    if (lua_isnoneornil(L, 2)) {
        lua_pushnumber(L, count);
        return check.Return(1);
    }
    lua_Number n = luaL_checknumber(L, 2);
    // With 3 levels, -1 becomes 3 (the top) and -3 becomes 1, while -4 becomes 0 and yields nil.
    if (n < 0) n = count + n + 1;
    // Written as a negated range test so that NaN also ends in nil, before the cast to an index.
    if (!(n >= 1 && n <= count)) {
        lua_pushnil(L);
        return check.Return(1);
    }
    const Slice::View& v = s->views[static_cast<size_t>(n) - 1];
    // These count from the start of the whole string, unlike '@', which counts from the start of
    // the view. The exclusive 0-based end already equals the 1-based last byte, so it gets no + 1.
    lua_pushnumber(L, static_cast<lua_Number>(v.pos + 1));
    lua_pushnumber(L, static_cast<lua_Number>(v.start + 1));
    lua_pushnumber(L, static_cast<lua_Number>(v.end));
    return check.Return(3);
}

// Without an argument the parent moves past the whole value at once, so after leave() reading goes
// on behind it. With a range the parent's position stays where it was.
int Enter(lua_State* L) {
    StackCheck check(L, "pb.Slice:enter");
    Slice* s = CheckSlice(L, 1);
    if (s->views.empty()) luaL_error(L, "the slice has no data");
    if (s->views.size() >= kMaxLevels) luaL_error(L, "level exceeds %d", static_cast<int>(kMaxLevels));
    // This reference dies when push_back grows the stack, so the new view is built aside and the
    // parent is updated first.
    Slice::View& top = s->views.back();
    Slice::View next{};
    if (lua_isnoneornil(L, 2)) {
        const char* p = s->data + top.pos;
        const char* end = s->data + top.end;
        std::uint64_t size = 0;
        // GetVarint has moved p past the prefix, so the length is compared with what is left
        // behind it. Comparing unsigned sizes, rather than adding to p, keeps a huge length from
        // overflowing the pointer.
        if (!GetVarint(p, end, size) || size > static_cast<std::uint64_t>(end - p)) {
            luaL_error(L, "bytes wireformat expected at offset %d", static_cast<int>(top.pos - top.start + 1));
        }
        auto start = static_cast<size_t>(p - s->data);
        // For the bytes 03 61 62 63 at position 0 the new view is start 1, end 4, and the parent
        // moves to 4.
        next = {start, start, start + static_cast<size_t>(size)};
        top.pos = next.end;
    } else {
        size_t from = 0, to = 0;
        // The range counts from the start of the parent view, not from its position: enter(2, 4)
        // in a view starting at 20 gives start 21, end 24.
        SubRange(L, 2, top.end - top.start, from, to);
        next = {top.start + from, top.start + from, top.start + to};
    }
    s->views.push_back(next);
    lua_pushvalue(L, 1);
    return check.Return(1);
}

int Leave(lua_State* L) {
    StackCheck check(L, "pb.Slice:leave");
    Slice* s = CheckSlice(L, 1);
    lua_Number n = luaL_optnumber(L, 2, 1);
    if (n > static_cast<lua_Number>(s->views.size())) {
        luaL_error(L, "level (%d) exceed max level %d", static_cast<int>(n), static_cast<int>(s->views.size()));
    }
    // The bottom view is not popped: leave(3) with 3 levels removes two. Zero or a negative count
    // removes none.
    for (lua_Number i = 0; i < n && s->views.size() > 1; ++i) s->views.pop_back();
    lua_pushvalue(L, 1);
    lua_pushnumber(L, static_cast<lua_Number>(s->views.size()));
    return check.Return(2);
}

std::string At(const Slice::View& v, const char* data, const char* p) {
    return " value at offset " + std::to_string(static_cast<size_t>(p - data) - v.start + 1);
}

// Reads by `fmt` (arguments from `arg` on) from the top view of `s`; pushes
// the values and returns their count. Stops quietly at the end of the view.
int UnpackFormat(lua_State* L, Slice* s, const char* fmt, int arg) {
    if (s->views.empty()) return 0;
    // Positions are written straight into the view, so when a later letter throws, the values
    // before it remain consumed.
    Slice::View& v = s->views.back();
    const Options& options = ModuleOf(L).options;
    int results = 0;
    for (const char* c = fmt; *c; ++c) {
        if (!lua_checkstack(L, 2)) throw PbError("too many results");
        const char* p = s->data + v.pos;
        const char* end = s->data + v.end;
        std::uint64_t u = 0;
        std::uint32_t u32 = 0;
        switch (*c) {
            case ' ':
                continue;
            case '@':
                lua_pushnumber(L, static_cast<lua_Number>(v.pos - v.start + 1));
                ++results;
                continue;
            case '*':
            case '+': {
                lua_Number n = lua_tonumber(L, arg++);
                // '*' takes a 1-based position and '+' a distance: at offset 5, '+' with -2 goes
                // to offset 3. The result is clamped to the view, whose end is a legal position,
                // before it is cast to size_t.
                lua_Number pos = *c == '*' ? n - 1 : static_cast<lua_Number>(v.pos - v.start) + n;
                if (!(pos >= 0)) pos = 0;  // NaN too
                if (pos > static_cast<lua_Number>(v.end - v.start)) pos = static_cast<lua_Number>(v.end - v.start);
                v.pos = v.start + static_cast<size_t>(pos);
                continue;
            }
            default:
                break;
        }
        // Tested before the end of the view, so an unknown letter throws even when no bytes are
        // left.
        if (std::string_view("vdqstcbfFijuxyIJUXY").find(*c) == std::string_view::npos) {
            throw PbError(std::string("invalid formater: '") + *c + "'");
        }
        if (p == end) return results;
        // Works in two stages: this switch reads the wire form into u and advances p, and the next
        // one turns u into a Lua value.
        switch (*c) {
            case 'v':
            case 'b':
            case 'i':
            case 'j':
            case 'u':
            case 'I':
            case 'J':
            case 'U':
                if (!GetVarint(p, end, u)) throw PbError("invalid varint" + At(v, s->data, p));
                break;
            case 'd':
            case 'f':
            case 'x':
            case 'y':
                if (!GetFixed32(p, end, u32)) throw PbError("invalid fixed32" + At(v, s->data, p));
                u = u32;
                break;
            case 'q':
            case 'F':
            case 'X':
            case 'Y':
                if (!GetFixed64(p, end, u)) throw PbError("invalid fixed64" + At(v, s->data, p));
                break;
            case 's':
            case 't': {
                // Kept because GetVarint moves p past the length, and the error should name the
                // offset where the value begins.
                const char* at = p;
                if (!GetVarint(p, end, u) || u > static_cast<std::uint64_t>(end - p)) {
                    throw PbError("invalid bytes" + At(v, s->data, at));
                }
                lua_pushlstring(L, p, static_cast<size_t>(u));
                p += u;
                break;
            }
            case 'c': {
                lua_Number n = lua_tonumber(L, arg++);
                // Compared as a double before the cast, and negated so that NaN is refused.
                if (!(n >= 0 && n <= static_cast<lua_Number>(end - p))) {
                    throw PbError("invalid sub string at offset " + std::to_string(v.pos - v.start + 1));
                }
                lua_pushlstring(L, p, static_cast<size_t>(n));
                p += static_cast<size_t>(n);
                break;
            }
            default:
                break;
        }
        switch (*c) {
            case 'v':
            case 'q':
            case 'U':
            case 'X':
                PushInteger(L, u, false, options.int64);
                break;
            case 'd':
            case 'u':
            case 'x':
                lua_pushnumber(L, static_cast<std::uint32_t>(u));
                break;
            case 'i':
            case 'y':
                // Keeping the low 32 bits recovers negative values sent as sign-extended 64-bit
                // varints: all 64 bits set gives -1.
                lua_pushnumber(L, static_cast<std::int32_t>(static_cast<std::uint32_t>(u)));
                break;
            case 'j':
                lua_pushnumber(L, static_cast<std::int32_t>(UnZigZag32(static_cast<std::uint32_t>(u))));
                break;
            case 'I':
            case 'Y':
                PushInteger(L, u, true, options.int64);
                break;
            case 'J':
                PushInteger(L, UnZigZag64(u), true, options.int64);
                break;
            case 'b':
                lua_pushboolean(L, u != 0);
                break;
            case 'f':
                lua_pushnumber(L, static_cast<lua_Number>(BitsFloat(static_cast<std::uint32_t>(u))));
                break;
            case 'F':
                lua_pushnumber(L, BitsDouble(u));
                break;
            default:
                break;  // 's', 't' and 'c' pushed above
        }
        ++results;
        // Committed only once the value is pushed, so a letter that throws leaves the position at
        // the start of its value.
        v.pos = static_cast<size_t>(p - s->data);
    }
    return results;
}

// s:unpack(fmt, ...) reads from the slice; slice.unpack(data, fmt, ...) from
// any bytes (a slice given as data moves on).
int Unpack(lua_State* L) {
    StackCheck check(L, "pb.slice.unpack");
    Slice* s = TestSlice(L, 1);
    if (!s) {
        Bytes bytes;
        if (!ToBytes(L, 1, bytes)) {
            return luaL_error(L, "string/buffer/slice expected, got %s", luaL_typename(L, 1));
        }
        // Passing 1 as the last argument index keeps Bind from taking the format at index 2 for
        // the start of a range.
        NewSlice(L, 1, 1);
        // The wrapper takes over slot 1, which keeps it alive during the read and leaves the
        // format at 2 and its arguments from 3.
        lua_replace(L, 1);
        s = CheckSlice(L, 1);
    }
    const char* fmt = luaL_checkstring(L, 2);
    return check.Return(Guarded(L, [L, s, fmt] { return UnpackFormat(L, s, fmt, 3); }));
}

// result and tohex go through ToBytes, so on a slice they cover the bytes from the position to the
// end of the top view, and they do not move the position.
const luaL_Reg kMethods[] = {{"reset", Reset},      {"delete", Delete}, {"result", BytesResult},
                             {"tohex", BytesToHex}, {"level", Level},   {"enter", Enter},
                             {"leave", Leave},      {"unpack", Unpack}, {nullptr, nullptr}};

}  // namespace

// `owner` must be a positive stack index, since Bind takes 0 or less for no owner. The new slice
// is left on top of the stack.
void PushSlice(lua_State* L, int owner, const char* data, size_t size) {
    NewSlice(L, owner, owner);
    Slice* s = CheckSlice(L, -1);
    // Narrows the view only when the given bytes lie inside the kept string. Subtracting from
    // s->size avoids an overflow in offset + size: of 10 bytes, offset 4 with size 6 passes (4 <=
    // 4) and with size 7 fails (4 <= 3).
    if (s->data && data >= s->data && size <= s->size && static_cast<size_t>(data - s->data) <= s->size - size) {
        auto from = static_cast<size_t>(data - s->data);
        s->views.assign(1, {from, from, from + size});
    }
}

void RegisterSliceType(lua_State* L) {
    const luaL_Reg meta[] = {{"__len", Length}, {"__tostring", ToString}, {"__gc", Gc}, {nullptr, nullptr}};
    RegisterObjectType(L, kSliceType, kMethods, meta);
}

int OpenSlice(lua_State* L) {
    return OpenObjectModule(L, kMethods, New);
}

}  // namespace engine::lua::pb
