// The wire primitives of "pb" and the conversions between Lua values and
// 64-bit integers. Lua numbers are doubles here: 64-bit values that do not fit
// travel as '#'-prefixed text, as the int64 options say.

#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

#include "engine/lua/PbLib_private.h"
#include "engine/lua/StackCheck.h"

namespace engine::lua::pb {

// --- wire --------------------------------------------------------------------

const char* WireTypeName(int wireType) {
    switch (wireType) {
        case kVarint:
            return "varint";
        case k64Bit:
            return "64bit";
        case kBytes:
            return "bytes";
        case kGroupStart:
            return "gstart";
        case kGroupEnd:
            return "gend";
        case k32Bit:
            return "32bit";
        default:
            return "<unknown>";
    }
}

// Looks at the declared type alone, so a repeated field gets the wire type of one element, packed
// or not. Integers, bools and enums fall to the default.
int WireTypeOf(const FD* field) {
    switch (field->type()) {
        case FD::TYPE_DOUBLE:
        case FD::TYPE_FIXED64:
        case FD::TYPE_SFIXED64:
            return k64Bit;
        case FD::TYPE_FLOAT:
        case FD::TYPE_FIXED32:
        case FD::TYPE_SFIXED32:
            return k32Bit;
        case FD::TYPE_STRING:
        case FD::TYPE_BYTES:
        case FD::TYPE_MESSAGE:
            return kBytes;
        case FD::TYPE_GROUP:
            return kGroupStart;
        default:
            return kVarint;
    }
}

// Writes seven bits at a time, lowest first, with the high bit set on all bytes but the last: 300
// becomes AC 02. Zero still writes one byte, and the largest value takes ten.
void PutVarint(std::string& out, std::uint64_t value) {
    while (value >= 0x80) {
        out.push_back(static_cast<char>((value & 0x7f) | 0x80));
        value >>= 7;
    }
    out.push_back(static_cast<char>(value));
}

// Shifting puts the lowest byte first whatever the byte order of the host: 1 becomes 01 00 00 00.
void PutFixed32(std::string& out, std::uint32_t value) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

void PutFixed64(std::string& out, std::uint64_t value) {
    for (int i = 0; i < 8; ++i) out.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
}

// Reads through a copy, so `p` moves only on success and callers can still use it for the offset
// in an error. `value` may hold partial bits after a failure.
bool GetVarint(const char*& p, const char* end, std::uint64_t& value) {
    value = 0;
    const char* q = p;
    // Ten groups of seven bits cover 64 bits, the tenth at shift 63. A varint still unfinished
    // after ten bytes fails, as does one cut off by `end`.
    for (int shift = 0; shift < 70 && q < end; shift += 7) {
        auto byte = static_cast<unsigned char>(*q++);
        if (shift < 64) value |= static_cast<std::uint64_t>(byte & 0x7f) << shift;
        if ((byte & 0x80) == 0) {
            p = q;
            return true;
        }
    }
    return false;
}

bool GetFixed32(const char*& p, const char* end, std::uint32_t& value) {
    if (end - p < 4) return false;
    value = 0;
    // Through unsigned char first, because a negative char would sign-extend and set the bits of
    // the higher bytes.
    for (int i = 0; i < 4; ++i) value |= static_cast<std::uint32_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    p += 4;
    return true;
}

bool GetFixed64(const char*& p, const char* end, std::uint64_t& value) {
    if (end - p < 8) return false;
    value = 0;
    for (int i = 0; i < 8; ++i) value |= static_cast<std::uint64_t>(static_cast<unsigned char>(p[i])) << (8 * i);
    p += 8;
    return true;
}

// Moves `p` past one value whose tag has been read. `number` matters only for a group, whose end
// tag must carry it. After false, `p` may already have moved into the value, so it is no longer a
// usable position.
bool SkipValue(const char*& p, const char* end, int wireType, int number, int depth) {
    std::uint64_t v = 0;
    std::uint32_t v32 = 0;
    switch (wireType) {
        case kVarint:
            return GetVarint(p, end, v);
        case k64Bit:
            return GetFixed64(p, end, v);
        case k32Bit:
            return GetFixed32(p, end, v32);
        case kBytes:
            if (!GetVarint(p, end, v) || v > static_cast<std::uint64_t>(end - p)) return false;
            p += v;
            return true;
        case kGroupStart:
            // Each nested group recurses once, so this bounds the stack that the input can use up.
            if (depth >= kMaxDepth) return false;
            while (p < end) {
                if (!GetVarint(p, end, v)) return false;
                // A tag holds the wire type in its low three bits and the field number above them:
                // 12 is type 4, number 1.
                int inner = static_cast<int>(v & 7);
                if (inner == kGroupEnd) return static_cast<int>(v >> 3) == number;
                if (!SkipValue(p, end, inner, static_cast<int>(v >> 3), depth + 1)) return false;
            }
            // The bytes ran out before the end tag.
            return false;
        // A group end with no open group lands here too, and so fails.
        default:
            return false;
    }
}

// memcpy carries the bit pattern over without breaking the aliasing rules, as a pointer cast
// would. The other bit conversions below do the same.
std::uint32_t FloatBits(float f) {
    std::uint32_t bits = 0;
    std::memcpy(&bits, &f, sizeof bits);
    return bits;
}
std::uint64_t DoubleBits(double d) {
    std::uint64_t bits = 0;
    std::memcpy(&bits, &d, sizeof bits);
    return bits;
}
float BitsFloat(std::uint32_t bits) {
    float f = 0;
    std::memcpy(&f, &bits, sizeof f);
    return f;
}
// Casting a double beyond the float range is undefined behaviour, so such values become infinity
// first: 1e39 gives +infinity.
float ToFloat(double d) {
    constexpr double kMax = std::numeric_limits<float>::max();
    if (d > kMax) return std::numeric_limits<float>::infinity();
    if (d < -kMax) return -std::numeric_limits<float>::infinity();
    return static_cast<float>(d);  // NaN stays NaN
}
double BitsDouble(std::uint64_t bits) {
    double d = 0;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

// --- integers ----------------------------------------------------------------

bool WrapNumber(lua_Number n, std::uint64_t& bits) {
    // NaN and the infinities have no integer form; all other numbers lose their fraction and wrap
    // modulo 2^64. -2.7 becomes -2 and then 2^64 - 2.
    if (!std::isfinite(n)) return false;
    constexpr double kTwo64 = 18446744073709551616.0;
    double m = std::fmod(std::trunc(n), kTwo64);  // exact, |m| < 2^64
    // Negated in integers: m + 2^64 would round.
    bits = m < 0 ? static_cast<std::uint64_t>(0) - static_cast<std::uint64_t>(-m) : static_cast<std::uint64_t>(m);
    return true;
}

// Takes an optional '#', signs, and decimal or 0x digits, the form PushInteger writes. `bits` is
// set only on success.
bool ParseInteger(const char* text, size_t size, std::uint64_t& bits) {
    size_t i = 0;
    if (i < size && text[i] == '#') ++i;
    bool negative = false;
    // Signs may repeat, each '-' flipping the result: "--5" is 5 and "-+5" is -5.
    while (i < size && (text[i] == '-' || text[i] == '+')) {
        if (text[i] == '-') negative = !negative;
        ++i;
    }
    int base = 10;
    if (i + 1 < size && text[i] == '0' && (text[i + 1] == 'x' || text[i + 1] == 'X')) {
        base = 16;
        i += 2;
    }
    // Also refuses text that ends after its sign or its "0x".
    if (i >= size) return false;
    std::uint64_t value = 0;
    for (; i < size; ++i) {
        char c = text[i];
        // 99 lies above both bases, so the one test below refuses foreign characters as well as
        // hex letters in decimal text.
        int digit = c >= '0' && c <= '9'   ? c - '0'
                    : c >= 'a' && c <= 'f' ? c - 'a' + 10
                    : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                           : 99;
        if (digit >= base) return false;
        value = value * static_cast<std::uint64_t>(base) + static_cast<std::uint64_t>(digit);  // wraps
    }
    // Unsigned negation gives the two's complement bits: "-1" sets all 64.
    bits = negative ? static_cast<std::uint64_t>(0) - value : value;
    return true;
}

IntArg ToInteger(lua_State* L, int index, std::uint64_t& bits) {
    switch (lua_type(L, index)) {
        case LUA_TNUMBER:
            // A non-finite number reports BadText, not WrongType, since its type is right.
            return WrapNumber(lua_tonumber(L, index), bits) ? IntArg::Ok : IntArg::BadText;
        case LUA_TSTRING: {
            size_t size = 0;
            const char* text = lua_tolstring(L, index, &size);
            // Tried before any conversion to a double, so "9007199254740993" keeps its last digit,
            // which a double would round away.
            if (ParseInteger(text, size, bits)) return IntArg::Ok;
            // A numeric string in another form ("1e3", " 7 ").
            if (text[0] != '#' && lua_isnumber(L, index) && WrapNumber(lua_tonumber(L, index), bits)) return IntArg::Ok;
            return IntArg::BadText;
        }
        default:
            return IntArg::WrongType;
    }
}

// Reports failure by throwing PbError rather than raising a Lua error, so the caller has to be in
// a place where that is caught.
std::uint64_t CheckInteger(lua_State* L, int index, const std::string& what) {
    std::uint64_t bits = 0;
    switch (ToInteger(L, index, bits)) {
        case IntArg::Ok:
            return bits;
        case IntArg::WrongType:
            throw PbError("number expected for " + what + ", got " + lua_typename(L, lua_type(L, index)));
        case IntArg::BadText:
            break;
    }
    // lua_tostring rewrites a number in its stack slot as a string, which does no harm as the
    // throw follows at once.
    const char* text = lua_tostring(L, index);
    throw PbError("integer format error for " + what + ": '" + (text ? text : "?") + "'");
}

void PushInteger(lua_State* L, std::uint64_t bits, bool isSigned, Int64Mode mode) {
    auto s = static_cast<std::int64_t>(bits);
    // The signed range reaches up to UINT32_MAX, so 4294967295 stays a number either way, while
    // 4294967296 becomes text unless the mode is Number. In that mode values beyond 2^53 may lose
    // their low bits.
    bool fits = isSigned ? (s >= INT32_MIN && s <= static_cast<std::int64_t>(UINT32_MAX)) : (bits >> 32) == 0;
    if (fits || mode == Int64Mode::Number) {
        lua_pushnumber(L, isSigned ? static_cast<lua_Number>(s) : static_cast<lua_Number>(bits));
        return;
    }
    bool negative = isSigned && s < 0;
    // Negated as unsigned because the positive of the lowest int64 does not fit the signed type.
    // It prints as "#-9223372036854775808".
    std::uint64_t magnitude = negative ? static_cast<std::uint64_t>(0) - bits : bits;
    char text[32];
    std::snprintf(text, sizeof text, mode == Int64Mode::String ? "#%s%llu" : "#%s0x%llX", negative ? "-" : "",
                  static_cast<unsigned long long>(magnitude));
    lua_pushstring(L, text);
}

// --- bytes -------------------------------------------------------------------

Buffer* TestBuffer(lua_State* L, int index) {
    void* p = lua_touserdata(L, index);
    // Compares metatables by identity and returns null on a mismatch, where luaL_checkudata would
    // raise, so callers can try one type after another.
    if (!p || !lua_getmetatable(L, index)) return nullptr;
    luaL_getmetatable(L, kBufferType);
    bool same = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return same ? static_cast<Buffer*>(p) : nullptr;
}

Slice* TestSlice(lua_State* L, int index) {
    void* p = lua_touserdata(L, index);
    if (!p || !lua_getmetatable(L, index)) return nullptr;
    luaL_getmetatable(L, kSliceType);
    bool same = lua_rawequal(L, -1, -2) != 0;
    lua_pop(L, 2);
    return same ? static_cast<Slice*>(p) : nullptr;
}

// `out` borrows the bytes: it holds only while the value stays alive and, for a buffer, unchanged.
// A slice gives what is left from its position. Numbers are refused, since only real strings pass
// the first test.
bool ToBytes(lua_State* L, int index, Bytes& out) {
    if (lua_type(L, index) == LUA_TSTRING) {
        out.data = lua_tolstring(L, index, &out.size);
        return true;
    }
    if (Buffer* b = TestBuffer(L, index)) {
        out = {b->bytes.data(), b->bytes.size()};
        return true;
    }
    if (Slice* s = TestSlice(L, index)) {
        if (s->views.empty() || !s->data) {
            out = {"", 0};
        } else {
            const Slice::View& v = s->views.back();
            out = {s->data + v.pos, v.end - v.pos};
        }
        return true;
    }
    return false;
}

// Two digits per byte with single spaces between: the bytes 1 and 171 give "01 AB".
std::string ToHex(const char* data, size_t size) {
    static const char kDigits[] = "0123456789ABCDEF";
    std::string text;
    text.reserve(size * 3);
    for (size_t i = 0; i < size; ++i) {
        if (i > 0) text.push_back(' ');
        auto byte = static_cast<unsigned char>(data[i]);
        text.push_back(kDigits[byte >> 4]);
        text.push_back(kDigits[byte & 15]);
    }
    return text;
}

// Turns a 1-based inclusive range, negative from the end, into a 0-based one with an exclusive
// end. For size 10, (3, 5) gives 2 and 5, and (-3, -1) gives 7 and 10. A non-number argument
// raises a Lua error.
void SubRange(lua_State* L, int iArg, size_t size, size_t& from, size_t& to) {
    auto n = static_cast<lua_Number>(size);
    lua_Number i = luaL_optnumber(L, iArg, 1);
    lua_Number j = luaL_optnumber(L, iArg + 1, -1);
    if (i < 0) i = n + i + 1;
    if (j < 0) j = n + j + 1;
    if (i < 1) i = 1;
    if (j > n) j = n;
    // An empty or reversed range becomes 0, 0, as does a start past the end. Beyond this test 1 <=
    // i <= j <= n holds, so the casts stay in range.
    if (!(i <= j)) {  // NaN too
        from = to = 0;
        return;
    }
    from = static_cast<size_t>(i) - 1;
    to = static_cast<size_t>(j);
}

namespace {

int PushRange(lua_State* L, bool hex) {
    Bytes bytes;
    if (!ToBytes(L, 1, bytes)) luaL_typerror(L, 1, "string/buffer/slice");
    size_t from = 0, to = 0;
    SubRange(L, 2, bytes.size, from, to);
    if (!hex) {
        lua_pushlstring(L, bytes.data + from, to - from);
        return 1;
    }
    // Building the hex text allocates and can throw, so it runs inside Guarded; the raw branch
    // above creates no C++ string.
    return Guarded(L, [L, bytes, from, to] {
        std::string text = ToHex(bytes.data + from, to - from);
        lua_pushlstring(L, text.data(), text.size());
        return 1;
    });
}

}  // namespace

int BytesResult(lua_State* L) {
    StackCheck check(L, "result");
    return check.Return(PushRange(L, false));
}

int BytesToHex(lua_State* L) {
    StackCheck check(L, "tohex");
    return check.Return(PushRange(L, true));
}

}  // namespace engine::lua::pb
