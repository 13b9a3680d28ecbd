/*
 * Checks a key/value store that keeps one length-prefixed text file for each name in the "User"
 * folder below persistentDataPath. The fixture points that path at a temporary folder, a test then
 * writes a file or lets the store create it, and Stored() builds the bytes to compare with after
 * Save.
 */
#include "core/record/LocalUserInfo.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/Application.h"
#include "engine/Log.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::LogType;
using game::LocalUserInfo;

// The length-prefixed text of a store file.
std::string Stored(const std::string& text) {
    const auto n = static_cast<std::uint32_t>(text.size());
    // Least significant byte first: a text of 18 characters gives 12 00 00 00 in hex.
    const char length[4] = {static_cast<char>(n), static_cast<char>(n >> 8), static_cast<char>(n >> 16),
                            static_cast<char>(n >> 24)};
    // The explicit size 4 matters, as the zero bytes would otherwise end the string early.
    return std::string(length, 4) + text;
}

class LocalUserInfoTest : public ::testing::Test {
protected:
    void SetUp() override { engine::Application::persistentDataPath = dir.Path().string(); }
    void TearDown() override { engine::Application::persistentDataPath.clear(); }
    std::filesystem::path File(const std::string& name) const { return dir.Path() / "User" / (name + ".bytes"); }

    test::TempDir dir;
    engine::LogCapture log;
};

TEST_F(LocalUserInfoTest, FirstValueOfAKeyWinsAndSaveWritesTheEntriesWithTheirLength) {
    dir.Write("User/p1.bytes", Stored("a:1,b:2,a:3,bad,x:y:z,:empty,"));
    LocalUserInfo info("p1");
    EXPECT_EQ(info.Path(), File("p1").string());
    EXPECT_EQ(info.GetValue("a"), "1");
    EXPECT_EQ(info.GetValue("b"), "2");
    EXPECT_EQ(info.GetValue(""), "empty");
    EXPECT_EQ(info.GetValue("x"), "");
    EXPECT_EQ(info.GetValue("bad"), "");
    info.SetValue("c", "4");
    // An existing key keeps its place and a new one goes last, hence b:5 before c:4. The repeated
    // "a" and the malformed "bad" and "x:y:z" are not written back.
    info.SetValue("b", "5");
    info.Save();
    // Not truncated: the length says where the new text ends.
    const std::string file = test::ReadFile(File("p1"));
    const std::string written = Stored("a:1,b:5,:empty,c:4");
    EXPECT_EQ(file.substr(0, written.size()), written);
    EXPECT_GT(file.size(), written.size());

    // The text shrank from 29 to 18 characters, so reading must stop at the length and ignore the
    // old tail.
    LocalUserInfo again("p1");
    EXPECT_EQ(again.GetValue("b"), "5");
    EXPECT_EQ(again.GetValue("c"), "4");
    again.Clear();
    EXPECT_EQ(again.GetValue("a"), "");
}

TEST_F(LocalUserInfoTest, ANewNameStartsEmptyAndCreatesItsFile) {
    LocalUserInfo info("fresh");
    EXPECT_TRUE(std::filesystem::exists(File("fresh")));
    EXPECT_EQ(info.GetValue("a"), "");
    info.SetValue("k", "v");
    info.Save();
    EXPECT_EQ(test::ReadFile(File("fresh")), Stored("k:v"));
}

TEST_F(LocalUserInfoTest, UnsafeNamesAndSeparatorsInEntriesAreRefused) {
    for (const char* name : {"../escape", "a/b", "", ".."}) {
        LocalUserInfo info(name);
        info.SetValue("k", "v");
        info.Save();
        EXPECT_TRUE(info.Path().empty()) << name;
    }
    EXPECT_FALSE(std::filesystem::exists(dir.Path().parent_path() / "escape.bytes"));
    // Must precede the store "p", whose valid name creates this folder.
    EXPECT_FALSE(std::filesystem::exists(dir.Path() / "User"));

    LocalUserInfo info("p");
    info.SetValue("a,b", "1");
    info.SetValue("c", "1:2");
    info.Save();
    EXPECT_EQ(test::ReadFile(File("p")), Stored(""));
    // Fits four refused names plus two refused entries.
    EXPECT_EQ(log.Count(LogType::Error), 6u);
}

}  // namespace
