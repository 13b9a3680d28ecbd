/*
 * Checks two kinds of path rule. One looks at the text alone and decides whether a string may
 * serve as a relative path or as a plain file name; the other asks the file system whether a path
 * ends up inside a folder once links and climbs are resolved. Both run over tables of cases, and a
 * failure prints the case it came from.
 */
#include "engine/PathRule.h"

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace {

using engine::PathRule;

TEST(PathRuleTest, RefusesHostileFormsAndKeepsOrdinaryOnes) {
    using namespace std::string_literals;
    struct Case {
        // A std::string keeps embedded zero bytes: "a\0b"s has three bytes, while a plain literal
        // would end after "a".
        std::string text;
        bool relativePath;
        bool plainName;
    };
    // A slash between ordinary segments is what parts the two rules: such a path is relative but
    // no plain name. Two dots in a row are refused even where they climb nowhere, as in "a..b",
    // while the single leading dot of ".hidden" passes.
    const Case cases[] = {
        // ordinary
        {"a.txt", true, true},
        {"level_12.json", true, true},
        {"UI/Panels/Dialog", true, false},
        {"pack3_room.bundle", true, true},
        {".hidden", true, true},
        // empty and dot forms
        {"", false, false},
        {".", false, false},
        {"..", false, false},
        {"a/./b", false, false},
        {"./a", false, false},
        {"a/.", false, false},
        // climbing out
        {"../x", false, false},
        {"a/../../x", false, false},
        {"a/..", false, false},
        {"a..b", false, false},
        {"...", false, false},
        // absolute and drive forms
        {"/etc/passwd", false, false},
        {"//server/share", false, false},
        {"C:/x", false, false},
        {"C:x", false, false},
        {"c:\\x", false, false},
        {"a:stream", false, false},
        // backslash forms
        {"\\x", false, false},
        {"a\\b", false, false},
        {"a\\..\\x", false, false},
        {"\\\\server\\share", false, false},
        // empty segments
        {"a//b", false, false},
        {"a/", false, false},
        {"/", false, false},
        // control bytes
        {"a\0b"s, false, false},
        {"\0"s, false, false},
        {"a\nb", false, false},
        {"a/b\r", false, false},
        {"\t", false, false},
    };
    for (const Case& c : cases) {
        // Printing escapes the control bytes, so the trace stays readable.
        SCOPED_TRACE(testing::PrintToString(c.text));
        EXPECT_EQ(PathRule::IsSafeRelativePath(c.text), c.relativePath);
        EXPECT_EQ(PathRule::IsPlainFileName(c.text), c.plainName);
    }
}

TEST(PathRuleTest, InsideFolderFollowsLinksAndClimbs) {
    namespace fs = std::filesystem;
    test::TempDir dir;
    test::TempDir other;
    // The root lies one level down, so its parent and its sibling "data2" are still within the
    // temporary folder.
    const fs::path root = dir.Path() / "data";
    fs::create_directories(root / "sub");
    // One link leads out of the root and the other leads into it from elsewhere, so the written
    // path and the real place disagree both ways.
    fs::create_directory_symlink(other.Path(), root / "out");
    fs::create_directory_symlink(root / "sub", other.Path() / "in");
    struct Case {
        fs::path path;
        bool inside;
    };
    // The resolved place counts, not the spelling. "data2" begins with the text of "data" but is
    // another folder, so comparing plain text prefixes would fail here.
    const Case cases[] = {
        {root, true},
        {root / "sub" / "f.bin", true},
        {root / "new" / "deeper" / "f.bin", true},  // not there yet
        {root / "sub" / ".." / "f.bin", true},
        {root / ".." / "f.bin", false},
        {root / "out" / "f.bin", false},
        {other.Path() / "in" / "f.bin", true},
        {dir.Path() / "data2" / "f.bin", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(PathRule::IsInsideFolder(c.path, root), c.inside) << c.path;
    // An empty folder name contains nothing.
    EXPECT_FALSE(PathRule::IsInsideFolder(root / "f.bin", ""));
}

}  // namespace
