/*
 * Checks which entry paths ZipTool accepts and what an extraction leaves on disk. The tests build
 * small archives, unpack them into a temporary folder and look both at the result object and at
 * the files inside and outside the target. A refused entry and a failed archive are different
 * outcomes: the first is listed in the result, the second clears its ok flag and sets an error
 * text.
 */
#include "core/util/ZipTool.h"

#include <filesystem>

#include <gtest/gtest.h>

#include "tests/core/content/TestZip.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using game::ZipTool;

TEST(ZipToolTest, SafeRelativePaths) {
    struct Case {
        const char* path;
        bool safe;
    };
    // Parent steps that climb out, absolute paths and drive prefixes are refused with either kind
    // of slash, and so is an empty path. A trailing slash is fine, since folder entries carry one.
    const Case cases[] = {
        {"a.txt", true},     {"a/b/c.txt", true},  {"a/b/", true},    {"..", false},
        {"../x", false},     {"a/../../x", false}, {"/etc/x", false}, {"\\x", false},
        {"a\\..\\x", false}, {"C:/x", false},      {"C:x", false},    {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(ZipTool::IsSafeRelativePath(c.path), c.safe) << c.path;
}

TEST(ZipToolTest, ExtractsFoldersAndFilesAndRefusesEscapingEntries) {
    test::TempDir dir;
    const fs::path zip = dir.Path() / "pack.zip";
    // The last entry goes down one folder and up two, so it would end up beside the target folder
    // rather than in it.
    test::WriteZip(zip, {{"top.txt", "top"},
                         {"sub/", ""},
                         {"sub/deep/file.bin", std::string(5000, 'x')},
                         {"../escape.txt", "bad"},
                         {"sub/../../escape2.txt", "bad"}});
    const fs::path out = dir.Path() / "out";
    const ZipTool::Result result = ZipTool::Extract(zip, out, nullptr);
    // Refused entries are skipped and listed in archive order, but the result stays ok. Callers
    // who care must look at the refused list too; Util::unZipFile, by contrast, returns false for
    // such an archive.
    EXPECT_TRUE(result.ok) << result.error;
    EXPECT_EQ(result.refused, (std::vector<std::string>{"../escape.txt", "sub/../../escape2.txt"}));
    EXPECT_EQ(test::ReadFile(out / "top.txt"), "top");
    EXPECT_TRUE(fs::is_directory(out / "sub"));
    EXPECT_EQ(fs::file_size(out / "sub/deep/file.bin"), 5000u);
    EXPECT_FALSE(fs::exists(dir.Path() / "escape.txt"));
    EXPECT_FALSE(fs::exists(dir.Path() / "escape2.txt"));
}

TEST(ZipToolTest, NeverWritesThroughALinkAlreadyInTheTarget) {
    test::TempDir dir;
    test::TempDir elsewhere;
    const fs::path victim = elsewhere.Write("victim.txt", "keep");
    const fs::path out = dir.Path() / "out";
    fs::create_directories(out / "real");
    // The links exist before the extraction starts. The entry names below contain no parent step,
    // so a test of the name alone would accept them; what is on disk in the target has to be
    // looked at as well.
    fs::create_directory_symlink(elsewhere.Path(), out / "dirlink");
    fs::create_symlink(victim, out / "filelink.txt");
    const fs::path zip = dir.Path() / "pack.zip";
    test::WriteZip(zip, {{"dirlink/planted.txt", "bad"},
                         {"dirlink/", ""},
                         {"filelink.txt", "bad"},
                         {"dirlink/sub/x.txt", "bad"},
                         {"real/ok.txt", "ok"}});
    const ZipTool::Result result = ZipTool::Extract(zip, out, nullptr);
    EXPECT_TRUE(result.ok) << result.error;
    // Even the bare folder entry is refused when its name is a link, and so is a path that merely
    // passes through one. The entry in the real folder is still written.
    EXPECT_EQ(result.refused,
              (std::vector<std::string>{"dirlink/planted.txt", "dirlink/", "filelink.txt", "dirlink/sub/x.txt"}));
    EXPECT_EQ(test::ReadFile(victim), "keep");
    EXPECT_FALSE(fs::exists(elsewhere.Path() / "planted.txt"));
    EXPECT_FALSE(fs::exists(elsewhere.Path() / "sub"));
    EXPECT_EQ(test::ReadFile(out / "real/ok.txt"), "ok");
}

TEST(ZipToolTest, AnExtractionStepsOneEntryAtATime) {
    test::TempDir dir;
    const fs::path zip = dir.Path() / "pack.zip";
    test::WriteZip(zip, {{"a.txt", "a"}, {"b/", ""}, {"b/c.txt", "c"}});
    ZipTool::Extraction extraction(zip, dir.Path() / "out", nullptr);
    std::vector<bool> present;
    // Each Step handles one entry. The watched file is the third entry, so it is absent after two
    // steps and present after the third.
    while (!extraction.done()) {
        extraction.Step();
        present.push_back(fs::exists(dir.Path() / "out/b/c.txt"));
    }
    EXPECT_EQ(present, (std::vector<bool>{false, false, true}));
    EXPECT_TRUE(extraction.result().ok);
    // Stepping a finished extraction is allowed and returns false.
    EXPECT_FALSE(extraction.Step());
}

TEST(ZipToolTest, StoredFolderExtractsToTheSameTree) {
    test::TempDir dir;
    dir.Write("src/a.txt", "alpha");
    dir.Write("src/n/b.txt", "beta");
    const fs::path zip = dir.Path() / "store.zip";
    // Entries are stored relative to the given folder, so "src" itself does not appear in the
    // unpacked copy.
    ZipTool::StoreFolder(dir.Path() / "src", zip);
    ASSERT_TRUE(ZipTool::Extract(zip, dir.Path() / "copy", nullptr).ok);
    EXPECT_EQ(test::ReadFile(dir.Path() / "copy/a.txt"), "alpha");
    EXPECT_EQ(test::ReadFile(dir.Path() / "copy/n/b.txt"), "beta");
}

TEST(ZipToolTest, BrokenArchiveIsAnErrorNotACrash) {
    test::TempDir dir;
    // Begins with the signature of a zip entry but has no valid content after it. The failure must
    // come back in the result, not as an exception, and the same goes for a missing file.
    const fs::path zip = dir.Write("broken.zip", "PK\x03\x04 not really a zip");
    const ZipTool::Result result = ZipTool::Extract(zip, dir.Path() / "out", nullptr);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.error.empty());
    EXPECT_FALSE(ZipTool::Extract(dir.Path() / "missing.zip", dir.Path() / "out", nullptr).ok);
}

}  // namespace
