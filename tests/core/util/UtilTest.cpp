/*
 * Checks the Util helpers that scripts and content code lean on: number conversion from Lua
 * values, name splitting, random numbers, MD5 digests, zip folders, file deletion and lookups in
 * the object tree. File tests work in their own temporary folder and capture the log, since part
 * of the expected behaviour shows up just there. The object tree test uses the engine fixture,
 * because removals need a frame to take effect.
 */
#include "core/util/Util.h"

#include <filesystem>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "core/util/MD5.h"
#include "engine/Log.h"
#include "engine/Random.h"
#include "tests/core/content/TestZip.h"
#include "tests/support/EngineFixture.h"
#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using game::LuaFramework::Util;
using Value = engine::lua::Value;

TEST(UtilTest, ConversionsRoundHalvesToEven) {
    struct Case {
        Value value;
        int expected;
    };
    // Halves go to the even neighbour: 2.5 gives 2, 3.5 gives 4 and -2.5 gives -2. Text is parsed,
    // true counts as 1 and an empty value as 0.
    const Case cases[] = {{Value(2.5), 2},   {Value(3.5), 4},  {Value(-2.5), -2}, {Value(7), 7},
                          {Value("12"), 12}, {Value(true), 1}, {Value(), 0}};
    for (const Case& c : cases) EXPECT_EQ(Util::Int(c.value), c.expected) << c.value.ToString();
    // Text has to hold a whole number: "12.5" throws, although the number 2.5 is rounded.
    EXPECT_THROW(Util::Int(Value("12.5")), std::invalid_argument);
    // 1e12 does not fit into 32 bits, where the limit is about 2.1e9. It throws instead of
    // wrapping, while Long takes the same value.
    EXPECT_THROW(Util::Int(Value(1e12)), std::invalid_argument);
    EXPECT_EQ(Util::Long(Value(1e12)), 1000000000000LL);
    // Floats are rounded to two decimals. 1.125 and 0.375 are exact in binary and so true halves,
    // which go to the even last digit: 1.12 and 0.38.
    EXPECT_FLOAT_EQ(Util::Float(Value(1.125)), 1.12f);
    EXPECT_FLOAT_EQ(Util::Float(Value(0.375)), 0.38f);
    EXPECT_FLOAT_EQ(Util::Float(Value("0.456")), 0.46f);
}

TEST(UtilTest, UidAndEntryNameSplitters) {
    // The result is the text after the last underscore, or the whole text if there is none.
    EXPECT_EQ(Util::Uid("a_b_c"), "c");
    EXPECT_EQ(Util::Uid("abc"), "abc");
    struct Case {
        const char* name;
        const char* dir;
        const char* file;
    };
    // Backslashes count as slashes. For "a/b/" the folder is "a/b" while the name is "b", so the
    // two results do not join up to the input. A separator at the very start does not split: the
    // whole name comes back, its backslash kept.
    const Case cases[] = {
        {"x\\y\\z.txt", "x/y", "z.txt"}, {"z.txt", "", "z.txt"}, {"a/b/c.txt", "a/b", "c.txt"}, {"a/b/", "a/b", "b"},
        {"\\z.txt", "", "\\z.txt"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Util::getFileDirName(c.name), c.dir) << c.name;
        EXPECT_EQ(Util::getToFileName(c.name), c.file) << c.name;
    }
}

TEST(UtilTest, RandomUsesTheSharedSourceWithItsBounds) {
    // Seeding the engine's generator fixes the numbers that Util draws.
    engine::Random::InitState(7);
    for (int i = 0; i < 200; ++i) {
        const int n = Util::Random(3, 6);
        // The integer range leaves out its upper bound, so 3 to 5 can come up. The float range may
        // reach its upper bound.
        EXPECT_TRUE(n >= 3 && n < 6);
        const float f = Util::Random(1.0f, 2.0f);
        EXPECT_TRUE(f >= 1.0f && f <= 2.0f);
    }
    // Equal bounds make an empty range, which gives the lower bound.
    EXPECT_EQ(Util::Random(4, 4), 4);
    EXPECT_GT(Util::GetTime(), 1600000000000LL);
}

TEST(UtilTest, DigestsOfTextFileStreamAndSlice) {
    test::TempDir dir;
    const std::string abc = "abc";
    // One digest for the same three bytes, whether they come as text, file, stream or slice.
    const std::string expected = "900150983cd24fb0d6963f7d28e17f72";
    EXPECT_EQ(Util::md5(abc), expected);
    EXPECT_EQ(Util::md5(""), "d41d8cd98f00b204e9800998ecf8427e");
    EXPECT_EQ(game::SDK::Scripts::Utils::MD5::GetMD5(abc), expected);
    EXPECT_EQ(Util::md5file(dir.Write("f.txt", abc).string()), expected);
    std::istringstream stream("xxabc");
    // The digest starts at the current read position: with "xx" skipped, "abc" is left.
    stream.ignore(2);
    EXPECT_EQ(Util::md5stream(stream), expected);
    const std::vector<std::uint8_t> bytes{'-', 'a', 'b', 'c', '-'};
    // Offset 1 and length 3 cut out the letters between the dashes.
    EXPECT_EQ(Util::md5data(bytes, 1, 3), expected);
    // Caught by hand because the start of the message matters as well as the type.
    try {
        Util::md5file((dir.Path() / "missing").string());
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_TRUE(std::string(e.what()).starts_with("md5file() fail, error:")) << e.what();
    }
    // Offset 4 plus length 2 ends at 6, past the five bytes.
    EXPECT_THROW(Util::md5data(bytes, 4, 2), std::runtime_error);
}

