/*
 * Writes values through IOStream, compares the resulting file byte by byte and reads them back,
 * then tries damaged string lengths and the open modes. A stream is kept in an inner scope or used
 * as a temporary wherever the file is examined afterwards, so that it is gone before the file is
 * read by other means. Failed opens give an empty pointer and bad data gives neutral values, so
 * the tests look at results and log entries instead of expecting exceptions.
 */
#include "core/record/IOStream.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Log.h"
#include "tests/support/TestSupport.h"

namespace {

using engine::LogType;
using game::FileMode;
using game::IOStream;

// Converts each char to an unsigned byte, so that bytes above 0x7f, such as those of "ë", compare
// equal to what ReadAll() returns.
std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

TEST(IOStreamTest, ValuesAreLittleEndianAndReadBack) {
    test::TempDir dir;
    const std::string path = (dir.Path() / "v.bytes").string();
    {
        auto out = IOStream::OpenStream(path, FileMode::Create);
        ASSERT_TRUE(out);
        out->WriteBool(true);
        // Four different bytes make the order visible: the file must hold 04 03 02 01.
        out->WriteInt(0x01020304);
        out->WriteInt(-2);
        out->WriteFloat(1.5f);
        // True puts a four-byte length in front, false writes the bare bytes. The length counts
        // bytes, not characters: "Zoë" is 4 in UTF-8.
        out->WriteString("Zoë", true);
        out->WriteString("!", false);
        out->Flush();
        EXPECT_EQ(out->GetPath(), path);
    }
    const std::string file = test::ReadFile(path);
    // The size is given because the text contains zero bytes, at which a plain literal would end.
    // It adds up as 1 + 4 + 4 + 4 + 4 + 4 + 1 = 22.
    EXPECT_EQ(file, std::string("\x01\x04\x03\x02\x01\xfe\xff\xff\xff\x00\x00\xc0\x3f\x04\x00\x00\x00Zo\xc3\xab!", 22));

    auto in = IOStream::OpenStream(path, FileMode::Open);
    ASSERT_TRUE(in);
    EXPECT_TRUE(in->ReadBool());
    EXPECT_EQ(in->ReadInt(), 0x01020304);
    EXPECT_EQ(in->ReadInt(), -2);
    EXPECT_EQ(in->ReadFloat(), 1.5f);
    EXPECT_EQ(in->ReadString(), "Zoë");
    // Past the end: neutral values, nothing thrown.
    EXPECT_EQ(in->ReadInt(), 0);  // one byte left
    EXPECT_TRUE(in->ReadBool());  // the '!'
    EXPECT_FALSE(in->ReadBool());
    EXPECT_EQ(in->ReadFloat(), 0.0f);
    EXPECT_EQ(in->ReadString(), "");
    // Returns the whole file even though the read position is at its end.
    EXPECT_EQ(in->ReadAll(), Bytes(file));
    EXPECT_EQ(in->BeginReadAll().get(), Bytes(file));
}

TEST(IOStreamTest, AFileHoldingExactlyOneValueReadsIt) {
    test::TempDir dir;
    // Exactly four bytes: a bounds check that is off by one would give 0 here.
    const std::string path = dir.Write("one.bytes", std::string("\x07\x00\x00\x00", 4)).string();
    auto in = IOStream::OpenStream(path, FileMode::Open);
    ASSERT_TRUE(in);
    EXPECT_EQ(in->ReadInt(), 7);
}

TEST(IOStreamTest, HostileStringLengthsGiveAnEmptyText) {
    test::TempDir dir;
    engine::LogCapture log;
    // The lengths are -1, then 16 with only three bytes behind it, then the largest positive int,
    // which could overflow if added to a position. The literals are split before "abc" because
    // those letters are hex digits and would be taken into the escape.
    for (const std::string& bytes : {std::string("\xff\xff\xff\xff"
                                                 "abc",
                                                 7),
                                     std::string("\x10\x00\x00\x00"
                                                 "abc",
                                                 7),
                                     std::string("\xff\xff\xff\x7f", 4)}) {
        const std::string path = dir.Write("s.bytes", bytes).string();
        auto in = IOStream::OpenStream(path, FileMode::Open);
        ASSERT_TRUE(in);
        EXPECT_EQ(in->ReadString(), "");
    }
    EXPECT_EQ(log.Count(LogType::Error), 3u);
}

TEST(IOStreamTest, OpenModesAndFailures) {
    test::TempDir dir;
    engine::LogCapture log;
    const std::string nested = (dir.Path() / "a" / "b" / "f.bytes").string();
    // The parent directories do not exist yet; opening creates and logs them.
    ASSERT_TRUE(IOStream::OpenStream(nested, FileMode::OpenOrCreate));
    EXPECT_TRUE(std::filesystem::exists(nested));
    EXPECT_TRUE(log.Contains("CreateDirectory:" + (dir.Path() / "a" / "b").string()));

    const std::string missing = (dir.Path() / "missing.bytes").string();
    EXPECT_FALSE(IOStream::OpenStream(missing, FileMode::Open));
    EXPECT_TRUE(log.Contains(LogType::Error, "openStream:" + missing + " failed! for "));
    // CreateNew refuses a file that exists, and Truncate below refuses one that does not.
    EXPECT_FALSE(IOStream::OpenStream(nested, FileMode::CreateNew));
    EXPECT_FALSE(IOStream::OpenStream(missing, FileMode::Truncate));

    dir.Write("t.bytes", "abcdef");
    const std::string kept = (dir.Path() / "t.bytes").string();
    // The temporary stream ends with the statement, so the file can be read on the next line.
    // Writing starts at the front and replaces only the first two bytes.
    IOStream::OpenStream(kept, FileMode::OpenOrCreate)->WriteString("xy", false);
    EXPECT_EQ(test::ReadFile(kept), "xycdef");  // open-or-create keeps the rest
    IOStream::OpenStream(kept, FileMode::Append)->WriteString("!", false);
    EXPECT_EQ(test::ReadFile(kept), "xycdef!");
    IOStream::OpenStream(kept, FileMode::Truncate)->WriteString("z", false);
    EXPECT_EQ(test::ReadFile(kept), "z");
}

}  // namespace
