/*
 * Turns text into Base64 AES cipher text and back through OpenSSL's EVP interface. Encrypt runs
 * the cipher and then encodes; Decrypt decodes first and then runs the cipher the other way, both
 * through the same Run helper. A key or IV that the caller leaves out comes from one process-wide
 * Defaults object, filled on first need from the configuration or beforehand by SetDefaults.
 * Failures in decoding or in the cipher come back as an empty optional.
 */
#include "ui/LAES.h"

#include <memory>
#include <vector>

#include <openssl/evp.h>
#include <nlohmann/json.hpp>

#include "engine/Log.h"
#include "engine/Resources.h"
#include "engine/TextAsset.h"

namespace game {
namespace {

struct Defaults {
    std::optional<std::string> key;
    std::optional<std::string> iv;
    // True once the resource was found or SetDefaults ran; from then on the resource is not
    // consulted again.
    bool read = false;
};

Defaults& Settings() {
    static Defaults defaults;
    return defaults;
}

// The configured key and IV, read once from the configuration resource.
const Defaults& Configured() {
    Defaults& d = Settings();
    if (d.read) return d;
    const auto* asset = engine::Resources::TryLoad<engine::TextAsset>("AppConfig/AppConfig");
    if (!asset) return d;  // no content yet: looked for again next time
    // Set before parsing, so a malformed configuration is not parsed again on each call; key and
    // IV then stay unset.
    d.read = true;
    // The false turns exceptions off: bad JSON gives a discarded value, which fails the is_object
    // test below.
    const nlohmann::json config = nlohmann::json::parse(asset->text(), nullptr, false);
    if (!config.is_object()) return d;
    if (const auto key = config.find("aesKey"); key != config.end() && key->is_string() && !d.key)
        d.key = key->get<std::string>();
    if (const auto iv = config.find("aesIV"); iv != config.end() && iv->is_string() && !d.iv)
        d.iv = iv->get<std::string>();
    return d;
}

// The key's byte count alone picks the variant, so 16 bytes mean AES-128; other sizes give null,
// which Run reports as a failure.
const EVP_CIPHER* CipherFor(std::size_t keySize) {
    switch (keySize) {
        case 16:
            return EVP_aes_128_cbc();
        case 24:
            return EVP_aes_192_cbc();
        case 32:
            return EVP_aes_256_cbc();
        default:
            return nullptr;
    }
}

using CipherContext = std::unique_ptr<EVP_CIPHER_CTX, decltype(&EVP_CIPHER_CTX_free)>;

// One CBC pass with PKCS#7 padding; none on any failure.
std::optional<std::string> Run(bool encrypt, const std::string& in, const std::string& key, const std::string& iv) {
    const EVP_CIPHER* cipher = CipherFor(key.size());
    // OpenSSL takes the IV as a bare pointer without a length, so its 16 bytes are checked here.
    if (!cipher || iv.size() != 16) return std::nullopt;
    CipherContext ctx(EVP_CIPHER_CTX_new(), &EVP_CIPHER_CTX_free);
    if (!ctx) return std::nullopt;
    const auto* k = reinterpret_cast<const unsigned char*>(key.data());
    const auto* v = reinterpret_cast<const unsigned char*>(iv.data());
    if (EVP_CipherInit_ex(ctx.get(), cipher, nullptr, k, v, encrypt ? 1 : 0) != 1) return std::nullopt;
    // Padding adds 1 to 16 bytes, so 16 bytes of text become 32; the 32 spare bytes cover that and
    // the extra block EVP_CipherUpdate may need.
    std::vector<unsigned char> out(in.size() + 32);
    int written = 0;
    int last = 0;
    if (EVP_CipherUpdate(ctx.get(), out.data(), &written, reinterpret_cast<const unsigned char*>(in.data()),
                         static_cast<int>(in.size())) != 1) {
        return std::nullopt;
    }
    // Finishes the last block: adds the padding when encrypting, checks and strips it when
    // decrypting, where bad padding fails.
    if (EVP_CipherFinal_ex(ctx.get(), out.data() + written, &last) != 1) return std::nullopt;
    return std::string(reinterpret_cast<const char*>(out.data()), static_cast<std::size_t>(written + last));
}

std::string ToBase64(const std::string& bytes) {
    // Four characters for each started group of three bytes, plus one for the NUL that
    // EVP_EncodeBlock writes: 32 bytes need 44 + 1, and the resize drops the NUL.
    std::string out(4 * ((bytes.size() + 2) / 3) + 1, '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(bytes.data()), static_cast<int>(bytes.size()));
    out.resize(static_cast<std::size_t>(n));
    return out;
}

bool IsBase64Char(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '+' || c == '/';
}

// Strict Base64: groups of four, '=' only as the last one or two characters.
std::optional<std::string> FromBase64(const std::string& text) {
    if (text.size() % 4 != 0) return std::nullopt;
    std::size_t padding = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '=') {
            // In a text of 8 characters '=' can stand just at index 6 or 7.
            if (i + 2 < text.size()) return std::nullopt;
            ++padding;
        } else if (padding > 0 || !IsBase64Char(c)) {
            return std::nullopt;
        }
    }
    std::string out(text.size() / 4 * 3, '\0');
    const int n = EVP_DecodeBlock(reinterpret_cast<unsigned char*>(out.data()),
                                  reinterpret_cast<const unsigned char*>(text.data()), static_cast<int>(text.size()));
    if (n < 0) return std::nullopt;
    // EVP_DecodeBlock counts padding as zero bytes: "TQ==" yields 3, and taking off 2 for the '='
    // signs leaves the single byte "M".
    out.resize(static_cast<std::size_t>(n) - padding);
    return out;
}

}  // namespace

void LAES::SetDefaults(std::string key, std::string iv) {
    Defaults& d = Settings();
    d.key = std::move(key);
    d.iv = std::move(iv);
    // Keeps Configured from loading the resource, so the values given here stand.
    d.read = true;
}

std::optional<std::string> LAES::Encrypt(const std::optional<std::string>& content,
                                         const std::optional<std::string>& key, const std::optional<std::string>& iv) {
    if (!content) return std::nullopt;
    const Defaults& d = Configured();
    // Key and IV fall back separately, so a caller's key can go with the default IV.
    const std::optional<std::string>& k = key ? key : d.key;
    const std::optional<std::string>& v = iv ? iv : d.iv;
    if (!k || !v) {
        engine::Debug::LogError("LAES.Encrypt: no key or IV given and no default configured");
        return std::nullopt;
    }
    const std::optional<std::string> cipher = Run(true, *content, *k, *v);
    if (!cipher) return std::nullopt;
    return ToBase64(*cipher);
}

std::optional<std::string> LAES::Decrypt(const std::optional<std::string>& content,
                                         const std::optional<std::string>& key, const std::optional<std::string>& iv,
                                         bool* notBase64) {
    if (notBase64) *notBase64 = false;
    if (!content) return std::nullopt;
    const std::optional<std::string> bytes = FromBase64(*content);
    if (!bytes) {
        if (notBase64) *notBase64 = true;
        return std::nullopt;
    }
    const Defaults& d = Configured();
    const std::optional<std::string>& k = key ? key : d.key;
    const std::optional<std::string>& v = iv ? iv : d.iv;
    if (!k || !v) {
        engine::Debug::LogError("LAES.Decrypt: no key or IV given and no default configured");
        return std::nullopt;
    }
    return Run(false, *bytes, *k, *v);
}

}  // namespace game
