/*
 * Exercises the credential store on real files: values are sealed into credentials.json with the
 * key in credential.key, both under the persistent data path. The tests store values through Set,
 * then edit the files or the key's permissions directly and read again through Get. An entry or
 * key that cannot be used gives no value and an error log.
 */
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <string>

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "engine/Application.h"
#include "engine/Log.h"
#include "sdk/CredentialStore.h"
#include "tests/sdk/SdkFixture.h"

using game::CredentialStore;

namespace {

class CredentialStoreTest : public test::SdkTest {
protected:
    void SetUp() override {
        SdkTest::SetUp();
        // File() builds the same "data" folder by hand, so the two have to change together.
        engine::Application::persistentDataPath = (dir.Path() / "data").string();
    }
    std::filesystem::path File(const char* name) const { return dir.Path() / "data" / name; }
    static unsigned Mode(const std::filesystem::path& p) {
        struct stat info {};
        ::stat(p.c_str(), &info);
        // Drops the file type bits and keeps the nine permission bits, so the result compares
        // directly with 0600.
        return info.st_mode & 0777;
    }
};

TEST_F(CredentialStoreTest, ValuesComeBackAndAreNeverOnDiskInClear) {
    EXPECT_EQ(CredentialStore::Get("plat_password"), std::nullopt);
    ASSERT_TRUE(CredentialStore::Set("plat_password", "correct horse"));
    ASSERT_TRUE(CredentialStore::Set("other", ""));
    EXPECT_EQ(CredentialStore::Get("plat_password"), "correct horse");
    // A stored empty text comes back as an empty text, which differs from the nullopt of a name
    // that was never set.
    EXPECT_EQ(CredentialStore::Get("other"), "");
    EXPECT_EQ(Mode(File("credential.key")), 0600u);
    EXPECT_EQ(Mode(File("credentials.json")), 0600u);
    EXPECT_EQ(test::ReadFile(File("credentials.json")).find("correct horse"), std::string::npos);
    // A new value under the same name replaces the old.
    ASSERT_TRUE(CredentialStore::Set("plat_password", "battery staple"));
    EXPECT_EQ(CredentialStore::Get("plat_password"), "battery staple");
    CredentialStore::Remove("plat_password");
    EXPECT_EQ(CredentialStore::Get("plat_password"), std::nullopt);
}

TEST_F(CredentialStoreTest, TamperedOrMovedEntriesFailTheirCheck) {
    ASSERT_TRUE(CredentialStore::Set("a", "secret-a"));
    nlohmann::json entries = nlohmann::json::parse(test::ReadFile(File("credentials.json")));
    std::string sealed = entries["a"];
    struct Case {
        const char* what;
        std::string name;
        std::string value;
    };
    std::string flipped = sealed;
    // The last digit becomes another valid hex digit, '0' turning into '1' and anything else into
    // '0'. Length and encoding stay right, so only the integrity check can refuse the value.
    flipped.back() = flipped.back() == '0' ? '1' : '0';
    const Case cases[] = {{"a flipped byte", "a", flipped},
                          {"moved to another name", "b", sealed},
                          {"not hex", "a", "zz"},
                          {"too short", "a", "00ff"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case replaces the whole file with one entry. The moved case puts the untouched
        // value of "a" under "b", so its refusal shows that the name is part of what is checked.
        nlohmann::json changed = nlohmann::json::object();
        changed[c.name] = c.value;
        std::ofstream(File("credentials.json")) << changed.dump();
        engine::LogCapture log;
        EXPECT_EQ(CredentialStore::Get(c.name), std::nullopt);
        EXPECT_TRUE(log.Contains(engine::LogType::Error, "fails its check"));
    }
}

TEST_F(CredentialStoreTest, AKeyFileOthersCouldReadIsNarrowedAndABrokenOneRefused) {
    ASSERT_TRUE(CredentialStore::Set("a", "1"));
    // Adding this bit turns 0600 into 0604; the next Get narrows the file again, logs it and still
    // returns the value.
    std::filesystem::permissions(File("credential.key"), std::filesystem::perms::others_read,
                                 std::filesystem::perm_options::add);
    engine::LogCapture log;
    EXPECT_EQ(CredentialStore::Get("a"), "1");
    EXPECT_EQ(Mode(File("credential.key")), 0600u);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "was readable by others"));

    std::ofstream(File("credential.key"), std::ios::trunc) << "short";
    EXPECT_EQ(CredentialStore::Get("a"), std::nullopt);
    // Set has to fail as well: sealing under a replacement key would leave the existing entry
    // unreadable.
    EXPECT_FALSE(CredentialStore::Set("a", "2"));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "is not a key"));
    // The stored entry is kept for a key that may come back.
    EXPECT_NE(test::ReadFile(File("credentials.json")).find("\"a\""), std::string::npos);
}

}  // namespace
