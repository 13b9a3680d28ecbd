#pragma once

// Shared by the files of the "pb" module (PbLib*.cpp): the module's per-VM
// data, the schema store, the wire primitives and the conversions between
// Lua values and integers.
//
// Errors inside the codecs are PbError exceptions; every entry point catches
// them once all C++ objects are gone and raises the Lua error there, so a
// Lua error never jumps over a C++ frame.

#include <cstdint>
#include <deque>
#include <memory>
#include <stdexcept>
#include <string>
#include <unordered_set>
#include <vector>

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>

#include "engine/lua/LuaHeaders.h"

namespace engine::lua::pb {

namespace gp = google::protobuf;
using FD = gp::FieldDescriptor;

struct PbError : std::runtime_error {
    using std::runtime_error::runtime_error;
};

/// Runs `body` (returning the number of results); a PbError or other
/// exception it throws becomes a Lua error raised after its frames are gone.
template <class F>
bool GuardedCall(lua_State* L, F& body, int& results) {
    try {
        results = body();
        return true;
    } catch (const std::exception& e) {
        lua_pushstring(L, e.what());
        return false;
    }
}
template <class F>
int Guarded(lua_State* L, F&& body) {
    int results = 0;
    if (!GuardedCall(L, body, results)) return lua_error(L);
    return results;
}

/// Nesting bound of messages, groups and buffer formats.
inline constexpr int kMaxDepth = 100;

enum class Int64Mode { Number, String, HexString };
enum class DefaultMode { Auto, None, Values, Metatable };

struct Options {
    bool enumAsName = true;
    Int64Mode int64 = Int64Mode::Number;
    DefaultMode defaults = DefaultMode::Auto;
    bool decodeHooks = false;
    bool encodeHooks = false;
    bool encodeDefaults = false;
    bool decodeDefaultArray = false;
    bool decodeDefaultMessage = false;
};

/// One built descriptor pool. Codecs hold it by shared_ptr while they run, so
/// a hook that reloads the schema cannot pull descriptors from under them.
struct Pool {
    Pool();
    gp::DescriptorPool pool;
    std::unordered_set<const gp::FileDescriptor*> files;  // the ones we built

