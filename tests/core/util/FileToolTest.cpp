/*
 * Exercises the file helpers on real files inside a temporary folder, covering queries, pattern
 * search, reading and writing, copying, moving and deleting. Most failures are expected as a
 * false, empty or zero result, some with a logged error, while copying a folder onto existing
 * files throws.
 */
#include "core/util/FileTool.h"

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using game::Core::FileTool;
using game::Core::SearchOption;

class FileToolTest : public ::testing::Test {
protected:
    // Turns a path relative to the temporary folder into a full one, so the tests do not depend on
    // the working directory.
    std::string P(const std::string& relative) const { return (dir.Path() / relative).string(); }
    test::TempDir dir;
    // Collects messages for the whole test, so the checks look for a text specific to the call in
    // question and not merely for some error.
    engine::LogCapture log;
};

TEST_F(FileToolTest, ExistenceAndAbsolutePaths) {
    dir.Write("f.txt", "x");
    EXPECT_TRUE(FileTool::IsExistFile(P("f.txt")));
    EXPECT_FALSE(FileTool::IsExistDirectory(P("f.txt")));
    EXPECT_TRUE(FileTool::IsExistDirectory(dir.Path().string()));
    EXPECT_TRUE(FileTool::IsAbsolutePath("file:///x"));
    EXPECT_FALSE(FileTool::IsAbsolutePath("/x/y"));
    EXPECT_EQ(FileTool::GetFileSize(P("f.txt")), 1);
    // A missing file reports 0, the same as an empty one, so the size alone cannot tell whether a
    // file exists.
    EXPECT_EQ(FileTool::GetFileSize(P("none")), 0);
}

TEST_F(FileToolTest, FindsFilesByPatternPerOption) {
    dir.Write("r/a.lua", "");
    dir.Write("r/b.txt", "");
    dir.Write("r/s/c.lua", "");
    struct Case {
        const char* pattern;
        SearchOption option;
        std::vector<std::string> files;
    };
    // A bar separates several patterns, and the results follow the order of the patterns: with
    // *.txt|*.lua, b.txt precedes a.lua although it sorts after it. The comparison is exact, so
    // order matters in every case.
    const Case cases[] = {
        {"*.lua", SearchOption::TopDirectoryOnly, {"r/a.lua"}},
        {"*.lua", SearchOption::AllDirectories, {"r/a.lua", "r/s/c.lua"}},
        {"*.txt|*.lua", SearchOption::TopDirectoryOnly, {"r/b.txt", "r/a.lua"}},
        {"?.txt", SearchOption::AllDirectories, {"r/b.txt"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> expected;
        for (const std::string& f : c.files) expected.push_back(P(f));
        EXPECT_EQ(FileTool::GetAllFilePaths(P("r"), c.pattern, c.option), expected) << c.pattern;
    }
    // A root that is itself a file is returned when it matches the pattern and left out when it
    // does not. A root that does not exist gives an empty list.
    EXPECT_EQ(FileTool::GetAllFilePaths(P("r/a.lua"), "*", SearchOption::TopDirectoryOnly), std::vector{P("r/a.lua")});
    EXPECT_TRUE(FileTool::GetAllFilePaths(P("r/a.lua"), ".txt", SearchOption::TopDirectoryOnly).empty());
    EXPECT_TRUE(FileTool::GetAllFilePaths(P("none"), "*", SearchOption::TopDirectoryOnly).empty());
    // This overload takes several roots and joins what they yield.
    EXPECT_EQ(
        FileTool::GetAllFilePaths(std::vector{P("r/a.lua"), P("r/b.txt")}, "*", SearchOption::TopDirectoryOnly).size(),
        2u);
}

TEST_F(FileToolTest, ReadsAndWritesWithArgumentChecks) {
    const std::vector<std::uint8_t> bytes{'a', 'b'};
    // The folder n does not exist yet and is created by the write. The last argument chooses
    // appending: false starts the file with "ab", and true in the next call extends it to "abab".
    EXPECT_TRUE(FileTool::WriteBytesToFile(P("n/b.bin"), bytes, false));
    EXPECT_TRUE(FileTool::WriteBytesToFile(P("n/b.bin"), bytes, true));
    EXPECT_EQ(FileTool::ReadBytesFromFile(P("n/b.bin")), (std::vector<std::uint8_t>{'a', 'b', 'a', 'b'}));
    EXPECT_FALSE(FileTool::WriteBytesToFile("", bytes, false));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "FileTool.writeBytesToFile(),args Error"));

    EXPECT_TRUE(FileTool::WriteAllText(P("t/x.txt"), "hi", false));
    EXPECT_EQ(FileTool::ReadAllText(P("t/x.txt")), "hi");
    // A missing file gives nullopt, which keeps it distinct from an existing file with no text.
    EXPECT_EQ(FileTool::ReadAllText(P("t/none.txt")), std::nullopt);
    EXPECT_EQ(FileTool::ReadAllText(""), std::nullopt);
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "FileTool.readAllText(),args Error"));
    EXPECT_FALSE(FileTool::WriteAllText("", "x", false));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "FileTool.WriteAllText(),args Error"));
    EXPECT_EQ(FileTool::ReadBytesFromFile(""), std::nullopt);
}

