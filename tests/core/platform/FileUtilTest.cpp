/*
 * Exercises the file helpers on real files inside a temporary folder: moving, copying, suffix
 * filters, byte order marks, deleting and zip extraction. The fixture hooks the static Debuger
 * event and collects its messages in `errors`, so a test can tell a failure that is reported from
 * one that is thrown or only returned. The event is shared by the whole process, which is why it
 * is cleared before and after each test.
 */
#include "core/platform/FileUtil.h"

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/platform/Debuger.h"
#include "tests/core/content/TestZip.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using namespace game::SDK::Scripts::Utils;

class FileUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        Debuger::debugerEvent.Clear();
        // The handler captures `this`, so it must not stay registered once the fixture is gone;
        // TearDown removes it.
        Debuger::debugerEvent.Add(
            Debuger::Handler([this](const std::string&, const std::string& msg) { errors.push_back(msg); }));
    }
    void TearDown() override { Debuger::debugerEvent.Clear(); }
    std::string P(const std::string& relative) const { return (dir.Path() / relative).string(); }

    test::TempDir dir;
    std::vector<std::string> errors;
};

TEST_F(FileUtilTest, MoveAndCopyMakeTheTargetFolder) {
    dir.Write("a.txt", "A");
    EXPECT_TRUE(FileUtil::MoveTo(P("a.txt"), P("x/y/a.txt")));
    EXPECT_FALSE(fs::exists(P("a.txt")));
    EXPECT_EQ(test::ReadFile(P("x/y/a.txt")), "A");
    // A missing source only returns false; the check on `errors` at the end shows that nothing is
    // reported either.
    EXPECT_FALSE(FileUtil::MoveTo(P("missing"), P("z")));

    dir.Write("b.txt", "new");
    dir.Write("t/b.txt", "old");
    // CopyTo returns true even when it leaves an existing target alone, so true does not prove
    // that the content was replaced.
    EXPECT_TRUE(FileUtil::CopyTo(P("b.txt"), P("t/b.txt"), false));
    EXPECT_EQ(test::ReadFile(P("t/b.txt")), "old");  // left untouched without overwrite
    EXPECT_TRUE(FileUtil::CopyTo(P("b.txt"), P("t/b.txt"), true));
    EXPECT_EQ(test::ReadFile(P("t/b.txt")), "new");
    EXPECT_TRUE(errors.empty());
}

TEST_F(FileUtilTest, CopyToByDirectoryFiltersBySuffix) {
    dir.Write("src/a.json", "1");
    dir.Write("src/b.txt", "2");
    dir.Write("src/c.bytes", "3");
    // The list is split at the given '|', so a.json and c.bytes match and b.txt is left out.
    EXPECT_TRUE(FileUtil::CopyToByDirectory(P("src"), P("dst") + "/", false, ".json|.bytes", '|'));
    EXPECT_TRUE(fs::exists(P("dst/a.json")));
    EXPECT_TRUE(fs::exists(P("dst/c.bytes")));
    EXPECT_FALSE(fs::exists(P("dst/b.txt")));
    EXPECT_TRUE(FileUtil::CopyToByDirectory(P("src"), P("all") + "/", false, "", '|'));
    EXPECT_TRUE(fs::exists(P("all/b.txt")));
    // Unlike MoveTo with a missing source, a missing source folder is also reported, exactly once.
    EXPECT_FALSE(FileUtil::CopyToByDirectory(P("nope"), P("dst") + "/", false, "", '|'));
    EXPECT_EQ(errors, (std::vector<std::string>{"源文件夹不存在"}));
}