    /// A message type by name ("pkg.Msg" or ".pkg.Msg"); null when unknown.
    const gp::Descriptor* Message(std::string_view name) const;
    const gp::EnumDescriptor* Enum(std::string_view name) const;
    /// False for placeholders of types no loaded file defines.
    bool Known(const gp::Descriptor* type) const;
    /// A field or extension of `type` by name or number; null when none.
    const FD* FieldByName(const gp::Descriptor* type, std::string_view name) const;
    const FD* FieldByNumber(const gp::Descriptor* type, int number) const;
    /// Fields and extensions by number.
    std::vector<const FD*> Fields(const gp::Descriptor* type) const;
};

/// The schema store of one pb.State: the loaded files and the pool built
/// from them. A later file redefines the types and extensions it shares with
/// earlier ones; the rest of the earlier ones stays.
class Schema {
public:
    Schema();
    /// Loads a serialized FileDescriptorSet; false with `error` set when it
    /// is malformed or does not build (the store is then unchanged).
    bool Load(const char* data, size_t size, std::string& error);
    /// Forgets every type, one type, or one field of a type.
    void Clear();
    void ClearType(std::string_view name);
    void ClearField(std::string_view type, std::string_view field);
    std::shared_ptr<const Pool> pool() const { return pool_; }

private:
    bool Rebuild(std::vector<gp::FileDescriptorProto> files, std::string& error);
    std::vector<gp::FileDescriptorProto> files_;
    std::shared_ptr<const Pool> pool_;
    int renamed_ = 0;
};

/// The per-VM data of the module, a userdata shared as upvalue 1 of every
/// function of pb and its submodules.
struct Module {
    Options options;
    int stateRef = LUA_NOREF;     // the current pb.State userdata
    int defaultsRef = LUA_NOREF;  // type name -> defaults table
    int hooksRef = LUA_NOREF;     // type name -> decode hook
    int encHooksRef = LUA_NOREF;  // type name -> encode hook
    int pointersRef = LUA_NOREF;  // pb.unsafe: pointer -> string it points into
    std::deque<const void*> pointers;
};

struct StateBox {
    std::shared_ptr<Schema> schema;
};

struct Buffer {
    std::string bytes;
};

struct Slice {
    struct View {
        size_t pos, start, end;  // offsets into data; a view is [start, end)
    };
    const char* data = nullptr;  // bytes of the string kept in the userdata's environment
    size_t size = 0;
    std::vector<View> views;
};

struct Bytes {
    const char* data = nullptr;
    size_t size = 0;
};

inline constexpr const char* kStateType = "pb.State";
inline constexpr const char* kBufferType = "pb.Buffer";
inline constexpr const char* kSliceType = "pb.Slice";

Module& ModuleOf(lua_State* L);
/// The current state's schema, made on first use.
Schema& CurrentSchema(lua_State* L);
/// Pushes the registry table of `ref`.
void PushRef(lua_State* L, int ref);
/// pb.load of `bytes`: pushes true, the size read; or false, 0 (logged).
int LoadBytes(lua_State* L, Bytes bytes);
/// Drops the defaults tables built from the schema (after it changed).
void ForgetDefaults(lua_State* L);

// --- bytes -------------------------------------------------------------------

/// The bytes of a string, a pb.Buffer or a pb.Slice (its current view's rest).
bool ToBytes(lua_State* L, int index, Bytes& out);
Buffer* TestBuffer(lua_State* L, int index);
Slice* TestSlice(lua_State* L, int index);
/// Hexadecimal digits in pairs separated by spaces ("0A 03").
std::string ToHex(const char* data, size_t size);
/// The bytes [i, j] (1-based, negative from the end) of `size` bytes.
void SubRange(lua_State* L, int iArg, size_t size, size_t& from, size_t& to);
/// f(data [, i [, j]]) for a string, buffer or slice: bytes [i, j] as they
/// are (pb.result, b:result, s:result) or as hex (pb.tohex, b:tohex, s:tohex).
int BytesResult(lua_State* L);
int BytesToHex(lua_State* L);

// --- wire primitives ---------------------------------------------------------

enum WireType : int { kVarint = 0, k64Bit = 1, kBytes = 2, kGroupStart = 3, kGroupEnd = 4, k32Bit = 5 };
const char* WireTypeName(int wireType);
/// The wire type a field's values travel as (unpacked).
int WireTypeOf(const FD* field);

void PutVarint(std::string& out, std::uint64_t value);
void PutFixed32(std::string& out, std::uint32_t value);
void PutFixed64(std::string& out, std::uint64_t value);
/// Reads a varint at p (advanced); false when it is cut or longer than 10 bytes.
bool GetVarint(const char*& p, const char* end, std::uint64_t& value);
bool GetFixed32(const char*& p, const char* end, std::uint32_t& value);
bool GetFixed64(const char*& p, const char* end, std::uint64_t& value);
/// Skips one value of `wireType` (a group with its contents); false when malformed.
bool SkipValue(const char*& p, const char* end, int wireType, int number, int depth = 0);

inline std::uint64_t ZigZag64(std::uint64_t v) {
    return (v << 1) ^ (static_cast<std::uint64_t>(0) - (v >> 63));
}
inline std::uint64_t UnZigZag64(std::uint64_t v) {
    return (v >> 1) ^ (static_cast<std::uint64_t>(0) - (v & 1));
}
inline std::uint32_t ZigZag32(std::uint32_t v) {
    return (v << 1) ^ (static_cast<std::uint32_t>(0) - (v >> 31));
}
inline std::uint32_t UnZigZag32(std::uint32_t v) {
    return (v >> 1) ^ (static_cast<std::uint32_t>(0) - (v & 1));
}
/// The 64-bit pattern of a signed value sign-extended from 32 bits.
inline std::uint64_t Extend32(std::uint32_t v) {
    return static_cast<std::uint64_t>(static_cast<std::int64_t>(static_cast<std::int32_t>(v)));
}
std::uint32_t FloatBits(float f);
std::uint64_t DoubleBits(double d);
float BitsFloat(std::uint32_t bits);
/// A double as float without undefined behaviour (out of range: infinity).
float ToFloat(double d);
double BitsDouble(std::uint64_t bits);

// --- integers as Lua values --------------------------------------------------

/// A number wrapped to 64 bits (-1 is all ones); false for NaN and infinities.
bool WrapNumber(lua_Number n, std::uint64_t& bits);
/// Integer text: optional '#', any number of '-' (each flips the sign), then
/// decimal digits or "0x" and hexadecimal digits.
bool ParseInteger(const char* text, size_t size, std::uint64_t& bits);
enum class IntArg { Ok, WrongType, BadText };
/// A number, integer text or numeric string as 64 bits.
IntArg ToInteger(lua_State* L, int index, std::uint64_t& bits);
/// Pushes a 64-bit integer as the int64 option says: a number when it fits
/// 32 bits, otherwise a number or a '#'-prefixed decimal or hex string.
void PushInteger(lua_State* L, std::uint64_t bits, bool isSigned, Int64Mode mode);
/// ToInteger or a PbError naming `what`.
std::uint64_t CheckInteger(lua_State* L, int index, const std::string& what);

// --- codecs (PbLib_encode.cpp, PbLib_decode.cpp) -----------------------------

/// Appends the wire form of the table at `index` as `type`.
void EncodeMessage(lua_State* L, const Pool& pool, int index, const gp::Descriptor* type, std::string& out,
                   bool topHooks = true);
/// Decodes `bytes` as `type` into the table at `target` (0: a new table) and
/// pushes the result.
void DecodeMessage(lua_State* L, const Pool& pool, Bytes bytes, const gp::Descriptor* type, int target,
                   bool topHooks = true);
/// Pushes the defaults table of `type` (built once, kept until the schema changes).
void PushDefaults(lua_State* L, const gp::Descriptor* type);
/// Pushes a field's default as decoding gives it: a proto2 field's declared
/// default, a proto3 field's zero (none for fields with presence, messages
/// and repeated fields). False, with nothing pushed, when it has none.
bool PushFieldDefault(lua_State* L, const FD* field);
/// Runs the hook kept under `fullName` in the registry table `hooksRef` on
/// the value at -1, which its result replaces unless that is nil.
void RunHook(lua_State* L, int hooksRef, const std::string& fullName);
/// Full name with a leading dot, as the module reports types.
std::string DottedName(const std::string& fullName);
/// The type name pb.field reports: "int32" ... or ".pkg.Msg".
std::string FieldTypeName(const FD* field);

// --- submodules -------------------------------------------------------------

int OpenIo(lua_State* L);
int OpenConv(lua_State* L);
int OpenBuffer(lua_State* L);
int OpenSlice(lua_State* L);
int OpenUnsafe(lua_State* L);
/// Makes the metatable `name`: `methods` in its __index, `meta` beside, each
/// with the module userdata (at -1) as upvalue.
void RegisterObjectType(lua_State* L, const char* name, const luaL_Reg* methods, const luaL_Reg* meta);
/// Pushes a submodule of `methods` plus new(...) and the module called as
/// a function, both `make` (called with upvalue 1 as its upvalue).
int OpenObjectModule(lua_State* L, const luaL_Reg* methods, lua_CFunction make);
/// Creates the metatables of pb.Buffer and pb.Slice (the module userdata at -1).
void RegisterBufferType(lua_State* L);
void RegisterSliceType(lua_State* L);
/// Pushes a new slice over `bytes` kept alive by the value at `owner`.
void PushSlice(lua_State* L, int owner, const char* data, size_t size);
/// Packs values from argument `arg` on by the buffer format `fmt` into `out`.
void PackFormat(lua_State* L, const char* fmt, int arg, std::string& out);

}  // namespace engine::lua::pb
