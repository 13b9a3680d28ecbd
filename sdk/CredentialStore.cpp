/*
 * Keeps named secrets in a JSON file, each sealed with AES-256-GCM under one key file in the same
 * folder. Set obtains or creates the key, seals the value, and rewrites the whole document with
 * the new entry; Get looks the entry up, decodes its hex and opens it with the existing key. The
 * two files belong together: entries sealed under one key cannot be opened with another. Internal
 * failures travel as empty results, and the helpers or the public methods log them.
 */
#include "sdk/CredentialStore.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <vector>

#include <openssl/evp.h>
#include <openssl/rand.h>
#include <nlohmann/json.hpp>

#include "core/platform/Debuger.h"
#include "engine/Application.h"

namespace game {
namespace {

// An entry is hex(iv | tag | ciphertext); the entry's name is the
// authenticated data, so a value moved under another name fails its check.
namespace fs = std::filesystem;
using SDK::Scripts::Utils::Debuger;
using Bytes = std::vector<unsigned char>;

constexpr std::size_t kKeySize = 32;
// Twelve bytes is the default GCM nonce length in OpenSSL, so neither Seal nor Open sets it
// explicitly. Changing it would need that extra call and would make existing entries unreadable.
constexpr std::size_t kIvSize = 12;
constexpr std::size_t kTagSize = 16;

// Releases the context on each return path of Seal and Open, including the early ones.
struct CipherFree {
    void operator()(EVP_CIPHER_CTX* c) const { EVP_CIPHER_CTX_free(c); }
};
using Cipher = std::unique_ptr<EVP_CIPHER_CTX, CipherFree>;

fs::path Folder() {
    return fs::path(engine::Application::persistentDataPath);
}
fs::path KeyPath() {
    return Folder() / "credential.key";
}
fs::path StorePath() {
    return Folder() / "credentials.json";
}

void Fail(const std::string& what) {
    Debuger::LogError("credentials -> " + what);
}

// Two lowercase digits per byte, high half first: 63 gives 3 and 15, written "3f".
std::string Hex(const Bytes& bytes) {
    static constexpr char digits[] = "0123456789abcdef";
    std::string out;
    out.reserve(bytes.size() * 2);
    for (unsigned char b : bytes) {
        out += digits[b >> 4];
        out += digits[b & 15];
    }
    return out;
}

std::optional<Bytes> Unhex(const std::string& text) {
    // An odd length cannot be whole bytes. Empty text passes and yields no bytes, which Open then
    // refuses as too short.
    if (text.size() % 2) return std::nullopt;
    auto nibble = [](char c) -> int {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        // Uppercase digits are refused as well, since Hex writes lowercase only.
        return -1;
    };
    Bytes out;
    for (std::size_t i = 0; i < text.size(); i += 2) {
        const int hi = nibble(text[i]);
        const int lo = nibble(text[i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        out.push_back(static_cast<unsigned char>(hi * 16 + lo));
    }
    return out;
}

// Three outcomes that callers must keep apart: nothing when the file cannot be found, an empty key
// when it exists but has the wrong size, and otherwise the key itself.
std::optional<Bytes> ReadKey() {
    const fs::path path = KeyPath();
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    // Tests the group and other bits: mode 0644 leaves 044 and enters the branch, 0600 leaves
    // zero.
    if (info.st_mode & (S_IRWXG | S_IRWXO)) {
        // Someone widened it: narrow it back before trusting it.
        Fail(path.string() + " was readable by others; made owner-only");
        ::chmod(path.c_str(), S_IRUSR | S_IWUSR);
    }
    std::ifstream in(path, std::ios::binary);
    Bytes key((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (key.size() != kKeySize) {
        Fail(path.string() + " is not a key; stored secrets cannot be read");
        return Bytes{};
    }
    return key;
}

/// The installation's key, made on first use; empty when it is unusable.
Bytes Key() {
    // An empty key is returned too, rather than replaced: a new key over a damaged file would end
    // any chance of reading the stored entries.
    if (std::optional<Bytes> key = ReadKey()) return *key;
    std::error_code error;
    fs::create_directories(Folder(), error);
    Bytes key(kKeySize);
    if (RAND_bytes(key.data(), static_cast<int>(key.size())) != 1) {
        Fail("no random bytes for a key");
        return {};
    }
    // O_EXCL makes the open fail if a key file has appeared since ReadKey looked, so an existing
    // key is not overwritten.
    const int fd = ::open(KeyPath().c_str(), O_WRONLY | O_CREAT | O_EXCL, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        Fail("cannot create " + KeyPath().string());
        return {};
    }
    const bool written = ::write(fd, key.data(), key.size()) == static_cast<ssize_t>(key.size());
    ::close(fd);
    if (!written) {
        Fail("cannot write " + KeyPath().string());
        // A partly written file would be found by later calls and rejected as not a key, blocking
        // the store, so it is removed to let the next call try again.
        fs::remove(KeyPath(), error);
        return {};
    }
    return key;
}

nlohmann::json ReadEntries() {
    std::ifstream in(StorePath(), std::ios::binary);
    if (!in) return nlohmann::json::object();
    std::stringstream text;
    text << in.rdbuf();
    // With exceptions turned off, a parse error gives a discarded value, which is not an object
    // and so takes the branch below.
    nlohmann::json doc = nlohmann::json::parse(text.str(), nullptr, false);
    if (!doc.is_object()) {
        Fail(StorePath().string() + " is not readable");
        return nlohmann::json::object();
    }
    return doc;
}

bool WriteEntries(const nlohmann::json& entries) {
    // Written beside and renamed over, so a crash leaves the old file whole.
    const fs::path temp = StorePath().string() + ".tmp";
    const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC, S_IRUSR | S_IWUSR);
    if (fd < 0) {
        Fail("cannot write " + temp.string());
        return false;
    }
    const std::string text = entries.dump();
    // A short write counts as failure, so a truncated document is not renamed over the store.
    const bool written = ::write(fd, text.data(), text.size()) == static_cast<ssize_t>(text.size());
    ::close(fd);
    std::error_code error;
    if (written) fs::rename(temp, StorePath(), error);
    if (!written || error) {
        Fail("cannot write " + StorePath().string());
        fs::remove(temp, error);
        return false;
    }
    return true;
}

// Returns nonce, tag and ciphertext in one buffer. GCM adds no padding, so a 5-byte value gives 12
// + 16 + 5 = 33 bytes, or 66 hex digits.
std::optional<Bytes> Seal(const Bytes& key, const std::string& name, const std::string& value) {
    Bytes iv(kIvSize);
    // A fresh nonce for each call: using one twice under the same key breaks GCM's protection.
    if (RAND_bytes(iv.data(), static_cast<int>(iv.size())) != 1) return std::nullopt;
    Cipher ctx(EVP_CIPHER_CTX_new());
    Bytes out(kIvSize + kTagSize + value.size());
    int length = 0;
    int extra = 0;
    const auto* aad = reinterpret_cast<const unsigned char*>(name.data());
    const auto* clear = reinterpret_cast<const unsigned char*>(value.data());
    unsigned char* sealed = out.data() + kIvSize + kTagSize;
    // The order is fixed by GCM. The name goes in first with a null output, which marks it as
    // authenticated only; then the value is encrypted; the tag can be fetched only after the final
    // step.
    if (!ctx || EVP_EncryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), iv.data()) != 1 ||
        EVP_EncryptUpdate(ctx.get(), nullptr, &length, aad, static_cast<int>(name.size())) != 1 ||
        EVP_EncryptUpdate(ctx.get(), sealed, &length, clear, static_cast<int>(value.size())) != 1 ||
        EVP_EncryptFinal_ex(ctx.get(), sealed + length, &extra) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_GET_TAG, kTagSize, out.data() + kIvSize) != 1)
        return std::nullopt;
    std::copy(iv.begin(), iv.end(), out.begin());
    return out;
}

std::optional<std::string> Open(const Bytes& key, const std::string& name, const Bytes& entry) {
    // Anything under 28 bytes cannot hold nonce and tag, and the subtraction below would wrap
    // around.
    if (entry.size() < kIvSize + kTagSize) return std::nullopt;
    Cipher ctx(EVP_CIPHER_CTX_new());
    const std::size_t size = entry.size() - kIvSize - kTagSize;
    // The spare byte keeps the output pointer non-null for an empty ciphertext, since a null
    // output means authenticated data to this call. It is left out of the returned string.
    Bytes clear(size + 1);
    Bytes tag(entry.begin() + kIvSize, entry.begin() + kIvSize + kTagSize);
    int length = 0;
    int extra = 0;
    const auto* aad = reinterpret_cast<const unsigned char*>(name.data());
    // The tag has to be set before the final step, which compares it. Until that step succeeds the
    // decrypted bytes are unverified, so a failure returns none of them.
    if (!ctx || EVP_DecryptInit_ex(ctx.get(), EVP_aes_256_gcm(), nullptr, key.data(), entry.data()) != 1 ||
        EVP_DecryptUpdate(ctx.get(), nullptr, &length, aad, static_cast<int>(name.size())) != 1 ||
        EVP_DecryptUpdate(ctx.get(), clear.data(), &length, entry.data() + kIvSize + kTagSize,
                          static_cast<int>(size)) != 1 ||
        EVP_CIPHER_CTX_ctrl(ctx.get(), EVP_CTRL_GCM_SET_TAG, kTagSize, tag.data()) != 1 ||
        EVP_DecryptFinal_ex(ctx.get(), clear.data() + length, &extra) != 1)
        return std::nullopt;
    return std::string(clear.begin(), clear.begin() + static_cast<std::ptrdiff_t>(size));
}

}  // namespace

bool CredentialStore::Set(const std::string& name, const std::string& value) {
    // The key comes first, so without a usable one the stored document is left untouched.
    const Bytes key = Key();
    if (key.empty()) return false;
    const std::optional<Bytes> sealed = Seal(key, name, value);
    if (!sealed) {
        Fail("cannot encrypt " + name);
        return false;
    }
    nlohmann::json entries = ReadEntries();
    // Replaces an earlier value of that name. Hex keeps the binary data valid as JSON text; dump
    // throws on strings that are not UTF-8.
    entries[name] = Hex(*sealed);
    return WriteEntries(entries);
}

std::optional<std::string> CredentialStore::Get(const std::string& name) {
    const nlohmann::json entries = ReadEntries();
    auto it = entries.find(name);
    if (it == entries.end()) return std::nullopt;
    // ReadKey rather than Key, so that a lookup never creates a key file.
    const std::optional<Bytes> key = ReadKey();
    const std::optional<Bytes> entry = it->is_string() ? Unhex(it->get<std::string>()) : std::nullopt;
    std::optional<std::string> clear;
    if (key && !key->empty() && entry) clear = Open(*key, name, *entry);
    // A missing key, a non-string entry, bad hex and a failed tag all end here, while an absent
    // name has already returned without a log.
    if (!clear) Fail(name + " fails its check; ignored");
    return clear;
}

void CredentialStore::Remove(const std::string& name) {
    nlohmann::json entries = ReadEntries();
    // The file is rewritten only when something was erased; no key is needed for that.
    if (entries.erase(name) > 0) WriteEntries(entries);
}

}  // namespace game