TEST_F(FileUtilTest, ReadsAndWritesWithByteOrderMarks) {
    dir.Write("bom.txt", "\xEF\xBB\xBFhello");
    EXPECT_EQ(FileUtil::ReadFile(P("bom.txt"), true), "hello");
    EXPECT_THROW(FileUtil::ReadFile(P("missing.txt"), false), std::runtime_error);
    const std::vector<std::uint8_t> bytes = FileUtil::FileStreamReadFile(P("bom.txt"));
    EXPECT_TRUE(FileUtil::HasBom(bytes));
    EXPECT_EQ(FileUtil::GetUTF8String(bytes), "hello");
    EXPECT_FALSE(FileUtil::HasBom({0xEF, 0xBB, 0xBF}));  // more than 3 bytes are needed
    // Input that is nothing but the mark therefore comes back unchanged, not stripped.
    EXPECT_EQ(FileUtil::GetUTF8String({0xEF, 0xBB, 0xBF}), "\xEF\xBB\xBF");

    EXPECT_FALSE(FileUtil::WriteToFileAppend(P("new.txt"), "x"));
    FileUtil::WriteToFile(P("new.txt"), "ignored");
    EXPECT_FALSE(fs::exists(P("new.txt")));  // the text form writes existing files only
    // The byte form does create the file, and only then can the append succeed: "ab" plus "c"
    // gives "abc".
    FileUtil::WriteToFile(P("new.txt"), std::vector<std::uint8_t>{'a', 'b'});
    EXPECT_TRUE(FileUtil::WriteToFileAppend(P("new.txt"), "c"));
    EXPECT_EQ(test::ReadFile(P("new.txt")), "abc");
    FileUtil::WriteToFile(P("new.txt"), "z");
    EXPECT_EQ(test::ReadFile(P("new.txt")), "z");
    // It creates a file but not the folders above it.
    EXPECT_THROW(FileUtil::WriteToFile(P("no/such/folder.txt"), std::vector<std::uint8_t>{'a'}), std::runtime_error);
}

TEST_F(FileUtilTest, DeletesIgnoreFailures) {
    dir.Write("d/x/f.txt", "1");
    FileUtil::DeleteDire(P("d"), false);  // not empty: silently kept
    EXPECT_TRUE(fs::exists(P("d/x/f.txt")));
    FileUtil::DeleteFile(P("d/x/f.txt"));
    EXPECT_FALSE(fs::exists(P("d/x/f.txt")));
    FileUtil::DeleteDire(P("d"), true);
    EXPECT_FALSE(fs::exists(P("d")));
    EXPECT_NO_THROW(FileUtil::DeleteFile(P("d/none")));
}

TEST_F(FileUtilTest, UnZipFileSkipsTopLevelFiltersByFolderAndRefusesEscapes) {
    const fs::path zip = dir.Path() / "res.zip";
    // From the target all/, the last entry climbs out of lua and then out of all, so it would land
    // beside all as evil.txt.
    test::WriteZip(
        zip, {{"root.txt", "r"}, {"lua/", ""}, {"lua/main.lua", "m"}, {"art/a.png", "p"}, {"lua/../../evil.txt", "e"}});
    FileUtil::UnZipFile(zip.string(), P("all") + "/", "");
    EXPECT_FALSE(fs::exists(P("all/root.txt")));
    EXPECT_TRUE(fs::is_directory(P("all/lua")));
    EXPECT_EQ(test::ReadFile(P("all/lua/main.lua")), "m");
    EXPECT_TRUE(fs::exists(P("all/art/a.png")));
    EXPECT_FALSE(fs::exists(P("evil.txt")));
    // Only the escaping entry is reported; root.txt, which has no folder, is skipped silently.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find("lua/../../evil.txt"), std::string::npos);

    // Entries keep their own folder under the target, hence lua/lua/main.lua.
    FileUtil::UnZipFile(zip.string(), P("lua") + "/", "lua");
    EXPECT_TRUE(fs::exists(P("lua/lua/main.lua")));
    EXPECT_FALSE(fs::exists(P("lua/art")));
    EXPECT_THROW(FileUtil::UnZipFile(P("missing.zip"), P("x") + "/", ""), std::runtime_error);
}

TEST_F(FileUtilTest, LastDirectoryPath) {
    EXPECT_EQ(FileUtil::GetLastDirectoryPath("a/b/c"), "c");
    EXPECT_EQ(FileUtil::GetLastDirectoryPath("c"), "c");
    EXPECT_EQ(FileUtil::GetLastDirectoryPath("a/"), "");
}

}  // namespace
