/*
 * Computes MD5 digests through OpenSSL's EVP interface and returns them as hexadecimal text. Both
 * public overloads drive one short-lived context in a fixed order: initialise on construction,
 * feed the bytes, finalise once. OpenSSL failures surface as std::runtime_error.
 */
#include "core/util/MD5.h"

#include <array>
#include <memory>
#include <stdexcept>

#include <openssl/evp.h>

namespace game::SDK::Scripts::Utils {
namespace {

class Digest {
public:
    Digest() : ctx_(EVP_MD_CTX_new(), &EVP_MD_CTX_free) {
        if (!ctx_ || EVP_DigestInit_ex(ctx_.get(), EVP_md5(), nullptr) != 1)
            throw std::runtime_error("md5 digest unavailable");
    }
    void Update(const char* data, std::size_t size) {
        if (size && EVP_DigestUpdate(ctx_.get(), data, size) != 1) throw std::runtime_error("md5 update failed");
    }
    // Call once per Digest: EVP accepts no further update or final without a new init. The high
    // half of a byte comes first, so 0x3a gives "3a".
    std::string HexFinal() {
        std::array<unsigned char, EVP_MAX_MD_SIZE> out{};
        unsigned int length = 0;
        if (EVP_DigestFinal_ex(ctx_.get(), out.data(), &length) != 1) throw std::runtime_error("md5 final failed");
        static constexpr char kHex[] = "0123456789abcdef";
        std::string hex;
        hex.reserve(2 * length);
        for (unsigned int i = 0; i < length; ++i) {
            hex.push_back(kHex[out[i] >> 4]);
            hex.push_back(kHex[out[i] & 0x0f]);
        }
        return hex;
    }

private:
    std::unique_ptr<EVP_MD_CTX, decltype(&EVP_MD_CTX_free)> ctx_;
};

}  // namespace

std::string MD5::GetMD5(std::string_view strToEncrypt) {
    Digest d;
    d.Update(strToEncrypt.data(), strToEncrypt.size());
    return d.HexFinal();
}

std::string MD5::GetMD5(std::istream& stream) {
    Digest d;
    std::array<char, 8192> block{};
    while (stream) {
        stream.read(block.data(), static_cast<std::streamsize>(block.size()));
        // The last read usually falls short, so gcount tells how many bytes of the block are
        // valid.
        d.Update(block.data(), static_cast<std::size_t>(stream.gcount()));
    }
    // A normal end of stream sets failbit too; badbit alone marks a read error.
    if (stream.bad()) throw std::runtime_error("stream read failed");
    return d.HexFinal();
}

}  // namespace game::SDK::Scripts::Utils
