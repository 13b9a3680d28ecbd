// "struct": binary packing with the classic struct library's format language.
//   struct.pack(fmt, v1, v2, ...) -> string
//   struct.unpack(fmt, s [, init]) -> v1, v2, ..., next position
//   struct.size(fmt) -> bytes
// Options: '<' little, '>' big, '=' native endian; '![n]' alignment n (default
// the natural one); 'x' a pad byte; 'b'/'B' char, 'h'/'H' short, 'l'/'L' long,
// 'T' size_t, 'i[n]'/'I[n]' int of n bytes (up to 16; past 8 bytes the value
// is sign or zero filled when packing and read from its low 8 bytes), lower
// case signed; 'f' float, 'd' double; 's' zero-terminated string; 'c[n]' n
// chars ('c0': the whole string when packing, the length read just before
// when unpacking). A count past INT_MAX is "integral size overflow".
// Plain C style on purpose: luaL_error may be raised anywhere here, so no
// C++ object that needs destroying is ever alive.

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/lua/LuaHeaders.h"

#include "engine/lua/Libraries_private.h"
#include "engine/lua/StackCheck.h"

namespace engine::lua {
namespace {

constexpr size_t kMaxIntSize = 16;

// The state a format string builds up as it is read. Each call of Pack, Unpack or Size starts with
// a new one, so '<', '>' or '!' holds until a later option changes it or the format ends, and does
// not carry into the next call. With align at 1, Padding gives 0 until a '!' raises it.
struct Options {
    bool little = std::endian::native == std::endian::little;
    size_t align = 1;
};

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

// Consumes the decimal digits at *fmt and leaves the pointer on the first character after them.
// Without a digit it consumes nothing and returns the fallback, so a bare 'i' and an explicit 'i4'
// take the same path.
size_t ReadNumber(lua_State* L, const char** fmt, size_t fallback) {
    if (!IsDigit(**fmt)) return fallback;
    size_t n = 0;
    constexpr size_t kLimit = 2147483647;
    while (IsDigit(**fmt)) {
        auto digit = static_cast<size_t>(*(*fmt)++ - '0');
        // Tested before the multiplication, so n never passes the limit. With n = 214748364, a
        // digit 7 is accepted and gives 2147483647, while a digit 8 lowers the quotient to
        // 214748363 and raises the error.
        if (n > (kLimit - digit) / 10) luaL_error(L, "integral size overflow");
        n = n * 10 + digit;
    }
    return n;
}

// The size of a data option (0 for 's', 'c0' and control options).
size_t OptionSize(lua_State* L, char option, const char** fmt) {
    switch (option) {
        case 'B':
        case 'b':
            return 1;
        case 'H':
        case 'h':
            return sizeof(short);
        case 'L':
        case 'l':
            return sizeof(long);
        case 'T':
            return sizeof(size_t);
        case 'f':
            return sizeof(float);
        case 'd':
            return sizeof(double);
        case 'x':
            return 1;
        case 'c':
            return ReadNumber(L, fmt, 1);
        case 'i':
        case 'I': {
            size_t size = ReadNumber(L, fmt, sizeof(int));
            if (size > kMaxIntSize) {
                luaL_error(L, "integral size %d is larger than limit of %d", static_cast<int>(size),
                           static_cast<int>(kMaxIntSize));
            }
            return size;
        }
        default:
            return 0;
    }
}

// Rounds position up to a multiple of the option's size, capped at the current alignment. Under
// '!4', a 4-byte integer at position 5 gives (4 - 1) & 3 = 3, so it starts at 8; at position 8 the
// outer mask turns 4 into 0. Control options arrive with size 0 and so add no padding.
size_t Padding(size_t position, const Options& options, char option, size_t size) {
    if (size == 0 || option == 'c' || option == 's' || option == 'x') return 0;
    if (size > options.align) size = options.align;
    return (size - (position & (size - 1))) & (size - 1);
}

// Handles what OptionSize reported as size 0 and the callers did not treat as data. The digits
// after '!' are still unread at this point and are consumed here. An unknown character also ends
// up here and raises the error.
void ControlOption(lua_State* L, char option, const char** fmt, Options& options) {
    switch (option) {
        case ' ':
            return;
        case '>':
            options.little = false;
            return;
        case '<':
            options.little = true;
            return;
        case '=':
            options.little = std::endian::native == std::endian::little;
            return;
        case '!': {
            size_t align = ReadNumber(L, fmt, alignof(double));
            // Padding uses align - 1 as a bit mask, which needs a power of two. Zero is tested
            // separately because 0 & (0 - 1) is 0 and would pass the second test.
            if (align == 0 || (align & (align - 1)) != 0)
                luaL_error(L, "alignment %d is not a power of 2", static_cast<int>(align));
            options.align = align;
            return;
        }
        default:
            luaL_error(L, "invalid format option '%c'", option);
    }
}

// These letters must match the integer cases of OptionSize: a letter sized there but absent here
// would fall through to ControlOption and be rejected as invalid.
bool IsInteger(char option) {
    switch (option) {
        case 'b':
        case 'B':
        case 'h':
        case 'H':
        case 'l':
        case 'L':
        case 'T':
        case 'i':
        case 'I':
            return true;
        default:
            return false;
    }
}

bool IsSigned(char option) {
    return option == 'b' || option == 'h' || option == 'l' || option == 'i';
}

// Turns a Lua number into a 64-bit two's complement pattern, dropping the fraction toward zero:
// -1.9 becomes -1, which is all ones. NaN is the one value unequal to itself and becomes 0.
std::uint64_t ToBits(lua_Number n) {
    // Clamped so that no conversion is out of range.
    if (!(n == n)) return 0;
    if (n < 0) {
        if (n <= -9223372036854775808.0) return std::uint64_t{1} << 63;
        // Goes through int64_t because converting a negative floating value straight to an
        // unsigned type is undefined, while the signed to unsigned step wraps as needed.
        return static_cast<std::uint64_t>(static_cast<std::int64_t>(n));
    }
    if (n >= 18446744073709551615.0) return ~std::uint64_t{0};
    return static_cast<std::uint64_t>(n);
}

// Writes a value held in native byte order, reversing it when the requested order differs. The
// float 1.0 has the bits 0x3F800000, so big endian output is 3F 80 00 00 on either kind of
// machine. GetBytes applies the same index mapping in the other direction.
void PutBytes(luaL_Buffer* b, const unsigned char* bytes, size_t size, bool little) {
    bool reverse = little != (std::endian::native == std::endian::little);
    for (size_t i = 0; i < size; ++i) luaL_addchar(b, static_cast<char>(bytes[reverse ? size - 1 - i : i]));
}

void GetBytes(const char* data, unsigned char* bytes, size_t size, bool little) {
    bool reverse = little != (std::endian::native == std::endian::little);
    for (size_t i = 0; i < size; ++i) bytes[reverse ? size - 1 - i : i] = static_cast<unsigned char>(data[i]);
}

// Writes the low bytes of the value without a range check: 300 is 0x12C, so 'B' stores 2C.
void PutInteger(luaL_Buffer* b, lua_Number n, bool little, size_t size) {
    std::uint64_t bits = ToBits(n);
    auto fill = static_cast<char>(n < 0 ? 0xff : 0x00);
    for (size_t i = 0; i < size; ++i) {
        // k is the significance of the byte, 0 being the lowest. For a big endian 3-byte 0x010203,
        // i = 0 gives k = 2 and writes 01 first. From k = 8 on, the shift would reach the width of
        // bits, so the fill byte is used instead.
        size_t k = little ? i : size - 1 - i;
        luaL_addchar(b, k < 8 ? static_cast<char>((bits >> (8 * k)) & 0xff) : fill);
    }
}

lua_Number GetInteger(const char* data, bool little, bool isSigned, size_t size) {
    std::uint64_t bits = 0;
    for (size_t i = 0; i < size; ++i) {
        size_t k = little ? i : size - 1 - i;
        if (k < 8) bits |= static_cast<std::uint64_t>(static_cast<unsigned char>(data[i])) << (8 * k);
    }
    if (isSigned) {
        // Copies the sign bit into the unused high bytes. The little endian bytes FE FF read as
        // 'h' give 0xFFFE; bit 15 is set, so the upper 48 bits are filled and the result is -2. At
        // 8 bytes or more the sign bit is already in place, and a shift by 64 would be undefined.
        if (size > 0 && size < 8 && ((bits >> (8 * size - 1)) & 1) != 0) bits |= ~std::uint64_t{0} << (8 * size);
        return static_cast<lua_Number>(static_cast<std::int64_t>(bits));
    }
    return static_cast<lua_Number>(bits);
}

// Walks the format once, appending to a Lua buffer while total tracks the bytes written, since
// padding depends on the position in the result. Arguments are read by absolute index because the
// buffer may keep pieces of its own on top of the stack.
int Pack(lua_State* L) {
    StackCheck check(L, "struct.pack");
    const char* fmt = luaL_checkstring(L, 1);
    Options options;
    int arg = 2;
    size_t total = 0;
    luaL_Buffer b;
    luaL_buffinit(L, &b);
    while (*fmt != '\0') {
        char option = *fmt++;
        size_t size = OptionSize(L, option, &fmt);
        for (size_t pad = Padding(total, options, option, size); pad > 0; --pad, ++total) luaL_addchar(&b, '\0');
        if (IsInteger(option)) {
            PutInteger(&b, luaL_checknumber(L, arg++), options.little, size);
        } else if (option == 'x') {
            luaL_addchar(&b, '\0');
        } else if (option == 'f') {
            lua_Number n = luaL_checknumber(L, arg++);
            // NaN fails both comparisons and reaches the plain cast, so it stays NaN.
            constexpr lua_Number kMax = std::numeric_limits<float>::max();
            // Out of float range is undefined as a conversion: infinity, as IEEE rounds it.
            float f = n > kMax    ? std::numeric_limits<float>::infinity()
                      : n < -kMax ? -std::numeric_limits<float>::infinity()
                                  : static_cast<float>(n);
            unsigned char bytes[sizeof(float)];
            std::memcpy(bytes, &f, sizeof(f));
            PutBytes(&b, bytes, sizeof(f), options.little);
        } else if (option == 'd') {
            double d = luaL_checknumber(L, arg++);
            unsigned char bytes[sizeof(double)];
            std::memcpy(bytes, &d, sizeof(d));
            PutBytes(&b, bytes, sizeof(d), options.little);
        } else if (option == 'c' || option == 's') {
            size_t length = 0;
            const char* text = luaL_checklstring(L, arg, &length);
            // Size 0 means 's' or 'c0', which take the whole string. A fixed 'c5' copies the first
            // 5 characters of a longer string and rejects a shorter one.
            if (size == 0) size = length;
            luaL_argcheck(L, length >= size, arg, "string too short");
            ++arg;
            luaL_addlstring(&b, text, size);
            if (option == 's') {
                luaL_addchar(&b, '\0');
                // Counts the terminator too, so that total stays equal to the bytes written and
                // later padding is right.
                ++size;
            }
        } else {
            ControlOption(L, option, &fmt, options);
        }
        total += size;
    }
    luaL_pushresult(&b);
    return check.Return(1);
}

// Leaves the values on the stack as they are decoded, counted by results, and adds the next
// position last. Alignment is measured from the start of the data string, not from init.
int Unpack(lua_State* L) {
    StackCheck check(L, "struct.unpack");
    const char* fmt = luaL_checkstring(L, 1);
    size_t length = 0;
    const char* data = luaL_checklstring(L, 2, &length);
    lua_Number init = luaL_optnumber(L, 3, 1);
    // An init of length + 1 is accepted and leaves nothing to read, so a position returned at the
    // end of the data can be passed back in. NaN fails the comparisons and is rejected before the
    // cast.
    luaL_argcheck(L, init >= 1 && init <= static_cast<lua_Number>(length) + 1, 3, "offset out of range");
    size_t pos = static_cast<size_t>(init) - 1;
    Options options;
    int results = 0;
    while (*fmt != '\0') {
        char option = *fmt++;
        size_t size = OptionSize(L, option, &fmt);
        pos += Padding(pos, options, option, size);
        // pos is tested first because length - pos is unsigned and would wrap if padding had moved
        // pos past the end. 's' and 'c0' still have size 0 here and are bounded in their own
        // branches.
        luaL_argcheck(L, pos <= length && size <= length - pos, 2, "data string too short");
        // One slot for this option's value and one for the final position pushed after the loop.
        luaL_checkstack(L, 2, "too many results");
        if (IsInteger(option)) {
            lua_pushnumber(L, GetInteger(data + pos, options.little, IsSigned(option), size));
            ++results;
        } else if (option == 'x') {
        } else if (option == 'f') {
            unsigned char bytes[sizeof(float)];
            GetBytes(data + pos, bytes, sizeof(float), options.little);
            float f;
            std::memcpy(&f, bytes, sizeof(f));
            lua_pushnumber(L, static_cast<lua_Number>(f));
            ++results;
        } else if (option == 'd') {
            unsigned char bytes[sizeof(double)];
            GetBytes(data + pos, bytes, sizeof(double), options.little);
            double d;
            std::memcpy(&d, bytes, sizeof(d));
            lua_pushnumber(L, d);
            ++results;
        } else if (option == 'c') {
            if (size == 0) {
                // Without the results test, the top of the stack could be the init argument,
                // itself a number, and would be taken as the length.
                if (results == 0 || lua_type(L, -1) != LUA_TNUMBER) luaL_error(L, "format 'c0' needs a previous size");
                lua_Number n = lua_tonumber(L, -1);
                // The length is consumed and not returned. For "Bc0" on the bytes 03 'a' 'b' 'c',
                // the 3 is popped and the call returns "abc" and 5.
                lua_pop(L, 1);
                --results;
                luaL_argcheck(L, n >= 0 && n <= static_cast<lua_Number>(length - pos), 2, "data string too short");
                size = static_cast<size_t>(n);
            }
            lua_pushlstring(L, data + pos, size);
            ++results;
        } else if (option == 's') {
            const void* end = std::memchr(data + pos, '\0', length - pos);
            if (!end) luaL_error(L, "unfinished string in data");
            // The search stops at the end of the data, and the size includes the zero byte so that
            // pos moves past it, while the pushed string leaves it out.
            size = static_cast<size_t>(static_cast<const char*>(end) - (data + pos)) + 1;
            lua_pushlstring(L, data + pos, size - 1);
            ++results;
        } else {
            ControlOption(L, option, &fmt, options);
        }
        pos += size;
    }
    // pos counts from 0 and Lua positions from 1, so the result can serve directly as the next
    // init.
    lua_pushnumber(L, static_cast<lua_Number>(pos + 1));
    return check.Return(results + 1);
}

// Walks the format with the same padding rule as Pack but needs no values: "!4bi4" gives 1 byte, 3
// of padding and 4 more, so 8. Options whose length depends on the data raise an argument error.
int Size(lua_State* L) {
    StackCheck check(L, "struct.size");
    const char* fmt = luaL_checkstring(L, 1);
    Options options;
    size_t pos = 0;
    while (*fmt != '\0') {
        char option = *fmt++;
        size_t size = OptionSize(L, option, &fmt);
        pos += Padding(pos, options, option, size);
        // Tested before the control options, because 's' also has size 0 and ControlOption would
        // report it as an invalid format option.
        if (option == 's') luaL_argerror(L, 1, "option 's' has no fixed size");
        if (option == 'c' && size == 0) luaL_argerror(L, 1, "option 'c0' has no fixed size");
        if (size == 0 && option != 'c') ControlOption(L, option, &fmt, options);
        pos += size;
    }
    lua_pushnumber(L, static_cast<lua_Number>(pos));
    return check.Return(1);
}

}  // namespace

// Leaves a new table holding the three functions on the stack as its single result. It sets no
// global itself, so storing the table under a name is up to the caller.
int OpenStructLibrary(lua_State* L) {
    const luaL_Reg functions[] = {{"pack", Pack}, {"unpack", Unpack}, {"size", Size}, {nullptr, nullptr}};
    lua_newtable(L);
    luaL_setfuncs(L, functions, 0);
    return 1;
}

}  // namespace engine::lua
