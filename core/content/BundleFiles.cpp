/*
 * Provides digests, Ed25519 signatures and whole-file text access for the code that builds and
 * fetches bundles. Digests and signatures pass through OpenSSL and leave as lower-case hex, which
 * lets callers store them as text and compare digests as strings. The functions share no state
 * apart from a counter for temporary file names. Failures come back as an empty or false result
 * rather than an exception from OpenSSL, whose objects are held by owning pointers so that early
 * returns release them.
 */
#include "core/content/BundleFiles.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <fstream>
#include <memory>
#include <system_error>

#include <openssl/evp.h>
#include <openssl/pem.h>

#include "core/log/LogCtrl.h"

namespace game {
namespace {

// These deleters let std::unique_ptr own OpenSSL objects, each with its matching free function.
struct BioFree {
    void operator()(BIO* b) const { BIO_free(b); }
};
struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct MdCtxFree {
    void operator()(EVP_MD_CTX* c) const { EVP_MD_CTX_free(c); }
};

// Writes the high half of each byte first: 0xA7 becomes "a7". Digests are compared as plain
// strings elsewhere, so the letter case must not change.
std::string ToHex(const unsigned char* data, std::size_t size) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (std::size_t i = 0; i < size; ++i) {
        out += kDigits[data[i] >> 4];
        out += kDigits[data[i] & 0xF];
    }
    return out;
}

// -1 marks a character that is no hex digit; FromHex tests for it before combining two digits.
int HexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Accepts both letter cases and ignores line ends and spaces at the end, but nowhere else. An odd
// length or a foreign character gives none. Empty text gives an empty vector, not none, so callers
// have to test for that themselves.
std::optional<std::vector<unsigned char>> FromHex(std::string_view hex) {
    while (!hex.empty() && (hex.back() == '\n' || hex.back() == '\r' || hex.back() == ' ')) hex.remove_suffix(1);
    if (hex.size() % 2 != 0) return std::nullopt;
    std::vector<unsigned char> out(hex.size() / 2);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const int hi = HexValue(hex[2 * i]);
        const int lo = HexValue(hex[2 * i + 1]);
        if (hi < 0 || lo < 0) return std::nullopt;
        // "4f" gives 4 * 16 + 15 = 79.
        out[i] = static_cast<unsigned char>(hi * 16 + lo);
    }
    return out;
}

// The BIO reads from the caller's memory without copying it, so `text` must outlive the returned
// object.
std::unique_ptr<BIO, BioFree> MemoryBio(std::string_view text) {
    return std::unique_ptr<BIO, BioFree>(BIO_new_mem_buf(text.data(), static_cast<int>(text.size())));
}

}  // namespace

// OpenSSL sets `size` to the real digest length, 32 bytes for SHA-256, which makes 64 hex
// characters. The buffer is sized for the largest digest it knows.
std::string BundleFiles::Sha256(std::span<const std::uint8_t> bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_sha256(), nullptr);
    return ToHex(digest, size);
}

std::string BundleFiles::Sha256(std::string_view text) {
    // Views the same characters as bytes without a copy, so text and byte input give equal digests
    // for equal content.
    return Sha256(std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(text.data()), text.size()));
}

// Hashes in 64 KB blocks, so memory use does not grow with the file. An empty file is valid and
// gives the digest of no bytes.
std::optional<std::string> BundleFiles::Sha256File(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return std::nullopt;
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestInit_ex(ctx.get(), EVP_sha256(), nullptr) != 1) return std::nullopt;
    std::vector<char> block(64 * 1024);
    while (in) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        // The last read usually comes up short and sets the end and fail flags, yet its bytes are
        // in the block. gcount says how many, and they must be hashed before the loop ends.
        const std::streamsize got = in.gcount();
        if (got > 0) EVP_DigestUpdate(ctx.get(), block.data(), static_cast<std::size_t>(got));
    }
    // The end of the file is the normal way out of the loop; only bad() signals a real read error,
    // after which the digest would cover just part of the file.
    if (in.bad()) return std::nullopt;
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    EVP_DigestFinal_ex(ctx.get(), digest, &size);
    return ToHex(digest, size);
}

// Tests the cheap parts first: the hex, then the key, then the signature itself. `message` must be
// the exact bytes that were signed, since even a changed line end makes it fail.
bool BundleFiles::VerifySignature(std::string_view message, std::string_view signatureHex,
                                  std::string_view publicKeyPem) {
    const auto signature = FromHex(signatureHex);
    if (!signature || signature->empty()) return false;
    auto bio = MemoryBio(publicKeyPem);
    if (!bio) return false;
    std::unique_ptr<EVP_PKEY, KeyFree> key(PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr));
    // A PEM block can hold other key types, such as RSA; those are refused here.
    if (!key || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519) return false;
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    // No digest is named because Ed25519 does its own hashing and OpenSSL requires null here. It
    // also takes the whole message in one call, not in pieces.
    if (!ctx || EVP_DigestVerifyInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) return false;
    // Success is exactly 1; a mismatch gives 0 and errors can be negative, so a plain truth test
    // would accept some failures.
    return EVP_DigestVerify(ctx.get(), signature->data(), signature->size(),
                            reinterpret_cast<const unsigned char*>(message.data()), message.size()) == 1;
}

