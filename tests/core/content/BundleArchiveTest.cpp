/*
 * Writes small archives with BundleArchive, reads entries back and checks the data or the error
 * text. The size tests go one step further: they write a valid archive, patch the size its headers
 * declare, and only then read it. Data and errors come back through separate channels, the
 * returned optional and the `error` string, so the failure checks look at both.
 */
#include "core/content/BundleArchive.h"

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace {

namespace fs = std::filesystem;
using game::BundleArchive;

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// Sets the uncompressed size that the local and the central header of the
// archive's only entry declare.
void DeclareSize(const fs::path& archive, std::uint32_t size) {
    std::string bytes = test::ReadFile(archive);
    // Overwrites four bytes, lowest first, at a fixed distance from the first match of the
    // signature. For 6000, which is 0x1770, the bytes are 70 17 00 00.
    const auto put = [&](const char* signature, std::size_t offset) {
        const std::size_t at = bytes.find(signature);
        ASSERT_NE(at, std::string::npos);
        for (int i = 0; i < 4; ++i) bytes[at + offset + i] = static_cast<char>((size >> (8 * i)) & 0xFF);
    };
    // In the zip format the uncompressed size sits 22 bytes into a local header and 24 bytes into
    // a central one. Both are changed so that the two headers still agree.
    put("PK\x03\x04", 22);
    put("PK\x01\x02", 24);
    std::ofstream(archive, std::ios::binary | std::ios::trunc) << bytes;
}

TEST(BundleArchiveTest, EntriesReadBackByExactName) {
    test::TempDir dir;
    const fs::path archive = dir.Path() / "a.bundle";
    std::string error;
    ASSERT_TRUE(BundleArchive::Write(archive, {{"Assets/Res/a.txt", Bytes(std::string(5000, 'a'))}}, error)) << error;
    EXPECT_EQ(BundleArchive::ReadEntry(archive, "Assets/Res/a.txt", error), Bytes(std::string(5000, 'a')));
    EXPECT_FALSE(BundleArchive::ReadEntry(archive, "Assets/Res/b.txt", error));
    EXPECT_NE(error.find("no asset"), std::string::npos) << error;
}

// A 700-byte file whose headers claim gigabytes is refused before anything
// that size is allocated; a claim its data could hold but does not fill
// reads as corrupt.
TEST(BundleArchiveTest, AnEntryDeclaringMoreThanItsDataCanHoldIsRefused) {
    struct Case {
        const char* name;
        std::uint32_t declared;
        const char* problem;
    };
    const Case cases[] = {
        {"4 GB", 0xF0000000u, "refused 'Assets/Res/a.txt': it declares 4026531840 bytes"},
        {"a little more", 6000, "truncated or corrupt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const fs::path archive = dir.Path() / "a.bundle";
        std::string error;
        ASSERT_TRUE(BundleArchive::Write(archive, {{"Assets/Res/a.txt", Bytes(std::string(5000, 'a'))}}, error));
        // Shows that 5000 equal bytes were really compressed; a stored entry would make the
        // archive larger than this.
        ASSERT_LT(fs::file_size(archive), 1000u);
        DeclareSize(archive, c.declared);
        EXPECT_FALSE(BundleArchive::ReadEntry(archive, "Assets/Res/a.txt", error));
        EXPECT_NE(error.find(c.problem), std::string::npos) << error;
    }
}

}  // namespace
