#pragma once

#include <cstdint>
#include <istream>
#include <span>
#include <string>
#include <string_view>

#include "engine/GameObject.h"
#include "engine/Transform.h"
#include "engine/lua/Value.h"

namespace game::LuaFramework {

/// Conversions, time, child lookup, MD5 digests and folder zip and unzip for
/// the framework's native code (not exposed to Lua).
class Util {
public:
    using Value = engine::lua::Value;

    /// A number rounded to the nearest integer (halves to even), a numeric
    /// text, a boolean (0 or 1) or nil (0); throws std::invalid_argument for
    /// anything else or a value out of range.
    static int Int(const Value& value);
    static std::int64_t Long(const Value& value);
    /// The value as a float rounded to 2 decimals (halves to even); throws as Int.
    static float Float(const Value& value);

    /// From the engine's shared random source, max excluded.
    static int Random(int min, int max);
    /// From the engine's shared random source, max included.
    static float Random(float min, float max);

    /// The part after the last '_' (the whole text when there is none).
    static std::string Uid(std::string_view uid);
    /// Milliseconds since 1970-01-01 00:00 UTC.
    static std::int64_t GetTime();

    /// The descendant at `subnode` (a relative path of names); null when missing.
    static engine::GameObject* Child(const engine::GameObject* go, std::string_view subnode);
    static engine::GameObject* Child(const engine::Transform* go, std::string_view subnode);
    /// The object at `subnode` relative to the node's parent; null when missing.
    static engine::GameObject* Peer(const engine::GameObject* go, std::string_view subnode);
    static engine::GameObject* Peer(const engine::Transform* go, std::string_view subnode);

    /// The T on the descendant at `subnode`; null when either is missing.
    template <class T>
    static T* Get(const engine::GameObject* go, std::string_view subnode) {
        engine::GameObject* child = Child(go, subnode);
        return child ? child->GetComponent<T>() : nullptr;
    }
    template <class T>
    static T* Get(const engine::Transform* go, std::string_view subnode) {
        return Get<T>(go ? go->gameObject() : nullptr, subnode);
    }
    template <class T>
    static T* Get(const engine::Component* go, std::string_view subnode) {
        return Get<T>(go ? go->gameObject() : nullptr, subnode);
    }

    /// Destroys (at the end of the frame) every T on the object, then adds a
    /// new T and returns it; null for no object.
    template <class T>
    static T* Add(engine::GameObject* go) {
        if (!go) return nullptr;
        for (T* old : go->GetComponents<T>()) engine::Destroy(old);
        return go->AddComponent<T>();
    }
    template <class T>
    static T* Add(const engine::Transform* go) {
        return Add<T>(go ? go->gameObject() : nullptr);
    }

    /// Destroys every child's object (at the end of the frame), last first.
    static void ClearChild(const engine::Transform* go);

    /// MD5 of the text's bytes, 32 lower-case hex digits.
    static std::string md5(std::string_view source);
    /// MD5 of a file; throws std::runtime_error "md5file() fail, error:" + cause.
    static std::string md5file(const std::string& file);
    /// MD5 of the stream's remaining bytes; throws "md5stream() fail, error:" + cause.
    static std::string md5stream(std::istream& stream);
    /// MD5 of the bytes, or of `count` bytes from `offset`; throws "md5data() fail, error:" + cause.
    static std::string md5data(std::span<const std::uint8_t> data);
    static std::string md5data(std::span<const std::uint8_t> data, std::size_t offset, std::size_t count);

    /// The whole file as text; throws std::runtime_error when it cannot be read.
    static std::string GetFileText(const std::string& path);

    /// Writes the files of the folder tree into a stored zip at zipFilePath;
    /// throws std::runtime_error on failure.
    static void ZipFile(const std::string& dirPath, const std::string& zipFilePath);
    /// False when the folder is missing; else deletes the files directly in it
    /// except "*.meta" ones and gives true.
    static bool DeleteAllFile(const std::string& fullPath);
    /// Extracts the archive into `fileDir` (entries placed by getFileDirName and
    /// getToFileName); false, logged, when it cannot, or when an entry would
    /// leave the folder (that entry is skipped).
    static bool unZipFile(std::string_view targetFile, const std::string& fileDir);

    /// The folder part of an entry name ('\' and '/' forms); empty for none.
    static std::string getFileDirName(std::string_view fileName);
    /// The file part of an entry name; a folder entry a/b/ gives b.
    static std::string getToFileName(std::string_view fileName);
};

}  // namespace game::LuaFramework
