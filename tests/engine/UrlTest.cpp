/*
 * Checks that escaping encodes each byte outside the unreserved characters, slashes included,
 * while a file URL keeps its slashes and plus sign.
 */
#include <gtest/gtest.h>

#include "engine/Url.h"

namespace {

TEST(UrlTest, EscapesWhatAUrlCannotCarry) {
    const std::pair<std::string, std::string> cases[] = {
        {"abc-._~09", "abc-._~09"},
        {"a b&c", "a%20b%26c"},
        {"\xC3\xA9", "%C3%A9"},
        {"../x", "..%2Fx"},
    };
    for (const auto& [in, out] : cases) EXPECT_EQ(engine::EscapeUrl(in), out) << in;
    EXPECT_EQ(engine::FileUrl("/data/my games/a+b.txt"), "file:///data/my%20games/a+b.txt");
}

}  // namespace
