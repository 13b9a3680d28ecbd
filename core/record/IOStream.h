#pragma once

#include <cstdint>
#include <fstream>
#include <future>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace game {

/// How OpenStream opens a file.
enum class FileMode {
    CreateNew,     // a new file; fails when it exists
    Create,        // a new or emptied file
    Open,          // an existing file
    OpenOrCreate,  // an existing file, or a new one
    Truncate,      // an existing file, emptied
    Append,        // writes go to the end; created when missing
};

/// A binary reader and writer over one file, at the stream's current
/// position. Values are little-endian: bool 1 byte, int 4, float 4 (IEEE
/// single); a string is its UTF-8 bytes, optionally after its byte length as
/// an int. Main thread only.
class IOStream {
public:
    /// Opens `path` (creating its folder, logged "CreateDirectory:"); null,
    /// with the log line "openStream:<path> failed! for <why>", when it cannot.
    static std::unique_ptr<IOStream> OpenStream(const std::string& path, FileMode mode);

    ~IOStream();
    IOStream(const IOStream&) = delete;
    IOStream& operator=(const IOStream&) = delete;

    /// false, 0 or 0.0 when fewer bytes than the value's size are left.
    bool ReadBool();
    std::int32_t ReadInt();
    float ReadFloat();
    /// An int length, then that many bytes; empty (logged) when the length is
    /// negative or runs past the end of the file.
    std::string ReadString();
    /// The whole file.
    std::vector<std::uint8_t> ReadAll();
    /// Reads the whole file on a worker thread; the future gives the bytes.
    std::future<std::vector<std::uint8_t>> BeginReadAll() const;

    void WriteBool(bool value);
    void WriteInt(std::int32_t value);
    void WriteFloat(float value);
    /// The UTF-8 bytes, after their length as an int when `withLen`.
    void WriteString(std::string_view text, bool withLen);

    const std::string& GetPath() const { return path_; }
    void Flush();
    void Close();
    void Dispose() { Close(); }

private:
    IOStream(std::string path, std::fstream stream);
    /// Reads `out.size()` bytes; false (nothing consumed) when fewer are left.
    bool ReadBytes(std::uint8_t* out, std::size_t count);
    void WriteBytes(const std::uint8_t* bytes, std::size_t count);
    std::uint64_t Remaining();

    std::string path_;
    std::fstream stream_;
};

}  // namespace game
