/*
 * Reads and writes small binary values in one file through a single std::fstream. OpenStream
 * creates the folder, lets Prepare turn the mode into open flags, and hands back a stream object
 * or null. Typed reads go through ReadBytes, which asks Remaining first, so a value that is cut
 * off by the end of the file is not partly consumed. Typed writes end in WriteBytes. Reads and
 * writes share one file position, so a read after a write continues behind the bytes just written.
 */
#include "core/record/IOStream.h"

#include <bit>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>
#include <utility>

#include "core/log/LogCtrl.h"

namespace game {
namespace {

namespace fs = std::filesystem;

// The open flags of a mode, or why it cannot be used on this file.
bool Prepare(const fs::path& file, FileMode mode, std::ios::openmode& flags, std::string& why) {
    // The error_code form does not throw; a failed query counts as a missing file.
    std::error_code ec;
    const bool exists = fs::exists(file, ec);
    // Both directions are opened in each mode, and binary keeps the platform from translating line
    // ends, which would shift the byte counts.
    flags = std::ios::binary | std::ios::in | std::ios::out;
    switch (mode) {
        case FileMode::CreateNew:
            if (exists) {
                why = "the file exists";
                return false;
            }
            flags |= std::ios::trunc;
            return true;
        case FileMode::Create:
            flags |= std::ios::trunc;
            return true;
        case FileMode::Open:
        case FileMode::Truncate:
            if (!exists) {
                why = "the file does not exist";
                return false;
            }
            // Open and Truncate share the existence check because trunc on its own would create a
            // missing file.
            if (mode == FileMode::Truncate) flags |= std::ios::trunc;
            return true;
        case FileMode::OpenOrCreate:
            // in|out does not create a file; an empty one is made first.
            if (!exists) std::ofstream(file, std::ios::binary | std::ios::app);
            return true;
        case FileMode::Append:
            flags = std::ios::binary | std::ios::in | std::ios::out | std::ios::app;
            if (!exists) std::ofstream(file, std::ios::binary | std::ios::app);
            return true;
    }
    why = "unknown mode";
    return false;
}

// A path that cannot be opened gives an empty vector, the same result as an empty file.
std::vector<std::uint8_t> ReadWholeFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Builds the number by shifts, so the result does not depend on the byte order of the machine. The
// bytes 2C 01 00 00 give 0x012C, which is 300.
std::uint32_t Little(const std::uint8_t* b) {
    return static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
           static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
}

}  // namespace

std::unique_ptr<IOStream> IOStream::OpenStream(const std::string& path, FileMode mode) {
    const fs::path file(path);
    std::error_code ec;
    const fs::path folder = file.parent_path();
    // A bare file name such as "a.bin" has an empty parent path, and there is no folder to create.
    if (!folder.empty() && !fs::exists(folder, ec)) {
        LogCtrl::Log("CreateDirectory:" + folder.string());
        fs::create_directories(folder, ec);
        if (ec) {
            LogCtrl::LogError("openStream:" + path + " failed! for " + ec.message());
            return nullptr;
        }
    }
    std::ios::openmode flags{};
    std::string why;
    if (Prepare(file, mode, flags, why)) {
        // Cleared so that an error left by an earlier call is not reported as the reason for this
        // one.
        errno = 0;
        std::fstream stream(file, flags);
        // The constructor is private, which std::make_unique cannot reach.
        if (stream.is_open()) return std::unique_ptr<IOStream>(new IOStream(path, std::move(stream)));
        why = errno != 0 ? std::strerror(errno) : "cannot open the file";
    }
    LogCtrl::LogError("openStream:" + path + " failed! for " + why);
    return nullptr;
}

IOStream::IOStream(std::string path, std::fstream stream) : path_(std::move(path)), stream_(std::move(stream)) {}

IOStream::~IOStream() {
    Close();
}

std::uint64_t IOStream::Remaining() {
    if (!stream_.is_open()) return 0;
    // A read that hit the end leaves error flags set, and tellg would then return -1. Seeking to
    // the end and back measures what is left: position 6 in a 10-byte file gives 4. The seeks also
    // provide the repositioning a file buffer needs between a write and a following read.
    stream_.clear();
    const std::streampos at = stream_.tellg();
    stream_.seekg(0, std::ios::end);
    const std::streampos end = stream_.tellg();
    stream_.seekg(at);
    if (at < 0 || end < at) return 0;
    return static_cast<std::uint64_t>(end - at);
}

bool IOStream::ReadBytes(std::uint8_t* out, std::size_t count) {
    if (Remaining() < count) return false;
    stream_.read(reinterpret_cast<char*>(out), static_cast<std::streamsize>(count));
    return static_cast<std::size_t>(stream_.gcount()) == count;
}

bool IOStream::ReadBool() {
    std::uint8_t byte = 0;
    // Any byte other than 0 counts as true, so 2 reads as true although WriteBool writes 1.
    return ReadBytes(&byte, 1) && byte != 0;
}

std::int32_t IOStream::ReadInt() {
    std::uint8_t bytes[4] = {};
    if (!ReadBytes(bytes, 4)) return 0;
    return std::bit_cast<std::int32_t>(Little(bytes));
}

float IOStream::ReadFloat() {
    std::uint8_t bytes[4] = {};
    if (!ReadBytes(bytes, 4)) return 0.0f;
    return std::bit_cast<float>(Little(bytes));
}

std::string IOStream::ReadString() {
    // At the end of the file ReadInt gives 0, so a missing length yields an empty string without a
    // log line.
    const std::int32_t length = ReadInt();
    if (length <= 0) {
        if (length < 0) LogCtrl::LogError("IOStream.ReadString: " + path_ + " holds a negative length");
        return {};
    }
    // Checked before allocating, so a damaged length cannot ask for up to 2 GB. The four length
    // bytes stay consumed in this case.
    if (Remaining() < static_cast<std::uint64_t>(length)) {
        LogCtrl::LogError("IOStream.ReadString: " + path_ + " is shorter than the string's length " +
                          std::to_string(length));
        return {};
    }
    std::string text(static_cast<std::size_t>(length), '\0');
    stream_.read(text.data(), length);
    return text;
}

// Rewinds first, so the result does not depend on the current position, and leaves the stream at
// the end: a following ReadInt gives 0.
std::vector<std::uint8_t> IOStream::ReadAll() {
    if (!stream_.is_open()) return {};
    stream_.clear();
    stream_.seekg(0, std::ios::beg);
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(Remaining()));
    stream_.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    bytes.resize(static_cast<std::size_t>(stream_.gcount()));
    return bytes;
}

