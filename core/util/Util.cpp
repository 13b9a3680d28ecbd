/*
 * Converts dynamically typed values to numbers and offers helpers for hierarchy lookup, hashing
 * and files. Conversions switch on the stored type and leave range and syntax checks to the shared
 * number helpers. Hashing forwards to the MD5 class, and its file, stream and data forms rethrow
 * failures under their own prefix. Extraction passes entry names through getFileDirName and
 * getToFileName, which share one splitter, to choose where an entry lands. Conversions and hashing
 * report failure by throwing, while DeleteAllFile and unZipFile report it through their bool
 * result.
 */
#include "core/util/Util.h"

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <sstream>
#include <stdexcept>
#include <vector>

#include "core/log/LogCtrl.h"
#include "core/util/MD5.h"
#include "core/util/NumberText_private.h"
#include "core/util/ZipTool.h"
#include "engine/Random.h"
#include "engine/lua/Logger.h"

namespace game::LuaFramework {
namespace {

namespace fs = std::filesystem;
using Digest = SDK::Scripts::Utils::MD5;

// An empty `out` after the switch stands for every refusal: out of range, not finite, malformed
// text or an unsupported type. A Number rounds halves to even, so 2.5 gives 2 and 3.5 gives 4, but
// Text must be an integer in full: "2.5" stops parsing at the point and throws.
template <class T>
T ToInteger(const Util::Value& value) {
    using Type = Util::Value::Type;
    std::optional<T> out;
    switch (value.GetType()) {
        case Type::Nil:
            return 0;
        case Type::Bool:
            return value.AsBool() ? 1 : 0;
        case Type::Integer:
            out = detail::Narrow<T>(value.AsInt());
            break;
        case Type::Number:
            out = detail::RoundToInteger<T>(value.AsNumber());
            break;
        case Type::Text:
            out = detail::ParseNumber<T>(value.AsText());
            break;
        default:
            break;
    }
    if (!out) throw std::invalid_argument("not an integer: " + value.ToString());
    return *out;
}

// Cut at the first separator form present: '\' after the first character,
// else '/', else "//" (empty pieces dropped).
std::vector<std::string_view> SplitEntryName(std::string_view name, bool& cut) {
    std::string_view separator;
    const std::size_t backslash = name.find('\\');
    if (backslash != std::string_view::npos && backslash > 0)
        separator = "\\";
    else if (name.find('/') != std::string_view::npos)
        separator = "/";
    else if (name.find("//") != std::string_view::npos)
        separator = "//";
    cut = !separator.empty();
    std::vector<std::string_view> pieces;
    if (!cut) return pieces;
    // The pieces are views into `name` and must not outlive its text. For "a/b//c" the cuts give
    // "a", "b", an empty piece that the length test drops, and "c"; start then passes the end and
    // the loop stops.
    for (std::size_t start = 0; start <= name.size();) {
        std::size_t end = name.find(separator, start);
        if (end == std::string_view::npos) end = name.size();
        if (end > start) pieces.push_back(name.substr(start, end - start));
        start = end + separator.size();
    }
    return pieces;
}

// Keeps the message but not the type: an out_of_range thrown inside md5data reaches the caller as
// runtime_error. Being noreturn, it lets a function end in a catch block without a return.
[[noreturn]] void Raise(const char* prefix, const std::exception& e) {
    throw std::runtime_error(std::string(prefix) + e.what());
}

}  // namespace

int Util::Int(const Value& value) {
    return ToInteger<int>(value);
}

std::int64_t Util::Long(const Value& value) {
    return ToInteger<std::int64_t>(value);
}

float Util::Float(const Value& value) {
    double d = 0.0;
    switch (value.GetType()) {
        case Value::Type::Nil:
            break;
        case Value::Type::Bool:
            d = value.AsBool() ? 1.0 : 0.0;
            break;
        case Value::Type::Integer:
        case Value::Type::Number:
            d = value.AsNumber();
            break;
        case Value::Type::Text: {
            auto parsed = detail::ParseNumber<double>(value.AsText());
            if (!parsed) throw std::invalid_argument("not a number: " + value.ToString());
            d = *parsed;
            break;
        }
        default:
            throw std::invalid_argument("not a number: " + value.ToString());
    }
    // Must precede the cast, because converting a finite double beyond float's range is undefined
    // behaviour. Infinity and NaN skip this test and are returned unrounded below.
    if (std::isfinite(d) && std::fabs(d) > std::numeric_limits<float>::max())
        throw std::invalid_argument("number out of float range: " + value.ToString());
    const double asFloat = static_cast<float>(d);
    if (!std::isfinite(asFloat)) return static_cast<float>(asFloat);
    // Rounds to two decimals, starting from the value already narrowed to float. In the default
    // rounding mode ties go to even: 0.125 becomes 12.5, then 12, then 0.12.
    return static_cast<float>(std::nearbyint(asFloat * 100.0) / 100.0);
}

int Util::Random(int min, int max) {
    return engine::Random::Range(min, max);
}

float Util::Random(float min, float max) {
    return engine::Random::Range(min, max);
}

// Keeps what follows the last underscore: "a_b_12" gives "12", "a_" gives empty text, and a text
// without an underscore comes back whole.
std::string Util::Uid(std::string_view uid) {
    const std::size_t cut = uid.rfind('_');
    return std::string(cut == std::string_view::npos ? uid : uid.substr(cut + 1));
}

std::int64_t Util::GetTime() {
    using namespace std::chrono;
    // Milliseconds since the Unix epoch by the wall clock, so the value can step backwards when
    // the system time is changed.
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

engine::GameObject* Util::Child(const engine::GameObject* go, std::string_view subnode) {
    return Child(go ? go->transform() : nullptr, subnode);
}

engine::GameObject* Util::Child(const engine::Transform* go, std::string_view subnode) {
    if (!go) return nullptr;
    engine::Transform* found = go->Find(subnode);
    return found ? found->gameObject() : nullptr;
}

engine::GameObject* Util::Peer(const engine::GameObject* go, std::string_view subnode) {
    return Peer(go ? go->transform() : nullptr, subnode);
}

engine::GameObject* Util::Peer(const engine::Transform* go, std::string_view subnode) {
    // A peer is looked up as a child of the parent; a null `go` or a null parent ends in Child's
    // null check and gives null.
    return Child(go ? go->parent() : nullptr, subnode);
}

void Util::ClearChild(const engine::Transform* go) {
    if (!go) return;
    // Counts down so that the indices still to visit stay valid even if a destroyed child leaves
    // the list at once.
    for (int i = go->childCount() - 1; i >= 0; --i) engine::Destroy(go->GetChild(i)->gameObject());
}

std::string Util::md5(std::string_view source) {
    return Digest::GetMD5(source);
}

std::string Util::md5file(const std::string& file) {
    try {
        // Binary mode keeps line endings untranslated; otherwise the digest could differ between
        // platforms.
        std::ifstream in(file, std::ios::binary);
        if (!in) throw std::runtime_error("cannot open " + file);
        return Digest::GetMD5(in);
    } catch (const std::exception& e) {
        Raise("md5file() fail, error:", e);
    }
}

std::string Util::md5stream(std::istream& stream) {
    try {
        return Digest::GetMD5(stream);
    } catch (const std::exception& e) {
        Raise("md5stream() fail, error:", e);
    }
}

std::string Util::md5data(std::span<const std::uint8_t> data) {
    return md5data(data, 0, data.size());
}

std::string Util::md5data(std::span<const std::uint8_t> data, std::size_t offset, std::size_t count) {
    try {
        // Comparing with the remainder avoids overflow: for 10 bytes, offset 4 and the largest
        // size_t as count, offset + count would wrap to 3 and pass, while count > 6 is caught. The
        // offset test comes first so that the subtraction cannot wrap.
        if (offset > data.size() || count > data.size() - offset)
            throw std::out_of_range("offset and count exceed the data");
        const auto slice = data.subspan(offset, count);
        return Digest::GetMD5(std::string_view(reinterpret_cast<const char*>(slice.data()), slice.size()));
    } catch (const std::exception& e) {
        Raise("md5data() fail, error:", e);
    }
}

std::string Util::GetFileText(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot open " + path);
    return std::string{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Util::ZipFile(const std::string& dirPath, const std::string& zipFilePath) {
    engine::lua::Logger::Log("对应文件目录---+++" + dirPath);
    ZipTool::StoreFolder(dirPath, zipFilePath);
}

bool Util::DeleteAllFile(const std::string& fullPath) {
    std::error_code ec;
    // The error_code overload makes a missing path return false here instead of throwing.
    if (!fs::is_directory(fullPath, ec)) return false;
    try {
        std::size_t total = 0;
        for (const auto& item : fs::recursive_directory_iterator(fullPath))
            if (item.is_regular_file()) ++total;
        LogCtrl::EngineLog("DeleteAllFile " + fullPath + " files: " + std::to_string(total));
        // Paths are collected before removal because it is unspecified whether a directory
        // iterator notices changes made while it runs. Only regular files directly in the folder
        // qualify; subfolders and ".meta" files stay. An error midway returns false with the
        // earlier files already gone.
        std::vector<fs::path> doomed;
        for (const auto& item : fs::directory_iterator(fullPath))
            if (item.is_regular_file() && !item.path().filename().string().ends_with(".meta"))
                doomed.push_back(item.path());
        for (const fs::path& file : doomed) fs::remove(file);
        return true;
    } catch (const std::exception& e) {
        LogCtrl::EngineError(std::string("DeleteAllFile failed: ") + e.what());
        return false;
    }
}

bool Util::unZipFile(std::string_view targetFile, const std::string& fileDir) {
    LogCtrl::EngineLog("unZipFile TargetFile = " + std::string(targetFile) + ",fileDir = " + fileDir);
    auto fail = [](const std::string& message) {
        LogCtrl::EngineError("1; " + message);
        LogCtrl::EngineLog("1; " + message);
        return false;
    };
    const ZipTool::Result result =
        ZipTool::Extract(std::string(detail::TrimBlanks(targetFile)), fileDir, [](const ZipTool::Entry& entry) {
            // A folder entry is placed as its name without the trailing
            // separator would be, and made a folder (not an empty file).
            std::string_view name = entry.name;
            // "a/b/" becomes "a/b", then folder "a" and file "b", placed at "a/b". Untrimmed, the
            // folder would be "a/b" and the file "b", giving "a/b/b". A name made only of
            // separators becomes empty, since npos + 1 is 0.
            if (entry.isDirectory) name = name.substr(0, name.find_last_not_of("/\\") + 1);
            const std::string folder = getFileDirName(name);
            const std::string file = getToFileName(name);
            if (file.empty()) return folder;
            return folder.empty() ? file : folder + "/" + file;
        });
    if (!result.ok) return fail(result.error);
    // One refused entry fails the whole call even when the extraction itself reports ok; the
    // message names just the first.
    if (!result.refused.empty()) return fail("entry outside the target folder refused: " + result.refused.front());
    return true;
}

std::string Util::getFileDirName(std::string_view fileName) {
    // The platform's own path rules decide first. The split below serves names they see as a
    // single component: on POSIX "a\b\c.txt" has no parent path, so its pieces are joined with '/'
    // into "a/b".
    const std::string platform = fs::path(fileName).parent_path().generic_string();
    if (!platform.empty()) return platform;
    bool cut = false;
    const auto pieces = SplitEntryName(fileName, cut);
    std::string joined;
    for (std::size_t i = 0; i + 1 < pieces.size(); ++i) {
        if (i) joined += '/';
        joined += pieces[i];
    }
    return joined;
}

std::string Util::getToFileName(std::string_view fileName) {
    bool cut = false;
    const auto pieces = SplitEntryName(fileName, cut);
    if (!cut) return std::string(fileName);
    if (!pieces.empty()) return std::string(pieces.back());
    // Reached when the name holds nothing but separators: "/" is cut yet leaves no pieces, and its
    // path has an empty file name.
    return fs::path(fileName).filename().string();
}

}  // namespace game::LuaFramework
