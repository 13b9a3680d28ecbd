/*
 * Feeds PNG and JPEG bytes to Texture2D and checks the size it reports and the PNG it hands back.
 * Good input comes from fixture files, bad input is cut from them or built by hand with Header. A
 * failed load must change neither the size nor the stored image.
 */
#include "engine/Texture2D.h"

#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/TestSupport.h"

namespace {

std::vector<std::uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

// A PNG signature and IHDR chunk (CRC not checked) for the given size.
std::vector<std::uint8_t> Header(std::uint32_t w, std::uint32_t h) {
    // Eight signature bytes, the chunk length 13 in four bytes, then the chunk name; width and
    // height bring the total to 24.
    std::vector<std::uint8_t> out = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'};
    // PNG stores numbers with the highest byte first, so 4 becomes 0, 0, 0, 4.
    for (std::uint32_t v : {w, h})
        for (int shift = 24; shift >= 0; shift -= 8) out.push_back(static_cast<std::uint8_t>(v >> shift));
    return out;
}

TEST(Texture2DTest, LoadImageReadsThePngSize) {
    engine::Texture2D texture;
    const auto png = Bytes(test::ReadFile(test::FixturesDir() / "download" / "red_3x2.png"));
    ASSERT_TRUE(texture.LoadImage(png));
    EXPECT_EQ(texture.width(), 3);
    EXPECT_EQ(texture.height(), 2);
    // A PNG is kept byte for byte, not encoded anew.
    EXPECT_EQ(texture.EncodeToPNG(), png);
}

TEST(Texture2DTest, JpegIsDecodedAndKeptAsPng) {
    engine::Texture2D texture;
    ASSERT_TRUE(texture.LoadImage(Bytes(test::ReadFile(test::FixturesDir() / "download" / "green_4x3.jpg"))));
    EXPECT_EQ(texture.width(), 4);
    EXPECT_EQ(texture.height(), 3);
    int w = 0;
    int h = 0;
    // Succeeds because the texture now holds a PNG, although it was given a JPEG.
    ASSERT_TRUE(engine::Texture2D::ReadPngSize(texture.EncodeToPNG(), w, h));
    engine::Texture2D again;
    ASSERT_TRUE(again.LoadImage(texture.EncodeToPNG()));
    EXPECT_EQ(again.width(), 4);
    EXPECT_EQ(again.height(), 3);
}

TEST(Texture2DTest, BytesThatDoNotDecodeLeaveTheTextureAsItWas) {
    struct Case {
        const char* label;
        std::vector<std::uint8_t> bytes;
    };
    std::vector<std::uint8_t> wrongChunk = Header(4, 4);
    wrongChunk[12] = 'X';
    std::vector<std::uint8_t> cut = Header(4, 4);
    // Twenty bytes end right after the width, so the height is missing.
    cut.resize(20);
    // The cases run from bytes with no image signature to files with a good header whose data
    // stops early. The width 0x80000000 is one more than PNG allows.
    const Case cases[] = {
        {"empty", {}},
        {"text", Bytes("<html>not an image</html>")},
        {"jpeg", {0xff, 0xd8, 0xff, 0xe0, 0, 16, 'J', 'F', 'I', 'F', 0, 1, 1, 0, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0}},
        {"cut header", cut},
        {"first chunk not IHDR", wrongChunk},
        {"zero width", Header(0, 4)},
        {"width beyond the format", Header(0x80000000u, 4)},
        {"PNG header without its image", Header(4, 4)},
        {"PNG cut inside its data",
         Bytes(test::ReadFile(test::FixturesDir() / "download" / "red_3x2.png").substr(0, 50))},
        {"JPEG cut inside its data",
         Bytes(test::ReadFile(test::FixturesDir() / "download" / "green_4x3.jpg").substr(0, 300))},
    };
    for (const Case& c : cases) {
        // No case has the size 7 by 9, so even a partly applied load would show.
        engine::Texture2D texture(7, 9);
        const std::vector<std::uint8_t> before = texture.EncodeToPNG();
        EXPECT_FALSE(texture.LoadImage(c.bytes)) << c.label;
        EXPECT_EQ(texture.width(), 7) << c.label;
        EXPECT_EQ(texture.height(), 9) << c.label;
        EXPECT_EQ(texture.EncodeToPNG(), before) << c.label;
    }
}

}  // namespace