TEST(UtilTest, ZipAndUnzipAFolderTree) {
    test::TempDir dir;
    dir.Write("src/a.txt", "A");
    dir.Write("src/n/b.txt", "B");
    const std::string zip = (dir.Path() / "out.zip").string();
    engine::LogCapture log;
    Util::ZipFile((dir.Path() / "src").string(), zip);
    EXPECT_TRUE(log.Contains("对应文件目录---+++"));
    // Blanks around the archive path are trimmed before it is opened.
    EXPECT_TRUE(Util::unZipFile("  " + zip + " ", (dir.Path() / "copy").string()));
    EXPECT_TRUE(log.Contains("unZipFile TargetFile = "));
    EXPECT_EQ(test::ReadFile(dir.Path() / "copy/a.txt"), "A");
    EXPECT_EQ(test::ReadFile(dir.Path() / "copy/n/b.txt"), "B");
}

TEST(UtilTest, UnzipMakesFolderEntriesAndRefusesHostileNames) {
    test::TempDir dir;
    const fs::path zip = dir.Path() / "pack.zip";
    // A mix of folder entries, a name with backslashes and two names that would land outside the
    // target folder.
    test::WriteZip(
        zip, {{"pack/", ""}, {"pack\\win\\w.txt", "w"}, {"pack/empty/", ""}, {"..\\evil.txt", "e"}, {"/abs.txt", "e"}});
    const fs::path out = dir.Path() / "out";
    engine::LogCapture log;
    // Refused entries make the whole call return false, yet the acceptable ones are still
    // unpacked, as the checks below show.
    EXPECT_FALSE(Util::unZipFile(zip.string(), out.string()));
    EXPECT_TRUE(fs::is_directory(out / "pack"));
    EXPECT_TRUE(fs::is_directory(out / "pack/empty"));
    EXPECT_FALSE(fs::exists(out / "pack/pack"));  // no empty file for a folder entry
    EXPECT_EQ(test::ReadFile(out / "pack/win/w.txt"), "w");
    EXPECT_FALSE(fs::exists(dir.Path() / "evil.txt"));
    EXPECT_TRUE(log.Contains(engine::LogType::Error, "1; "));

    test::TempDir other;
    EXPECT_FALSE(Util::unZipFile((other.Path() / "missing.zip").string(), out.string()));
}

TEST(UtilTest, DeleteAllFileKeepsMetaFilesAndSubFolders) {
    test::TempDir dir;
    dir.Write("d/a.txt", "1");
    dir.Write("d/a.txt.meta", "1");
    dir.Write("d/sub/b.txt", "1");
    engine::LogCapture log;
    EXPECT_TRUE(Util::DeleteAllFile((dir.Path() / "d").string()));
    EXPECT_FALSE(fs::exists(dir.Path() / "d/a.txt"));
    EXPECT_TRUE(fs::exists(dir.Path() / "d/a.txt.meta"));
    EXPECT_TRUE(fs::exists(dir.Path() / "d/sub/b.txt"));
    // The logged count is not the number of deleted files: it says 3 although one file went.
    EXPECT_TRUE(log.Contains("files: 3"));
    EXPECT_FALSE(Util::DeleteAllFile((dir.Path() / "none").string()));
}

class UtilSceneTest : public test::EngineTest {};

TEST_F(UtilSceneTest, ChildPeerGetAddAndClearChild) {
    auto* root = engine::GameObject::Create("root");
    auto* a = engine::GameObject::Create("a");
    auto* b = engine::GameObject::Create("b");
    a->transform()->SetParent(root->transform());
    b->transform()->SetParent(a->transform());
    auto* sibling = engine::GameObject::Create("sib");
    sibling->transform()->SetParent(root->transform());
    b->AddComponent<test::Probe>();

    // Paths are followed from the given object downwards, one name per slash. A missing step or a
    // null start gives null.
    EXPECT_EQ(Util::Child(root, "a/b"), b);
    EXPECT_EQ(Util::Child(root, "a/x"), nullptr);
    EXPECT_EQ(Util::Child(static_cast<engine::GameObject*>(nullptr), "a"), nullptr);
    // A peer is looked up under the parent of the given object. The root has no parent, so it
    // finds nothing, even though "a" is its own child.
    EXPECT_EQ(Util::Peer(a, "sib"), sibling);
    EXPECT_EQ(Util::Peer(root, "a"), nullptr);
    EXPECT_NE(Util::Get<test::Probe>(root, "a/b"), nullptr);
    EXPECT_EQ(Util::Get<test::Probe>(root, "a"), nullptr);

    test::Probe* old = b->GetComponent<test::Probe>();
    // Adding replaces a component of the same type: after one frame the new one is alone on the
    // object.
    test::Probe* added = Util::Add<test::Probe>(b);
    EXPECT_NE(added, old);
    Frames(1);
    EXPECT_EQ(b->GetComponents<test::Probe>(), (std::vector<test::Probe*>{added}));

    Util::ClearChild(root->transform());
    Frames(1);
    EXPECT_EQ(root->transform()->childCount(), 0);
}

}  // namespace