// The task gets its own copy of the path. It reads the file on disk, so bytes still buffered here
// are missed until Flush. Destroying the returned future waits for the read to finish.
std::future<std::vector<std::uint8_t>> IOStream::BeginReadAll() const {
    // Its own stream, so the worker never touches this object.
    return std::async(std::launch::async, ReadWholeFile, path_);
}

void IOStream::WriteBytes(const std::uint8_t* bytes, std::size_t count) {
    if (!stream_.is_open()) return;
    stream_.clear();
    // A seek between reading and writing the same file buffer keeps the position.
    stream_.seekp(stream_.tellp());
    stream_.write(reinterpret_cast<const char*>(bytes), static_cast<std::streamsize>(count));
}

void IOStream::WriteBool(bool value) {
    const std::uint8_t byte = value ? 1 : 0;
    WriteBytes(&byte, 1);
}

void IOStream::WriteInt(std::int32_t value) {
    const auto bits = std::bit_cast<std::uint32_t>(value);
    const std::uint8_t bytes[4] = {static_cast<std::uint8_t>(bits), static_cast<std::uint8_t>(bits >> 8),
                                   static_cast<std::uint8_t>(bits >> 16), static_cast<std::uint8_t>(bits >> 24)};
    WriteBytes(bytes, 4);
}

// Stores the bit pattern, not a rounded number: 1.0f is 0x3F800000 and is written as 00 00 80 3F.
void IOStream::WriteFloat(float value) {
    WriteInt(std::bit_cast<std::int32_t>(value));
}

// With the length, "ab" takes six bytes: 02 00 00 00 61 62. Without it ReadString cannot read the
// text back, since it expects the length first.
void IOStream::WriteString(std::string_view text, bool withLen) {
    if (withLen) WriteInt(static_cast<std::int32_t>(text.size()));
    WriteBytes(reinterpret_cast<const std::uint8_t*>(text.data()), text.size());
}

void IOStream::Flush() {
    if (stream_.is_open()) stream_.flush();
}

// Can be called repeatedly. Afterwards reads give their default values and writes do nothing,
// because both check is_open.
void IOStream::Close() {
    if (stream_.is_open()) stream_.close();
}

}  // namespace game
