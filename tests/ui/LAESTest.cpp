/*
 * Checks AES encryption to text and MD5 digests, first through the C++ calls and then through
 * their Lua bindings. Encryption is checked by round trips and digests against known values. Bad
 * input matters as much: the C++ calls answer with an empty optional, a flag or an error string,
 * and the Lua test settles which of those cases become nil and which raise an error.
 */
#include <string>

#include <gtest/gtest.h>

#include "tests/ui/UiFixture.h"
#include "ui/LAES.h"
#include "ui/LMD5.h"

namespace {

class LAESTest : public test::UiLuaTest {};

// Sixteen characters, the AES block size. A shorter value is refused below.
const std::string kIv = "fedcba9876543210";

TEST_F(LAESTest, RoundTripsWithEachKeySizeAndAnswersNoneForBadInput) {
    // 16, 24 and 32 bytes are the three key sizes AES has, so the 20-byte key further down has to
    // be refused.
    for (const std::string& key : {std::string(16, 'k'), std::string(24, 'k'), std::string(32, 'k')}) {
        SCOPED_TRACE(key.size());
        const auto cipher = game::LAES::Encrypt("héllo, world", key, kIv);
        ASSERT_TRUE(cipher.has_value());
        EXPECT_NE(*cipher, "héllo, world");
        EXPECT_EQ(game::LAES::Decrypt(cipher, key, kIv), "héllo, world");
        // The test asks for a different result rather than for none, since a wrong key can by
        // chance produce padding that checks out.
        const auto other = game::LAES::Decrypt(cipher, std::string(key.size(), 'z'), kIv);
        EXPECT_NE(other, "héllo, world") << "another key gives none (or, rarely, other text)";
    }
    EXPECT_EQ(game::LAES::Encrypt("x", std::string(20, 'k'), kIv), std::nullopt);
    EXPECT_EQ(game::LAES::Encrypt("x", std::string(16, 'k'), "short"), std::nullopt);
    EXPECT_EQ(game::LAES::Encrypt(std::nullopt, std::string(16, 'k'), kIv), std::nullopt);
    // A whole block whose padding does not check out.
    EXPECT_EQ(game::LAES::Decrypt("AAAAAAAAAAAAAAAAAAAAAA==", std::string(16, 'k'), kIv), std::nullopt);
    bool notBase64 = false;
    // Text that is not base64 returns the same empty result as a failed decryption, so the flag is
    // what tells them apart.
    EXPECT_EQ(game::LAES::Decrypt("%%%%", std::string(16, 'k'), kIv, &notBase64), std::nullopt);
    EXPECT_TRUE(notBase64);
}

TEST_F(LAESTest, DefaultsAreSettingsNeverLogged) {
    const std::string key = "0123456789abcdefghijklmnopqrstuv";
    game::LAES::SetDefaults(key, kIv);
    // With defaults set, the key and IV may be left out. Decrypting with both given explicitly
    // shows that the defaults were the ones used.
    const auto cipher = game::LAES::Encrypt("secret text");
    ASSERT_TRUE(cipher.has_value());
    EXPECT_EQ(game::LAES::Decrypt(cipher), "secret text");
    EXPECT_EQ(game::LAES::Decrypt(cipher, key, kIv), "secret text");
    for (const auto& entry : log.Entries()) EXPECT_EQ(entry.message.find(key), std::string::npos);
}

// RFC 1321's test suite.
TEST_F(LAESTest, Md5MatchesKnownDigests) {
    struct Row {
        const char* text;
        const char* digest;
    };
    for (const Row& row :
         {Row{"", "d41d8cd98f00b204e9800998ecf8427e"}, Row{"a", "0cc175b9c0f1b6a831c399e269772661"},
          Row{"abc", "900150983cd24fb0d6963f7d28e17f72"}, Row{"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
          Row{"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"}}) {
        EXPECT_EQ(game::LMD5::StirngToMD5(row.text, false), row.digest);
        std::string upper = row.digest;
        // std::toupper is undefined for negative values, hence the cast to unsigned char first.
        for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(game::LMD5::StirngToMD5(row.text, true), upper);
    }
    EXPECT_EQ(game::LMD5::BytesToMD5({'a', 'b', 'c'}, false), "900150983cd24fb0d6963f7d28e17f72");
    std::string error;
    EXPECT_FALSE(game::LMD5::FileToMD5("/no/such/file", false, &error));
    EXPECT_FALSE(error.empty());
}

TEST_F(LAESTest, ScriptsSeeErrorsWhereTheyAreListed) {
    // Missing text and a key of the wrong length give nil, so scripts can test the result. Text
    // that is not base64, an unreadable file and an unknown camera tag raise errors instead, and
    // pcall catches them here.
    Run(R"(
        local key, iv = string.rep("q", 32), "fedcba9876543210"
        local c = LAES.Encrypt("hi", key, iv)
        assert(LAES.Decrypt(c, key, iv) == "hi")
        assert(LAES.Encrypt(nil, key, iv) == nil and LAES.Encrypt("hi", "short", iv) == nil)
        assert(not pcall(LAES.Decrypt, "not base64!", key, iv))
        assert(LMD5.StirngToMD5("abc", true) == "900150983CD24FB0D6963F7D28E17F72")
        assert(LUtils.md5("abc") == LMD5.StirngToMD5("abc", false))
        local ok, err = pcall(LUtils.md5file, "/no/such/file")
        assert(not ok and string.find(err, "md5file() fail, error:", 1, true), err)
        assert(not pcall(LMD5.FileToMD5, "/no/such/file", false))
        local ok2, err2 = pcall(LUtils.FindCameraByTag, "Nobody")
        assert(not ok2 and string.find(err2, "FindCameraByTag fail, error:", 1, true))
    )");
}

}  // namespace