// Counterpart of VerifySignature. Ed25519 uses no randomness, so the same message and key give the
// same text: 64 bytes, or 128 hex characters.
std::string BundleFiles::Sign(std::string_view message, std::string_view privateKeyPem) {
    auto bio = MemoryBio(privateKeyPem);
    if (!bio) return {};
    std::unique_ptr<EVP_PKEY, KeyFree> key(PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr));
    if (!key || EVP_PKEY_id(key.get()) != EVP_PKEY_ED25519) return {};
    std::unique_ptr<EVP_MD_CTX, MdCtxFree> ctx(EVP_MD_CTX_new());
    if (!ctx || EVP_DigestSignInit(ctx.get(), nullptr, nullptr, nullptr, key.get()) != 1) return {};
    std::size_t size = 0;
    const auto* data = reinterpret_cast<const unsigned char*>(message.data());
    // With a null buffer this call only reports the length needed; the second call signs and sets
    // `size` to the length written.
    if (EVP_DigestSign(ctx.get(), nullptr, &size, data, message.size()) != 1) return {};
    std::vector<unsigned char> signature(size);
    if (EVP_DigestSign(ctx.get(), signature.data(), &size, data, message.size()) != 1) return {};
    return ToHex(signature.data(), size);
}

// A missing file is an ordinary result and is not logged, while a folder or a failed read is.
std::optional<std::string> BundleFiles::ReadText(const std::filesystem::path& file) {
    std::error_code ec;
    const auto status = std::filesystem::status(file, ec);
    if (!std::filesystem::exists(status)) return std::nullopt;
    if (!std::filesystem::is_regular_file(status)) {
        LogCtrl::EngineError(file.string() + " is a folder or a special file, not a readable file");
        return std::nullopt;
    }
    // istream::read reports a failed read as a state, never as an exception.
    std::ifstream in(file, std::ios::binary);
    std::string text;
    std::vector<char> block(64 * 1024);
    while (in) {
        in.read(block.data(), static_cast<std::streamsize>(block.size()));
        text.append(block.data(), static_cast<std::size_t>(in.gcount()));
    }
    // Reaching the end is the only good way out. If the file could not be opened the loop never
    // ran and eof() is false, so that case is caught here as well.
    if (!in.eof() || in.bad()) {
        LogCtrl::EngineError("cannot read " + file.string());
        return std::nullopt;
    }
    return text;
}

bool BundleFiles::WriteTextAtomic(const std::filesystem::path& file, std::string_view text) {
    std::error_code ec;
    // The error is not tested here: without the folder the open below fails, and that leads to the
    // false result.
    if (file.has_parent_path()) std::filesystem::create_directories(file.parent_path(), ec);
    // A temporary name of this process and call: two writers never share one,
    // and the rename puts one whole text or the other in place.
    static std::atomic<unsigned> serial{0};
    const std::filesystem::path tmp =
        file.string() + "." + std::to_string(::getpid()) + "-" + std::to_string(serial++) + ".tmp";
    bool written = false;
    {
        // The inner block closes the stream before the rename, so the file is complete when it
        // takes its final name.
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        if (out) {
            out.write(text.data(), static_cast<std::streamsize>(text.size()));
            // Small texts may still sit in the stream's buffer after write. Flushing brings out
            // errors such as a full disk before the state is read on the next line.
            out.flush();
            written = static_cast<bool>(out);
        }
    }
    // Skipped after a failed write, so the old file stays untouched. A successful rename clears
    // `ec`, including an error left by creating the folder.
    if (written) std::filesystem::rename(tmp, file, ec);
    if (!written || ec) {
        std::filesystem::remove(tmp, ec);
        return false;
    }
    return true;
}

// Units are steps of 1024 and are chosen from the exact byte count before rounding, so 1048575
// bytes print as "1024.0KB" and one byte more as "1.0MB".
std::string BundleFiles::DisplaySize(std::uint64_t bytes) {
    char text[32];
    const double value = static_cast<double>(bytes);
    if (bytes >= 1024ull * 1024ull)
        std::snprintf(text, sizeof(text), "%.1fMB", value / (1024.0 * 1024.0));
    else if (bytes >= 1024ull)
        std::snprintf(text, sizeof(text), "%.1fKB", value / 1024.0);
    else
        std::snprintf(text, sizeof(text), "%lluB", static_cast<unsigned long long>(bytes));
    return text;
}

}  // namespace game