TEST_F(FileToolTest, CopyMoveAndDelete) {
    dir.Write("a.txt", "A");
    // The target folder c is created on the way. Without overwrite a second copy is refused, and
    // CopyFullPath then succeeds with it.
    EXPECT_TRUE(FileTool::Copy(P("a.txt"), P("c/a.txt"), false));
    EXPECT_FALSE(FileTool::Copy(P("a.txt"), P("c/a.txt"), false));  // exists, no overwrite
    EXPECT_TRUE(FileTool::CopyFullPath(P("a.txt"), P("c/a.txt"), true));
    EXPECT_TRUE(FileTool::Move(P("c"), P("m")));
    EXPECT_EQ(test::ReadFile(P("m/a.txt")), "A");
    dir.Write("m/sub/x.txt", "x");
    // Without the recursive flag the files directly inside are deleted first and the folder
    // afterwards. A false result therefore does not mean that nothing changed: a.txt is already
    // gone.
    EXPECT_FALSE(FileTool::DeleteDirectory(P("m"), false));  // the sub-folder remains
    EXPECT_FALSE(fs::exists(P("m/a.txt")));
    EXPECT_TRUE(FileTool::DeleteDirectory(P("m"), true));
    EXPECT_FALSE(fs::exists(P("m")));
    // Deleting a folder that no longer exists returns false and does not throw.
    EXPECT_FALSE(FileTool::DeleteDirectory(P("m"), true));
    FileTool::DeleteFile(P("a.txt"));
    EXPECT_FALSE(fs::exists(P("a.txt")));
}

TEST_F(FileToolTest, CreateDirectoryMakesTheFolderPart) {
    // The argument is a file path, and the part before the last separator is what gets created.
    // The result is set only when a folder was made: an existing folder or a bare file name leaves
    // it empty.
    const auto made = FileTool::CreateDirectory(P("x/y/file.txt"));
    ASSERT_TRUE(made);
    EXPECT_TRUE(fs::is_directory(P("x/y")));
    EXPECT_FALSE(FileTool::CreateDirectory(P("x/y/other.txt")));
    EXPECT_FALSE(FileTool::CreateDirectory("file.txt"));
}

TEST_F(FileToolTest, MoveFolderToKeepsOneBackup) {
    dir.Write("src/a.txt", "new");
    dir.Write("src/s/b.txt", "b");
    dir.Write("dst/a.txt", "current");
    dir.Write("dst/a.txt.bak", "older");
    // For a file present on both sides, the target's version becomes the .bak and the source's
    // takes its place. The earlier backup, "older", is overwritten, so one step back is kept.
    FileTool::MoveFolderTo(P("src"), P("dst"));
    EXPECT_EQ(test::ReadFile(P("dst/a.txt")), "new");
    EXPECT_EQ(test::ReadFile(P("dst/a.txt.bak")), "current");
    EXPECT_EQ(test::ReadFile(P("dst/s/b.txt")), "b");
    EXPECT_FALSE(fs::exists(P("src")));
}

TEST_F(FileToolTest, CopyFolderToStopsAtAnExistingFileAndReplaceExtRenames) {
    dir.Write("src/a.txt", "a");
    dir.Write("src/s/b.txt", "b");
    FileTool::CopyFolderTo(P("src"), P("dst"));
    EXPECT_EQ(test::ReadFile(P("dst/s/b.txt")), "b");
    // The second copy meets a.txt already in place and throws, so callers must be ready for an
    // exception here and not for a false result.
    EXPECT_THROW(FileTool::CopyFolderTo(P("src"), P("dst")), fs::filesystem_error);

    // Creates a clash on purpose: renaming a.txt to a.bytes must replace this older file.
    // Subfolders are renamed as well, as s/b.bytes shows.
    dir.Write("src/a.bytes", "old");
    FileTool::ReplaceExt(P("src"), "txt", "bytes");
    EXPECT_EQ(test::ReadFile(P("src/a.bytes")), "a");
    EXPECT_TRUE(fs::exists(P("src/s/b.bytes")));
    EXPECT_FALSE(fs::exists(P("src/a.txt")));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "FileTool.replaceExt,root="));
}

}  // namespace
